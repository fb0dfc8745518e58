// Find, Find again and the map list. None of them changes the catalog.

#include "catalog/catalog_window.h"
#include "catalog/dialog_resources.h"
#include "model/catalog_entry.h"
#include "model/find_rules.h"
#include "platform/message_box.h"
#include "platform/program_identity.h"

namespace catalog {

namespace {

// The row of the first entry after current that matches search, up to the
// last row (no wrap); -1 for none.
template <typename Rows>
std::int16_t NextMatch(const Rows& rows, std::int16_t current, bool (*matches)(std::string_view, std::string_view),
                       const std::string& search) {
  for (std::int16_t i = current; i < rows.Count() - 1;) {
    ++i;
    const model::StoredText* entry = rows.At(i);
    if (entry != nullptr && matches(*entry, search)) return i;
  }
  return -1;
}

}  // namespace

void CatalogWindow::FindCommand() {
  if (Order == model::DisplayOrder::FileName)
    FindFile();
  else
    FindMap();
}

// The next entry whose name, or in map order whose map code, starts with
// what was found last.
void CatalogWindow::FindAgainCommand() {
  const bool byName = Order == model::DisplayOrder::FileName;
  const model::EntryCollection* entries = Entries();
  const std::string& search = byName ? FileSearch : MapSearch;
  const int count = byName ? (entries == nullptr ? 0 : entries->Count()) : BuiltMapOrder().Count();
  if (count == 0 || search.empty()) return;
  const std::int16_t found = byName ? NextMatch(*entries, GetCurrentRow(), model::MatchesFileSearch, search)
                                    : NextMatch(BuiltMapOrder(), GetCurrentRow(), model::MatchesMapSearch, search);
  if (found >= 0) {
    SetCurrentRow(found);
    Refresh();
    return;
  }
  platform::ReportNotice(Host(), std::string(byName ? "\rNo files matching\r\"" : "\rNo files with map\r\"") + search +
                                     "\"\rstarting at current row.");
}

void CatalogWindow::FindFile() {
  const model::EntryCollection* entries = Entries();
  if (entries == nullptr || entries->Count() == 0) return;
  FindFileData data;
  if (RunFindFileDialog(Host(), data) != platform::IDOK) return;
  FileSearch = data.FileName;
  const std::string key = model::FindFileKey(FileSearch);
  SetCurrentRow(static_cast<std::int16_t>(entries->FindPosition(key).Index));
  UpdateMenus();
  Refresh();
}

void CatalogWindow::FindMap() {
  if (MapOrder == nullptr || BuiltMapOrder().Count() == 0) return;
  FindMapData data{Maps.get(), ""};
  if (RunFindMapDialog(Host(), data) != platform::IDOK) return;
  MapSearch = data.MapCode;
  // Twelve blanks sort before every file-name field, so the key lands on the
  // first entry of the map.
  const std::string key = model::FindMapKey(MapSearch);
  SetCurrentRow(static_cast<std::int16_t>(BuiltMapOrder().FindPosition(key).Index));
  UpdateMenus();
  Refresh();
}

void CatalogWindow::MapListCommand() {
  MapListData data{Maps.get(), 0};
  RunMapListDialog(Host(), data);
}

}  // namespace catalog
