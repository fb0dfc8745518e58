#pragma once
// The catalog window's dialogs: their templates (from resources/dialogs.def),
// their data records, and running a dialog with a record. A record is written
// back only when the dialog was closed with OK.

#include <cstdint>
#include <string>

#include "model/catalog_collections.h"
#include "model/catalog_entry.h"
#include "catalog/outcome_messages.h"
#include "model/file_name_validator.h"
#include "platform/dialogs.h"

namespace catalog {

// Dialog ids, which are also the ids of their first input control.
inline constexpr int kAddDialog = 110;
inline constexpr int kChangeDialog = 120;
inline constexpr int kDeleteDialog = 130;
inline constexpr int kFindFileDialog = 140;
inline constexpr int kFindMapDialog = 150;
inline constexpr int kMapListDialog = 190;

// Control ids.
inline constexpr int kAddFileField = 110;
inline constexpr int kAddMapCombo = 111;
inline constexpr int kChangeFileField = 120;
inline constexpr int kChangeMapCombo = 121;
inline constexpr int kDeleteFileField = 130;
inline constexpr int kDeleteMapField = 131;
inline constexpr int kFindFileField = 141;
inline constexpr int kFindMapCombo = 151;
inline constexpr int kMapListBox = 190;

inline constexpr std::size_t kFileNameFieldLength = 12;
inline constexpr std::size_t kMapCodeFieldLength = 3;

// The file-name check of the Add, Change and Find file fields.
class FileNameCheck final : public platform::FieldCheck {
 public:
  bool CheckKeystroke(std::string& text) const override { return validator_.CheckKeystroke(text); }
  bool CheckWhole(std::string_view text) const override { return validator_.CheckWhole(text); }
  void ReportInvalid() const override { ShowInvalidFileName(); }

 private:
  model::FileNameValidator validator_;
};

// The template of dialog id; null for an id that has none.
const platform::DialogTemplate* DialogResource(int id);

// The Add (110) and Change (120) dialogs.
struct EntryDialogData {
  std::string FileName;                  // at most 12 characters: NAME.EXT
  const model::MapList* Maps = nullptr;  // the window's map list, offered for choice; not owned
  std::string MapCode;                   // at most 3 characters
};

struct FindFileData {
  std::string FileName;  // at most 12 characters
};

struct FindMapData {
  const model::MapList* Maps = nullptr;  // not owned
  std::string MapCode;                   // at most 3 characters
};

struct MapListData {
  const model::MapList* Maps = nullptr;  // not owned
  std::int16_t Selected = 0;
};

// Each runs its dialog owned by owner and returns IDOK or IDCANCEL.
int RunEntryDialog(platform::Window* owner, int dialogId, EntryDialogData& data);
int RunDeleteDialog(platform::Window* owner, model::EntryParts& data);
int RunFindFileDialog(platform::Window* owner, FindFileData& data);
int RunFindMapDialog(platform::Window* owner, FindMapData& data);
int RunMapListDialog(platform::Window* owner, MapListData& data);

}  // namespace catalog
