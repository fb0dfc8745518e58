#include "app/main_frame.h"

#include <algorithm>
#include <iterator>

#include "catalog/command_ids.h"
#include "app/menu_tables.h"
#include "app/settings_file.h"
#include "catalog/catalog_window.h"
#include "catalog/outcome_messages.h"
#include "platform/file_service.h"
#include "platform/message_box.h"
#include "platform/path_limit.h"
#include "platform/program_identity.h"
#include "platform/virtual_keys.h"

namespace app {

namespace {

// Commands that need at least one catalog window, and the catalog commands
// that the active window's own rule sets while there is one.
constexpr int kWindowCommands[] = {cmd::Save,    cmd::SaveAs,   cmd::SaveAll, cmd::ArrangeIcons,
                                   cmd::Cascade, cmd::CloseAll, cmd::Tile};
constexpr int kCatalogCommands[] = {cmd::Change, cmd::Delete,        cmd::Find,     cmd::FindAgain,
                                    cmd::Add,    cmd::FileNameOrder, cmd::MapOrder, cmd::MapList};

}  // namespace

MainFrame::MainFrame() = default;

MainFrame::~MainFrame() {
  // Whatever is left (a test that never closed the frame) goes without asking.
  destroying_ = true;
  window_ = nullptr;
  EndReadAhead();
  children_.clear();
}

void MainFrame::ReadAhead(std::vector<std::string> paths, std::size_t now) {
  EndReadAhead();
  if (paths.empty() || !platform::Files().SharedAcrossThreads()) return;
  prefetch_ = std::make_unique<catalog::CatalogPrefetch>(std::move(paths), now);
  catalog::CatalogWindow::SetPrefetch(prefetch_.get());
}

void MainFrame::EndReadAhead() {
  catalog::CatalogWindow::SetPrefetch(nullptr);
  prefetch_.reset();
}

void MainFrame::SetUpFrame(const std::vector<std::string>& catalogs) {
  // Catalogs named at start come after those of the settings, with their
  // messages: then every catalog is read at once.
  const bool loaded = LoadSettings(*this, /*hiddenLater=*/catalogs.empty());
  if (!loaded && catalogs.empty()) MakeCatalogWindow(/*maximized=*/true);
  for (const std::string& path : catalogs) {
    if (window_ == nullptr) break;  // the user chose to end after a window could not be made
    // Made after a maximized one, a window shows maximized as a New window does.
    OpenNamedCatalog(path, /*maximized=*/!loaded && children_.empty());
  }
  // Every name refused: the first start is what it would have been without them.
  if (!loaded && !catalogs.empty() && window_ != nullptr && children_.empty()) MakeCatalogWindow(/*maximized=*/true);
  UpdateFrameMenu();
}

bool MainFrame::OpenNames(const std::vector<std::string>& paths) {
  if (window_ == nullptr || destroying_) return false;
  ReadPendingCatalogs();
  for (const std::string& path : paths) {
    if (window_ == nullptr) break;  // the user chose to end after a window could not be made
    OpenNamedCatalog(path, /*maximized=*/false);
  }
  return true;
}

void MainFrame::OpenNamedCatalog(const std::string& path, bool maximized) {
  // In the words of the Open dialog and the catalog files.
  if (!platform::PathFits(path)) {
    catalog::ShowPathTooLong(window_, path);
    return;
  }
  // A window on a directory would stay empty and fail at its first save; a
  // device or a pipe might never end a read. A name that does not exist
  // starts a new catalog of that name, as Open does.
  switch (platform::Files().Describe(path).Kind) {
    case platform::PathKind::Directory:
      platform::ReportError(window_, "Not a catalog file\r" + path + "\rThis is a directory.");
      return;
    case platform::PathKind::Device:
    case platform::PathKind::Other:
      platform::ReportError(window_, "Not a catalog file\r" + path + "\rThis is a device, not a file.");
      return;
    case platform::PathKind::None:
    case platform::PathKind::File: break;
  }
  if (catalog::CatalogWindow* shown = WindowShowing(path); shown != nullptr) {
    shown->Child()->Activate();
    return;
  }
  if (catalog::CatalogWindow* w = MakeCatalogWindow(maximized); w != nullptr) w->OpenFile(path);
}

catalog::CatalogWindow* MainFrame::WindowShowing(const std::string& path) const {
  const platform::EntryInfo wanted = platform::Files().Describe(path);
  for (const auto& c : children_) {
    const std::string& name = c->GetFileName();
    if (c->Child() == nullptr || name.empty()) continue;
    if (name == path) return c.get();
    // Another name of the same file (a link, another spelling of its directory).
    if (wanted.Kind == platform::PathKind::None || wanted.Inode == 0) continue;
    const platform::EntryInfo other = platform::Files().Describe(name);
    if (other.Kind != platform::PathKind::None && other.Device == wanted.Device && other.Inode == wanted.Inode)
      return c.get();
  }
  return nullptr;
}

void MainFrame::UpdateFrameMenu() {
  if (window_ == nullptr) return;
  const bool any = child_count_ > 0;
  for (int id : kWindowCommands) window_->EnableMenuItem(id, any);
  if (!any)
    for (int id : kCatalogCommands) window_->EnableMenuItem(id, false);
}

catalog::CatalogWindow* MainFrame::MakeCatalogWindow(bool maximized) {
  if (window_ == nullptr) return nullptr;
  auto window = std::make_unique<catalog::CatalogWindow>(*this);
  if (maximized) window->AddStyle(catalog::WS_MAXIMIZE);
  platform::MdiChild* child =
      window_->CreateChild(window.get(), window->Title(), platform::Placement{},
                           maximized ? platform::ShowState::Maximized : platform::ShowState::Normal);
  if (child == nullptr) {
    window.reset();  // takes its count back
    UpdateFrameMenu();
    // The new window's rule ran when it was constructed; the menu belongs to
    // the window that is still active.
    UpdateActiveMenus();
    if (!ApplicationError(-1)) Destroy(/*saveSettings=*/false);
    return nullptr;
  }
  window->SetHost(child);
  children_.push_back(std::move(window));
  return children_.back().get();
}

void MainFrame::Adopt(std::unique_ptr<catalog::CatalogWindow> window) { children_.push_back(std::move(window)); }

bool MainFrame::MakeWindowFor(catalog::CatalogWindow* window, const platform::Placement& placement,
                              platform::ShowState state) {
  if (window_ == nullptr || window == nullptr) return false;
  platform::MdiChild* child = window_->CreateChild(window, window->Title(), placement, state);
  if (child == nullptr) return false;
  window->SetHost(child);
  return true;
}

void MainFrame::DropChildrenWithoutWindows() {
  std::vector<std::unique_ptr<catalog::CatalogWindow>> gone;
  auto kept =
      std::stable_partition(children_.begin(), children_.end(), [](const auto& c) { return c->Child() != nullptr; });
  std::move(kept, children_.end(), std::back_inserter(gone));
  children_.erase(kept, children_.end());
  gone.clear();  // each takes its count back
}

std::vector<catalog::CatalogWindow*> MainFrame::Children() const {
  std::vector<catalog::CatalogWindow*> out;
  out.reserve(children_.size());
  for (const auto& c : children_) out.push_back(c.get());
  return out;
}

catalog::CatalogWindow* MainFrame::ActiveCatalogWindow() const {
  if (window_ == nullptr) return nullptr;
  platform::MdiChild* active = window_->ActiveChild();
  if (active == nullptr) return nullptr;
  for (const auto& c : children_)
    if (c->Child() == active) return c.get();
  return nullptr;
}

void MainFrame::ChildDestroyed(catalog::CatalogWindow* window) {
  auto it = std::find_if(children_.begin(), children_.end(), [window](const auto& c) { return c.get() == window; });
  if (it == children_.end()) return;
  std::unique_ptr<catalog::CatalogWindow> gone = std::move(*it);
  children_.erase(it);
  gone.reset();
}

void MainFrame::FirstFrameShown() {
  if (prefetch_ != nullptr) prefetch_->Release();
  ReadPendingCatalogs();
}

void MainFrame::ReadPendingCatalogs() {
  // A message box runs the loop: a later start's names may come in meanwhile.
  if (readingPending_ || destroying_) return;
  readingPending_ = true;
  bool any = false;
  for (;;) {
    auto it = std::find_if(children_.begin(), children_.end(), [](const auto& c) { return c->CatalogPending(); });
    if (it == children_.end()) break;
    (*it)->FinishPendingCatalog();
    any = true;
  }
  EndReadAhead();
  readingPending_ = false;
  // Each window applied its own menu rule; the menu is the active one's.
  if (any) UpdateActiveMenus();
}

void MainFrame::Command(int id) {
  ReadPendingCatalogs();
  if (window_ != nullptr && HasMenuItem(Menu100(), id) && window_->IsMenuItemGrayed(id)) return;
  if (id < cmd::FirstFrameDefault) {
    if (catalog::CatalogWindow* active = ActiveCatalogWindow(); active != nullptr && active->HandleCommand(id)) return;
  }
  FrameCommand(id);
}

void MainFrame::FrameCommand(int id) {
  switch (id) {
    case cmd::New:
    case cmd::NewWindow: MakeCatalogWindow(); break;
    case cmd::Open:
      if (catalog::CatalogWindow* w = MakeCatalogWindow(); w != nullptr) w->OpenCommand();
      break;
    case cmd::SaveAll:
      for (catalog::CatalogWindow* w : Children()) w->SaveCommand();
      UpdateActiveMenus();  // a window saved under a new name applied its own rule
      break;
    case cmd::About: ShowAbout(); break;
    case cmd::Info: ShowInfo(); break;
    case cmd::Tile:
      if (window_) window_->Tile();
      break;
    case cmd::Cascade:
      if (window_) window_->Cascade();
      break;
    case cmd::ArrangeIcons:
      if (window_) window_->ArrangeIcons();
      break;
    case cmd::CloseAll: CloseAll(); break;
    case cmd::Exit: Close(); break;
    default: break;
  }
}

bool MainFrame::KeyDown(const platform::KeyStroke& key) {
  ReadPendingCatalogs();
  // The MDI system keys come first.
  if (key.Ctrl && !key.Alt && !key.Shift && (key.VirtualKey == platform::VK_F4 || key.VirtualKey == platform::VK_F6)) {
    if (window_ == nullptr || window_->ActiveChild() == nullptr) return false;
    if (key.VirtualKey == platform::VK_F6) {
      window_->ActivateNextChild();
    } else if (catalog::CatalogWindow* active = ActiveCatalogWindow(); active != nullptr) {
      if (active->ConfirmClose()) active->Child()->Destroy();
    }
    return true;
  }
  const int command = TranslateAccelerator(Accelerators100(), key);
  if (command == 0) return false;
  // A key whose menu item is grayed sends nothing, and is still taken.
  Command(command);
  return true;
}

std::vector<platform::KeyStroke> MainFrame::TableKeys() const {
  using platform::KeyStroke;
  // The MDI system keys, then every press that an entry of the table matches:
  // a key entry its key, a character entry each press that produces it.
  std::vector<KeyStroke> keys = {
      KeyStroke{platform::VK_F4, true, false, false, 0},
      KeyStroke{platform::VK_F6, true, false, false, 0},
  };
  for (const Accelerator& a : Accelerators100()) {
    if (a.Match == Accelerator::Kind::Key) {
      keys.push_back(KeyStroke{a.Code, a.Ctrl, a.Alt, a.Shift, 0});
      continue;
    }
    if (a.Code >= 1 && a.Code <= 26) {
      const int letter = 'A' + a.Code - 1;
      keys.push_back(KeyStroke{letter, true, false, false, a.Code});
      keys.push_back(KeyStroke{letter, true, false, true, a.Code});
    }
    if (a.Code == 13) keys.push_back(KeyStroke{platform::VK_RETURN, false, false, true, 13});
  }
  // Only those the table really gives a command, in the order it matches.
  std::vector<KeyStroke> taken;
  for (const KeyStroke& k : keys) {
    const bool mdiKey =
        k.Ctrl && !k.Alt && !k.Shift && (k.VirtualKey == platform::VK_F4 || k.VirtualKey == platform::VK_F6);
    if (mdiKey || TranslateAccelerator(Accelerators100(), k) != 0) taken.push_back(k);
  }
  return taken;
}

void MainFrame::MenuCommand(int id) { Command(id); }

bool MainFrame::QueryClose() { return Close(); }

bool MainFrame::AskAllToClose() {
  for (catalog::CatalogWindow* w : Children()) {
    if (!w->ConfirmClose()) {
      // Everything stays; a window that agreed and was saved under a new
      // name has applied its own menu rule meanwhile.
      UpdateActiveMenus();
      return false;
    }
  }
  return true;
}

void MainFrame::CloseAll() {
  if (!AskAllToClose()) return;
  for (catalog::CatalogWindow* w : Children()) w->Child()->Destroy();
}

bool MainFrame::Close() {
  if (destroying_ || !AskAllToClose()) return false;
  Destroy(/*saveSettings=*/true);
  return true;
}

void MainFrame::Destroy(bool saveSettings) {
  destroying_ = true;
  if (saveSettings) SaveSettings(*this);
  platform::FrameWindow* window = window_;
  window_ = nullptr;  // from here on the menu rules find no menu
  if (window != nullptr) window->Destroy();
  children_.clear();
}

void MainFrame::UpdateActiveMenus() {
  if (catalog::CatalogWindow* active = ActiveCatalogWindow(); active != nullptr) active->UpdateMenus();
}

// The build gives the project's address; a build of its own (a fuzz target)
// may not, and then has none.
#ifndef QORVEL_PROJECT_URL
#define QORVEL_PROJECT_URL ""
#endif

std::string AboutText(std::string_view projectUrl) {
  std::string text = platform::Identity().VersionTitle + "\rQuorvel\rMade by the Quorvel developers";
  if (projectUrl.empty())
    text +=
        "\rQuestions and bug reports: where you got Quorvel from"
        "\r(the README that comes with the program tells what to include)";
  else
    text += "\rQuestions and bug reports: " + std::string(projectUrl) +
            "/issues"
            "\r(the README that comes with the program tells what to include)";
  return text;
}

void MainFrame::ShowAbout() {
  const std::string text = AboutText(QORVEL_PROJECT_URL);
  platform::MessageBox(window_, text, "About this program", platform::MB_OK | platform::MB_ICONINFORMATION);
}

void MainFrame::ShowInfo() {
  platform::MessageBox(window_, "\rQuorvel\r<filename> <ext> <map>", platform::Identity().ProgramName,
                       platform::MB_OK | platform::MB_ICONINFORMATION);
}

bool MainFrame::ApplicationError(int code) {
  const std::string text = "Error code = " + std::to_string(code) + ". Continue?";
  return platform::MessageBox(nullptr, text, "Application Error", platform::MB_YESNO | platform::MB_ICONSTOP) ==
         platform::IDYES;
}

}  // namespace app
