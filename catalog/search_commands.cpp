// Find, Find again and the map list. None of them changes the catalog.

#include "catalog/catalog_window.h"
#include "catalog/dialog_resources.h"
#include "model/catalog_entry.h"
#include "model/find_rules.h"
#include "platform/message_box.h"
#include "platform/program_identity.h"

namespace catalog {

void CatalogWindow::FindCommand() {
  if (Order == 0)
    FindFile();
  else
    FindMap();
}

void CatalogWindow::FindAgainCommand() {
  if (Order == 0)
    FindFileAgain();
  else
    FindMapAgain();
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
  if (MapOrder == nullptr || MapOrder->Count() == 0) return;
  FindMapData data{Maps.get(), ""};
  if (RunFindMapDialog(Host(), data) != platform::IDOK) return;
  MapSearch = data.MapCode;
  // Twelve blanks sort before every file-name field, so the key lands on the
  // first entry of the map.
  const std::string key = model::FindMapKey(MapSearch);
  SetCurrentRow(static_cast<std::int16_t>(MapOrder->FindPosition(key).Index));
  UpdateMenus();
  Refresh();
}

void CatalogWindow::FindFileAgain() {
  const model::EntryCollection* entries = Entries();
  if (entries == nullptr || entries->Count() == 0 || FileSearch.empty()) return;
  // Forward from the row after the current one, up to the last row; no wrap.
  for (std::int16_t i = GetCurrentRow(); i < entries->Count() - 1;) {
    ++i;
    const model::StoredText* entry = entries->At(i);
    if (entry != nullptr && model::MatchesFileSearch(*entry, FileSearch)) {
      SetCurrentRow(i);
      Refresh();
      return;
    }
  }
  platform::ReportNotice(Host(), "\rNo files matching\r\"" + FileSearch + "\"\rstarting at current row.");
}

void CatalogWindow::FindMapAgain() {
  if (MapOrder == nullptr || MapOrder->Count() == 0 || MapSearch.empty()) return;
  for (std::int16_t i = GetCurrentRow(); i < MapOrder->Count() - 1;) {
    ++i;
    const model::StoredText* entry = MapOrder->At(i);
    if (entry != nullptr && model::MatchesMapSearch(*entry, MapSearch)) {
      SetCurrentRow(i);
      Refresh();
      return;
    }
  }
  platform::ReportNotice(Host(), "\rNo files with map\r\"" + MapSearch + "\"\rstarting at current row.");
}

void CatalogWindow::MapListCommand() {
  MapListData data{Maps.get(), 0};
  RunMapListDialog(Host(), data);
}

}  // namespace catalog
