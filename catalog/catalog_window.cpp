#include "catalog/catalog_window.h"

#include "catalog/command_ids.h"
#include "catalog/outcome_messages.h"
#include "model/catalog_entry.h"
#include "model/catalog_files.h"
#include "model/text_ops.h"
#include "platform/file_dialogs.h"
#include "platform/file_service.h"
#include "platform/message_box.h"
#include "platform/program_identity.h"

namespace catalog {

namespace {
constexpr std::int16_t kCatalogFontHeight = 15;
}  // namespace

CatalogWindow::CatalogWindow(FrameLink& frame)
    : CollectionListView(listview::ParentKind::MdiClient, "", Wrap(std::make_unique<model::EntryCollection>())),
      frame_(frame) {
  Font->LogFont.lfHeight = kCatalogFontHeight;
  MapOrder = std::make_unique<model::MapOrderCollection>();
  Maps = std::make_unique<model::MapList>();
  ++frame_.ChildCount();
  Reset();
}

CatalogWindow::~CatalogWindow() {
  // The menu now belongs to whichever window is active next; a window on its
  // way out leaves it alone.
  destroying_ = true;
  ClearCatalog();
  SetMaps(nullptr);
  MapOrder.reset();
  --frame_.ChildCount();
  frame_.UpdateFrameMenu();
}

std::string CatalogWindow::ClassName() const { return "QORVELWFILE"; }

void CatalogWindow::GetWindowClass(listview::WindowClass& settings) const {
  CollectionListView::GetWindowClass(settings);
  settings.Icon = kCatalogIcon;
}

void CatalogWindow::SetHost(platform::MdiChild* child) {
  child_ = child;
  CollectionListView::SetHost(child);
}

model::EntryCollection* CatalogWindow::Entries() const {
  auto* lines = dynamic_cast<EntryLines*>(Lines.get());
  return lines == nullptr ? nullptr : &lines->Entries();
}

model::CatalogStore CatalogWindow::Store() { return model::CatalogStore{*Entries(), *MapOrder, Order, rows_}; }

// ---- State ---------------------------------------------------------------------

void CatalogWindow::Reset() { Reset(/*keepModified=*/false); }

void CatalogWindow::Reset(bool keepModified) {
  FileSearch.clear();
  MapSearch.clear();
  if (!keepModified) Modified = false;
  Order = model::DisplayOrder::FileName;
  UpdateCaption();
  model::RebuildMapOrder(Entries(), *MapOrder);
  UpdateMenus();
  InvalidateErasing();
}

void CatalogWindow::ClearCatalog() {
  FileName.clear();
  ReplaceCollection(Wrap(std::make_unique<model::EntryCollection>()));
  SetMaps(std::make_unique<model::MapList>());
  Reset();
}

void CatalogWindow::SetMaps(std::unique_ptr<model::MapList> maps) { Maps = std::move(maps); }

void CatalogWindow::UpdateCaption() {
  std::string text = FileName.empty() ? std::string("no name") : FileName;
  if (Modified) text = "<" + text + ">";
  SetCaption(text);
}

void CatalogWindow::SetModified(bool modified) {
  if (modified == Modified) return;
  Modified = modified;
  UpdateCaption();
}

void CatalogWindow::Enable(int id, bool enabled) {
  if (platform::FrameWindow* menu = frame_.MenuHolder(); menu != nullptr) menu->EnableMenuItem(id, enabled);
}

void CatalogWindow::UpdateMenus() {
  if (destroying_ || frame_.MenuHolder() == nullptr) return;
  const model::EntryCollection* entries = Entries();
  if (Iconic || entries == nullptr) {
    for (int id : {cmd::Add, cmd::Change, cmd::Delete, cmd::Find, cmd::FindAgain, cmd::FileNameOrder, cmd::MapOrder,
                   cmd::MapList})
      Enable(id, false);
    return;
  }
  const bool any = entries->Count() > 0;
  const std::string& search = Order == model::DisplayOrder::FileName ? FileSearch : MapSearch;
  Enable(cmd::Add, true);
  Enable(cmd::Change, any);
  Enable(cmd::Delete, any);
  Enable(cmd::Find, any);
  Enable(cmd::FindAgain, any && !search.empty());
  Enable(cmd::FileNameOrder, any && Order == model::DisplayOrder::Map);
  Enable(cmd::MapOrder, any && Order == model::DisplayOrder::FileName);
  Enable(cmd::MapList, Maps != nullptr && Maps->Count() > 0);
}

bool CatalogWindow::ConfirmClose() {
  if (!Modified) return true;
  const int answer = platform::MessageBox(Host(), "Save changes?\r\r" + FileName, platform::Identity().ProgramName,
                                          platform::MB_YESNOCANCEL | platform::MB_ICONQUESTION);
  switch (answer) {
    case platform::IDYES: SaveCommand(); return !Modified;
    case platform::IDNO: return true;
    default: return false;
  }
}

void CatalogWindow::InvalidateErasing() {
  if (platform::Window* host = Host(); host != nullptr) host->Invalidate(/*erase=*/true);
  TellRowsChanged();
}

// ---- Rows ---------------------------------------------------------------------------

std::string CatalogWindow::GetLine(std::int16_t row) {
  const model::EntryCollection* entries = Entries();
  if (entries == nullptr || row < 0 || row >= entries->Count()) return {};
  const model::StoredText* entry = Order == model::DisplayOrder::FileName ? entries->At(row) : MapOrder->At(row);
  if (entry == nullptr) return {};
  return model::RowText(*entry, Maps.get());
}

// Enter and a double-click change the entry of the row, which the view has
// already made current.
void CatalogWindow::RowChosen(std::int16_t /*row*/) { ChangeCommand(); }

// ---- Commands ----------------------------------------------------------------

bool CatalogWindow::HandleCommand(int id) {
  switch (id) {
    case cmd::New: NewCommand(); return true;
    case cmd::Open: OpenCommand(); return true;
    case cmd::Save: SaveCommand(); return true;
    case cmd::SaveAs: SaveAsCommand(); return true;
    case cmd::FirstRow: HomeCommand(); return true;
    case cmd::LastRow: EndCommand(); return true;
    case cmd::FileNameOrder: OrderCommand(model::DisplayOrder::FileName); return true;
    case cmd::MapOrder: OrderCommand(model::DisplayOrder::Map); return true;
    case cmd::Add: AddCommand(); return true;
    case cmd::Change: ChangeCommand(); return true;
    case cmd::Delete: DeleteCommand(); return true;
    case cmd::Find: FindCommand(); return true;
    case cmd::FindAgain: FindAgainCommand(); return true;
    case cmd::MapList: MapListCommand(); return true;
    default: return false;
  }
}

void CatalogWindow::HomeCommand() { SetCurrentRow(0); }
void CatalogWindow::EndCommand() { SetCurrentRow(LastRow); }

void CatalogWindow::OrderCommand(model::DisplayOrder order) {
  if (Order == order) return;
  Order = order;
  SetCurrentRow(0);
  UpdateMenus();
  Refresh();
}

void CatalogWindow::NewCommand() {
  if (!ConfirmClose()) return;
  ClearCatalog();
}

void CatalogWindow::OpenCommand() {
  if (!ConfirmClose()) return;
  std::string path = "*.QRV";
  if (platform::RunFileDialog(Host(), platform::FileDialogKind::Open, path) != platform::IDOK) return;
  OpenFile(path);
}

void CatalogWindow::OpenFile(const std::string& path) {
  ClearCatalog();
  FileName = path;
  LoadCatalog();
  Reset();
}

void CatalogWindow::LoadCatalog() {
  model::CatalogFileContents read = model::ReadCatalogFile(FileName);
  ShowOutcomes(Host(), read.Outcomes);
  ReplaceCollection(Wrap(std::make_unique<model::EntryCollection>(std::move(read.Entries))));
  model::MapListContents maps = model::ReadMapListFile(FileName);
  ShowOutcomes(Host(), maps.Outcomes);
  SetMaps(std::make_unique<model::MapList>(std::move(maps.Maps)));
}

void CatalogWindow::SaveCommand() {
  const model::EntryCollection* entries = Entries();
  if (entries == nullptr) return;
  if (entries->Count() == 0) {
    // A named catalog whose every entry was deleted is written empty: otherwise
    // the deletions could never reach the file, and Yes in the close query
    // would never let the window close.
    if (FileName.empty() || !Modified) return;
  } else if (FileName.empty()) {
    SaveAsCommand();
    return;
  }
  ShowOutcome(Host(), model::WriteCatalogFile(FileName, *entries, [this] { SetModified(false); }));
  Refresh();
}

namespace {

// A new catalog saved under a name without an extension gets the one the Open
// dialog lists, or it could never be opened from there again.
void GiveCatalogExtension(std::string& path) {
  const std::size_t slash = path.rfind('/');
  const std::size_t nameStart = slash == std::string::npos ? 0 : slash + 1;
  if (path.find('.', nameStart) == std::string::npos) path += ".QRV";
}

}  // namespace

bool CatalogWindow::MayReplace(const std::string& path) {
  if (path == FileName || !platform::Files().EntryExists(path)) return true;
  // Another file, perhaps the hand-made map file beside the catalog: replacing
  // it cannot be undone, so the user decides.
  return platform::MessageBox(Host(), "Replace the existing file?\r" + path, platform::Identity().ProgramName,
                              platform::MB_YESNO | platform::MB_ICONQUESTION) == platform::IDYES;
}

void CatalogWindow::SaveAsCommand() {
  const model::EntryCollection* entries = Entries();
  if (entries == nullptr || entries->Count() == 0) return;
  std::string path = FileName;
  for (;;) {
    if (platform::RunFileDialog(Host(), platform::FileDialogKind::Save, path) != platform::IDOK) return;
    const std::string chosen = path;
    if (FileName.empty()) GiveCatalogExtension(path);
    // Judged with the extension on: the window must never hold a name longer
    // than the settings file can store, or the name stored there would be cut
    // and name another file.
    if (!platform::PathFits(path)) {
      ShowPathTooLong(Host(), path);
      path = chosen;
      continue;
    }
    if (MayReplace(path)) break;
  }
  FileName = path;
  ShowOutcome(Host(), model::WriteCatalogFile(FileName, *entries, [this] { SetModified(false); }));
  Reset(/*keepModified=*/true);
}

// ---- Window events ---------------------------------------------------------------

bool CatalogWindow::QueryClose() { return ConfirmClose(); }

void CatalogWindow::Activated(bool activating) {
  if (!activating) return;
  frame_.UpdateFrameMenu();
  UpdateMenus();
}

void CatalogWindow::SystemCommand(int code) {
  switch (code & 0xFFF0) {
    case platform::SC_MINIMIZE:
      Iconic = true;
      UpdateMenus();
      break;
    case platform::SC_RESTORE:
    case platform::SC_MAXIMIZE:
      Iconic = false;
      UpdateMenus();
      break;
    default: break;
  }
}

void CatalogWindow::WindowDestroyed() {
  child_ = nullptr;
  CollectionListView::SetHost(nullptr);
  frame_.ChildDestroyed(this);  // deletes this window: nothing may follow
}

}  // namespace catalog
