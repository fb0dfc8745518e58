// Add, Change and Delete: each asks through its dialog and changes nothing
// unless the user confirms with OK.

#include "catalog/catalog_window.h"
#include "catalog/dialog_resources.h"
#include "catalog/outcome_messages.h"
#include "model/catalog_entry.h"
#include "platform/message_box.h"

namespace catalog {

void CatalogWindow::AddCommand() {
  if (Entries() == nullptr) return;
  EntryDialogData data{"", Maps.get(), ""};
  if (RunEntryDialog(Host(), kAddDialog, data) != platform::IDOK) return;
  const std::string entry = model::MakeEntry({data.FileName, data.MapCode});
  const model::AddOutcome added = model::AddEntry(Store(), entry);
  ShowOutcome(Host(), added, entry);
  if (added == model::AddOutcome::Added) SetModified(true);
  UpdateMenus();
  Refresh();
}

const model::StoredText* CatalogWindow::EntryOfCurrentRow() {
  const model::EntryCollection* entries = Entries();
  if (entries == nullptr || entries->Count() == 0) return nullptr;
  return model::CurrentEntry(Store());
}

void CatalogWindow::ChangeCommand() {
  const model::StoredText* current = EntryOfCurrentRow();
  if (current == nullptr) return;
  const std::string old(*current);
  const model::EntryParts parts = model::SplitEntry(old);
  EntryDialogData data{parts.FileName, Maps.get(), parts.MapCode};
  if (RunEntryDialog(Host(), kChangeDialog, data) != platform::IDOK) return;
  const std::string changed = model::MakeEntry({data.FileName, data.MapCode});
  if (changed == old) return;
  model::DeleteCurrentEntry(Store());
  const model::AddOutcome added = model::AddEntry(Store(), changed);
  ShowOutcome(Host(), added, changed);
  if (added == model::AddOutcome::Added) {
    SetModified(true);
  } else {
    // Refused: the old entry goes back where it was. Its file name has just
    // left the catalog, so it cannot be refused as a duplicate.
    ShowOutcome(Host(), model::AddEntry(Store(), old), old);
  }
  Refresh();
}

void CatalogWindow::DeleteCommand() {
  const model::StoredText* current = EntryOfCurrentRow();
  if (current == nullptr) return;
  model::EntryParts parts = model::SplitEntry(*current);
  if (RunDeleteDialog(Host(), parts) != platform::IDOK) return;
  if (model::DeleteCurrentEntry(Store())) SetModified(true);
  UpdateMenus();
  Refresh();
}

}  // namespace catalog
