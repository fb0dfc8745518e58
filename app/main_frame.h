#pragma once
// The main frame: owns the catalog windows, carries out the commands that
// concern the program as a whole, routes every command and key press, and
// brackets its life with the settings file.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "catalog/catalog_prefetch.h"
#include "catalog/frame_link.h"
#include "platform/frame_window.h"

namespace catalog {
class CatalogWindow;
}

namespace app {

class MainFrame : public platform::FrameEvents, public catalog::FrameLink {
 public:
  MainFrame();
  ~MainFrame() override;
  MainFrame(const MainFrame&) = delete;
  MainFrame& operator=(const MainFrame&) = delete;

  // The screen window, made after this object (it needs this object's events).
  void Attach(platform::FrameWindow* window) { window_ = window; }
  platform::FrameWindow* Window() const { return window_; }

  // Reads the settings or makes one empty maximized catalog window, then
  // applies the menu rule. catalogs: full paths given at start; each opens in
  // a window of its own after those of the settings, the last one active.
  // When no settings file was read, these take the place of the empty window:
  // the first is made maximized, and the empty one only when none could be.
  void SetUpFrame(const std::vector<std::string>& catalogs = {});

  // Full paths handed over by a later start of the program: each opens in a
  // window of its own as at start, the last one active. False when the frame
  // can open no window any more (it is being taken down).
  bool OpenNames(const std::vector<std::string>& paths);

  // A command from the menu or a key: a grayed command is never carried out;
  // otherwise the active catalog window takes it first, then the frame.
  void Command(int id);

  // Makes a new, empty catalog window with its screen window; null (after the
  // application-error box) when the window cannot be made.
  catalog::CatalogWindow* MakeCatalogWindow(bool maximized = false);
  // Takes a catalog window read from the settings file into the child list.
  void Adopt(std::unique_ptr<catalog::CatalogWindow> window);
  // Makes the screen window of an adopted catalog window, as its record
  // says; false when it cannot be made.
  bool MakeWindowFor(catalog::CatalogWindow* window, const platform::Placement& placement, platform::ShowState state);

  // Lets go of every catalog window that has no screen window (those read
  // whose window was not to be made, or could not be).
  void DropChildrenWithoutWindows();

  // The catalog windows in the order in which they were added.
  std::vector<catalog::CatalogWindow*> Children() const;
  catalog::CatalogWindow* ActiveCatalogWindow() const;

  // Asks every catalog window in child order; true when all agree.
  bool AskAllToClose();
  // Close all: all or nothing.
  void CloseAll();
  // Exit and the frame's own close: asks every window; when all agree the
  // settings are written and everything is destroyed.
  bool Close();

  // Reads the catalogs that start-up left pending for windows nobody saw yet,
  // in child order, each saying what it has to say. Done after the first
  // frame, and before anything that could act on such a window or show a
  // message of its own.
  void ReadPendingCatalogs();

  // FrameEvents
  bool KeyDown(const platform::KeyStroke& key) override;
  std::vector<platform::KeyStroke> TableKeys() const override;
  void MenuCommand(int id) override;
  bool QueryClose() override;
  void FirstFrameShown() override;

  // FrameLink
  std::int16_t& ChildCount() override { return child_count_; }
  void UpdateFrameMenu() override;
  platform::FrameWindow* MenuHolder() override { return window_; }
  void ChildDestroyed(catalog::CatalogWindow* window) override;

  // The pending windows' catalogs at these paths are read ahead, in this
  // order, until every pending catalog is taken: the first `now` at once, the
  // others once the first frame is out.
  void ReadAhead(std::vector<std::string> paths, std::size_t now = static_cast<std::size_t>(-1));
  // The reading ahead ends; what it read and nobody took is dropped.
  void EndReadAhead();

 private:
  void FrameCommand(int id);
  // A catalog named at start or by a later start, in a new window; a name
  // that a window shows already activates that one, and a directory or a
  // device is refused with a message.
  void OpenNamedCatalog(const std::string& path, bool maximized);
  // The catalog window showing the file at path, or null.
  catalog::CatalogWindow* WindowShowing(const std::string& path) const;
  // The menu describes the active catalog window again, after another one
  // applied its own rule (Save as starts that window afresh).
  void UpdateActiveMenus();
  void ShowAbout();
  void ShowInfo();
  // The application-error box; false when the user chose to end the program.
  bool ApplicationError(int code);
  void Destroy(bool saveSettings);

  platform::FrameWindow* window_ = nullptr;
  std::int16_t child_count_ = 0;
  std::vector<std::unique_ptr<catalog::CatalogWindow>> children_;
  bool destroying_ = false;
  bool readingPending_ = false;
  std::unique_ptr<catalog::CatalogPrefetch> prefetch_;
};

// The About box's text: where to report a problem is the project's issue
// tracker when the build knows the project's address, else no host at all.
std::string AboutText(std::string_view projectUrl);

}  // namespace app
