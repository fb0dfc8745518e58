#pragma once
// The program's process on Qt: the application object, the services it
// installs, and the message loop. No Qt type shows here, so the entry point
// stays free of the window system.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/frame_window.h"

namespace platform::qt {

// The end of the session. The windowing system first asks whether it may end
// (Ask, from Qt's commitDataRequest); when everyone agreed it ends the program
// with Qt's Quit event, which Qt would turn into closing every window: the
// close queries a second time and the settings written as on Exit. After an
// agreement that Quit ends the message loop at once instead, and nothing is
// written. Any other Quit takes Qt's own way.
class SessionEnd {
 public:
  // query: asks every window whether it may close; false refuses.
  explicit SessionEnd(std::function<bool()> query);
  ~SessionEnd();
  SessionEnd(const SessionEnd&) = delete;
  SessionEnd& operator=(const SessionEnd&) = delete;

  // The windowing system asks; true when the session may end.
  bool Ask();

 private:
  class Filter;
  std::unique_ptr<Filter> filter_;
};

class InstanceLock;

// How the program reaches its display, for the message when it cannot.
struct DisplayChoice {
  std::string Platform;  // -platform, else empty
  std::string Display;   // -display, else empty
};

class Application {
 public:
  // Makes the application object and installs the Qt message box, file
  // service and file dialogs. Qt sees argv[0] and the toolkit's own options
  // (ReadCommandLine sorted them out), never a catalog name. Without a
  // display the program ends here: one line on stderr, exit status 1.
  Application(char** argv, const std::vector<std::string>& toolkitArguments, const DisplayChoice& display);
  ~Application();
  Application(const Application&) = delete;
  Application& operator=(const Application&) = delete;

  // The full path of the running executable, as the system reports it, and
  // the current directory: the file system's bytes.
  static std::string ExecutablePath();
  static std::string CurrentDirectory();

  // The main window, with the list-view widget inside every MDI child.
  std::unique_ptr<FrameWindow> CreateMainWindow(FrameEvents* events, const MenuDefinition& menu,
                                                const std::string& title);

  // Asked when the windowing system is about to end; false refuses. Nothing
  // is destroyed on that path.
  void SetSessionEndQuery(std::function<bool()> query);

  // Takes the catalog names of later starts (InstanceServer): open gets them
  // once the program can open windows and answers whether it could; the
  // main window then comes to the front. False (the reason in *error) when
  // the socket cannot be made; the program then runs on its own.
  bool ServeLaterStarts(std::unique_ptr<InstanceLock> lock, const std::string& socketPath,
                        std::function<bool(const std::vector<std::string>&)> open, std::string* error);

  // Runs the message loop until the main window is destroyed; its exit code.
  int Run();

 private:
  struct State;
  std::unique_ptr<State> state_;
};

}  // namespace platform::qt
