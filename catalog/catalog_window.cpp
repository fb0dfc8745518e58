#include "catalog/catalog_window.h"

#include <algorithm>

#include "catalog/catalog_prefetch.h"
#include "catalog/command_ids.h"
#include "catalog/outcome_messages.h"
#include "model/catalog_entry.h"
#include "model/catalog_files.h"
#include "model/text_line_reader.h"
#include "model/text_ops.h"
#include "platform/busy_indicator.h"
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
  SetMaps(std::make_unique<model::MapList>());
  ++frame_.ChildCount();
  Reset();
}

CatalogWindow::~CatalogWindow() {
  // The menu now belongs to whichever window is active next; a window on its
  // way out leaves it alone.
  destroying_ = true;
  // ClearCatalog ends in Reset, which still dereferences MapOrder, so MapOrder may be released
  // only afterwards. The empty map list it creates is dropped by the next line.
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

// Null when the view holds no collection or one that is not an EntryLines, so callers test the
// result before they use it.
model::EntryCollection* CatalogWindow::Entries() const {
  auto* lines = dynamic_cast<EntryLines*>(Lines.get());
  return lines == nullptr ? nullptr : &lines->Entries();
}

model::MapOrderCollection& CatalogWindow::BuiltMapOrder() const {
  if (!mapOrderBuilt_) {
    model::RebuildMapOrder(Entries(), *MapOrder);
    mapOrderBuilt_ = true;
  }
  return *MapOrder;
}

void CatalogWindow::ReplaceCollection(std::unique_ptr<listview::LineCollection> collection) {
  // The map order points into the entries that go.
  if (MapOrder != nullptr) MapOrder->RemoveAll();
  mapOrderBuilt_ = false;
  CollectionListView::ReplaceCollection(std::move(collection));
}

model::CatalogStore CatalogWindow::Store() { return model::CatalogStore{*Entries(), BuiltMapOrder(), Order, rows_}; }

// ---- State ---------------------------------------------------------------------

void CatalogWindow::Reset() { Reset(/*keepModified=*/false); }

void CatalogWindow::Reset(bool keepModified) {
  FileSearch.clear();
  MapSearch.clear();
  if (!keepModified) Modified = false;
  Order = model::DisplayOrder::FileName;
  UpdateCaption();
  UpdateMenus();
  InvalidateErasing();
}

void CatalogWindow::ClearCatalog() {
  FileName.clear();
  diskStamp_.reset();
  readCut_ = false;
  ReplaceCollection(Wrap(std::make_unique<model::EntryCollection>()));
  SetMaps(std::make_unique<model::MapList>());
  Reset();
}

void CatalogWindow::SetMaps(std::unique_ptr<model::MapList> maps) {
  MapIndex.reset();
  Maps = std::move(maps);
  if (Maps != nullptr) MapIndex = std::make_unique<model::MapLookup>(*Maps);
}

void CatalogWindow::UpdateCaption() {
  std::string text = FileName.empty() ? std::string("no name") : FileName;
  // Angle brackets mark unsaved changes: a modified A.QRV shows as <A.QRV>, a modified unnamed
  // catalog as <no name>.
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
  const model::StoredText* entry = Order == model::DisplayOrder::FileName ? entries->At(row) : BuiltMapOrder().At(row);
  if (entry == nullptr) return {};
  return MapIndex != nullptr ? MapIndex->RowText(*entry) : model::RowText(*entry, nullptr);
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
  // The path carries the file pattern into the dialog and the chosen file out of it.
  std::string path = "*.QRV";
  // Cancelling here leaves the present catalog and its modified mark as they are, even after No in
  // the close query.
  if (platform::RunFileDialog(Host(), platform::FileDialogKind::Open, path) != platform::IDOK) return;
  OpenFile(path);
}

void CatalogWindow::OpenFile(const std::string& path) {
  // A cancelled read leaves the window as it was, catalog and mark.
  if (!LoadCatalog(path)) return;
  Reset();
}

std::unique_ptr<CatalogWindow::CatalogRead> CatalogWindow::ReadCatalog(const std::string& path) {
  auto read = std::make_unique<CatalogRead>();
  read->Path = path;
  // Before the read: a change while it reads then counts as a change too.
  read->Stamp = platform::Files().StampOf(path);
  read->Catalog = model::ReadCatalogFile(path);
  if (read->Catalog.Cancelled) return read;
  read->Maps = model::ReadMapListFile(path);
  return read;
}

bool CatalogWindow::TakeCatalog(CatalogRead& read, platform::Window* owner) {
  if (read.Cancelled()) return false;
  ShowOutcomes(owner, read.Catalog.Outcomes);
  FileName = read.Path;
  diskStamp_ = read.Stamp;
  readCut_ = read.Catalog.Cut;
  ReplaceCollection(Wrap(std::make_unique<model::EntryCollection>(std::move(read.Catalog.Entries))));
  ShowOutcomes(owner, read.Maps.Outcomes);
  SetMaps(std::make_unique<model::MapList>(std::move(read.Maps.Maps)));
  return true;
}

bool CatalogWindow::LoadCatalog(const std::string& path) {
  const std::unique_ptr<CatalogRead> read = ReadCatalog(path);
  return TakeCatalog(*read, Host());
}

void CatalogWindow::TakeNoCatalog() {
  ReplaceCollection(Wrap(std::make_unique<model::EntryCollection>()));
  SetMaps(std::make_unique<model::MapList>());
}

namespace {
CatalogPrefetch*& Prefetch() {
  static CatalogPrefetch* prefetch = nullptr;
  return prefetch;
}
}  // namespace

void CatalogWindow::SetPrefetch(CatalogPrefetch* prefetch) { Prefetch() = prefetch; }

std::unique_ptr<CatalogWindow::CatalogRead> CatalogWindow::ReadAhead(const std::string& path) {
  if (CatalogPrefetch* prefetch = Prefetch(); prefetch != nullptr)
    if (std::unique_ptr<CatalogRead> read = prefetch->Take(path); read != nullptr) return read;
  return ReadCatalog(path);
}

bool CatalogWindow::ReadPendingCatalog() {
  if (!pending_) return false;
  if (pendingRead_ == nullptr) pendingRead_ = ReadAhead(FileName);
  if (pendingRead_->Cancelled()) return false;
  const auto says = [](const model::FileOutcomes& outcomes) {
    return std::any_of(outcomes.begin(), outcomes.end(),
                       [](const model::FileOutcome& o) { return !MessageText(o).empty(); });
  };
  return says(pendingRead_->Catalog.Outcomes) || says(pendingRead_->Maps.Outcomes);
}

void CatalogWindow::FinishPendingCatalog() {
  if (!pending_) return;
  std::unique_ptr<CatalogRead> read = std::move(pendingRead_);
  if (read == nullptr) read = ReadAhead(FileName);
  pending_ = false;
  // Read at start-up, before any window was there to own a message.
  if (!TakeCatalog(*read, nullptr)) {
    FileName.clear();
    TakeNoCatalog();
  }
  Reset();
}

void CatalogWindow::SayHeldMessage() {
  if (!tooLongName_) return;
  const std::string name = std::move(*tooLongName_);
  tooLongName_.reset();
  ShowPathTooLong(nullptr, name);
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
  if (!MayOverwriteOwnFile()) return;
  WriteOwnFile();
  Refresh();
}

namespace {

constexpr long long kCountCancelled = -2;

// The lines of the file at path, as its reader counts them (empty lines
// carry nothing and are not counted); -1 when it cannot be read,
// kCountCancelled when the user stopped the count.
long long CountLines(const std::string& path) {
  const platform::BusyScope busy(platform::BusyIndicator::Kind::Reading, path);
  std::unique_ptr<platform::InputFile> file = platform::Files().OpenForReading(path, nullptr);
  if (file == nullptr) return -1;
  busy.Expect(file->Size());
  model::TextLineReader reader(*file, [&busy](long long bytes) {
    busy.Progress(bytes);
    return !busy.Cancelled();
  });
  std::string line;
  long long lines = 0;
  for (;;) {
    switch (reader.Next(line)) {
      case model::TextLineReader::Result::Stopped: return kCountCancelled;
      case model::TextLineReader::Result::End: return lines;
      case model::TextLineReader::Result::Error: return -1;
      case model::TextLineReader::Result::Line:
        if (!line.empty()) ++lines;
        break;
    }
  }
}

}  // namespace

bool CatalogWindow::MayOverwriteOwnFile() {
  const model::EntryCollection* entries = Entries();
  if (entries == nullptr || FileName.empty()) return true;
  const std::string& caption = platform::Identity().ProgramName;
  // Another program may have written the file since: its work would be lost
  // without a word.
  if (diskStamp_) {
    const std::optional<platform::FileStamp> now = platform::Files().StampOf(FileName);
    if (now && *now != *diskStamp_ &&
        platform::MessageBox(
            Host(),
            "The file has changed on disk since it was read.\r" + FileName + "\rReplace it with this window's catalog?",
            caption, platform::MB_YESNO | platform::MB_ICONQUESTION) != platform::IDYES)
      return false;
  }
  // The window holds only the entries that fitted: the rest of the file would go.
  if (readCut_) {
    const long long lines = CountLines(FileName);
    if (lines == kCountCancelled) return false;  // the save is stopped with it
    if (lines > entries->Count() &&
        platform::MessageBox(Host(),
                             "Only the first " + std::to_string(model::kMaxCollectionItems) + " entries of " +
                                 FileName + " were read. Saving replaces its " + std::to_string(lines) +
                                 " lines with " + std::to_string(entries->Count()) + ". Replace it?",
                             caption, platform::MB_YESNO | platform::MB_ICONQUESTION | platform::MB_DEFBUTTON2) !=
            platform::IDYES)
      return false;
  }
  return true;
}

void CatalogWindow::WriteOwnFile() {
  const model::EntryCollection* entries = Entries();
  if (entries == nullptr) return;
  ShowOutcome(Host(), model::WriteCatalogFile(FileName, *entries, [this] {
                SetModified(false);
                diskStamp_ = platform::Files().StampOf(FileName);
                readCut_ = false;
              }));
}

namespace {

// A new catalog saved under a name without an extension gets the one the Open
// dialog lists, or it could never be opened from there again.
void GiveCatalogExtension(std::string& path) {
  // Only a dot after the last slash counts as an extension: /a.b/maps becomes /a.b/maps.QRV, while
  // maps.txt stays as it is.
  const std::size_t slash = path.rfind('/');
  const std::size_t nameStart = slash == std::string::npos ? 0 : slash + 1;
  if (path.find('.', nameStart) == std::string::npos) path += ".QRV";
}

}  // namespace

bool CatalogWindow::MayReplace(const std::string& path) {
  // Saving onto the window's own file, or to a name not yet in use, needs no question.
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
  if (path == FileName) {
    if (!MayOverwriteOwnFile()) return;
  } else {
    // Another file, which the user chose to replace as it is now.
    diskStamp_ = platform::Files().StampOf(path);
    readCut_ = false;
  }
  FileName = path;
  WriteOwnFile();
  Reset(/*keepModified=*/true);
}

// ---- Window events ---------------------------------------------------------------

bool CatalogWindow::QueryClose() { return ConfirmClose(); }

void CatalogWindow::Activated(bool activating) {
  if (!activating) return;
  // The frame's menu is brought up to date first, because UpdateMenus then enables items on the
  // menu that the frame supplies.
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
  // The host is detached before the frame deletes this object, so that the Reset run by the
  // destructor finds no screen window to invalidate.
  child_ = nullptr;
  CollectionListView::SetHost(nullptr);
  frame_.ChildDestroyed(this);  // deletes this window: nothing may follow
}

}  // namespace catalog
