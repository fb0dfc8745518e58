/*
 * Expands the definitions in resources/dialogs.def into templates and runs each dialog with a
 * caller's record. Each runner copies its record into a DialogData keyed by control id, hands that
 * to Run, and copies the results back only on IDOK, so a cancelled dialog leaves the record as it
 * was. The templates are built at the first lookup and then stay for the life of the program,
 * which is why DialogResource can hand out plain pointers to them.
 */
#include "catalog/dialog_resources.h"

#include <vector>

#include "model/text_ops.h"
#include "platform/message_box.h"

namespace catalog {
namespace {

using platform::ControlKind;
using platform::ControlTemplate;
using platform::DialogTemplate;

const std::vector<DialogTemplate>& Templates() {
  static const std::vector<DialogTemplate> templates = [] {
    std::vector<DialogTemplate> t;
    // The definitions file can name these styles unqualified. The casts to void below keep a style
    // it does not use from raising a warning.
    constexpr unsigned UPPERCASE = platform::CS_UPPERCASE, READONLY = platform::CS_READONLY,
                       AUTOHSCROLL = platform::CS_AUTOHSCROLL, DEFAULT = platform::CS_DEFAULT,
                       HIDDEN = platform::CS_HIDDEN, FILENAME = platform::CS_FILENAME;
    // Appends to the dialog added last, so in the definitions file every control must follow its
    // DIALOG line; with no dialog yet, back() on the empty vector would be undefined.
    auto add = [&t](ControlKind kind, int id, const char* text, int x, int y, int w, int h, int limit, unsigned style) {
      t.back().Controls.push_back(ControlTemplate{kind, id, text, x, y, w, h, limit, style});
    };
#define DIALOG(id, caption, x, y, w, h, face, points) \
  t.push_back(DialogTemplate{id, caption, x, y, w, h, face, points, {}});
#define TEXT(text, x, y, w, h) add(ControlKind::Static, platform::ID_NONE, text, x, y, w, h, 0, 0);
#define EDIT(id, x, y, w, h, limit, style) add(ControlKind::Edit, id, "", x, y, w, h, limit, style);
#define COMBO(id, x, y, w, h, limit) add(ControlKind::SimpleCombo, id, "", x, y, w, h, limit, 0);
#define LISTBOX(id, x, y, w, h) add(ControlKind::ListBox, id, "", x, y, w, h, 0, 0);
#define SHADE(id, x, y, w, h) add(ControlKind::Separator, id, "", x, y, w, h, 0, 0);
#define BUTTON(id, text, x, y, w, h, style) add(ControlKind::Button, id, text, x, y, w, h, 0, style);
#include "resources/dialogs.def"
#undef DIALOG
#undef TEXT
#undef EDIT
#undef COMBO
#undef LISTBOX
#undef SHADE
#undef BUTTON
    (void)UPPERCASE, (void)READONLY, (void)AUTOHSCROLL, (void)DEFAULT, (void)HIDDEN, (void)FILENAME;
    return t;
  }();
  return templates;
}

std::vector<std::string> LinesOf(const model::MapList* maps) {
  std::vector<std::string> lines;
  if (maps == nullptr) return lines;
  lines.reserve(static_cast<std::size_t>(maps->Count()));
  // A null line is left out, so a position in the result equals the map-list index only as long as
  // no line before it was null.
  for (std::int16_t i = 0; i < maps->Count(); ++i)
    if (const model::StoredText* line = maps->At(i)) lines.emplace_back(*line);
  return lines;
}

bool StartsWithIgnoringAsciiCase(const std::string& line, const std::string& prefix) {
  // The size test rejects a line shorter than the prefix before anything is cut. With prefix "a0"
  // the line "A01" is cut to "A0" and matches. An empty prefix would match every line, hence the
  // test for an empty code in MapCombo.
  return prefix.size() <= line.size() && model::UpperAscii(line.substr(0, prefix.size())) == model::UpperAscii(prefix);
}

// A map combo box: every map-list line, the first that begins with the code
// highlighted, the code in the edit part. An empty code highlights nothing,
// so that nothing looks chosen while the edit part is empty.
platform::ControlValue MapCombo(const model::MapList* maps, const std::string& code) {
  platform::ControlValue value;
  value.Lines = LinesOf(maps);
  value.Text = code;
  if (!code.empty())
    for (std::size_t i = 0; i < value.Lines.size(); ++i)
      if (StartsWithIgnoringAsciiCase(value.Lines[i], code)) {
        value.Selected = static_cast<int>(i);
        break;
      }
  return value;
}

std::string Field(const platform::DialogData& data, int id, std::size_t length) {
  const auto it = data.Values.find(id);
  // A control without a value reads as empty. The cut holds the record to its field length
  // whatever the control delivered: at length 3, "A012" becomes "A01".
  return it == data.Values.end() ? std::string() : it->second.Text.substr(0, length);
}

// Runs the dialog, with the file-name check on every field whose template
// asks for it.
int Run(platform::Window* owner, int dialogId, platform::DialogData& data) {
  // Static because data.Checks keeps only its address, and data belongs to the caller and outlives
  // this call.
  static const FileNameCheck check;
  const DialogTemplate* dialog = DialogResource(dialogId);
  // An id without a template counts as a cancel, so the callers leave their records alone.
  if (dialog == nullptr) return platform::IDCANCEL;
  for (const ControlTemplate& c : dialog->Controls)
    if ((c.Style & platform::CS_FILENAME) != 0) data.Checks[c.Id] = &check;
  return platform::RunDialog(owner, *dialog, data);
}

}  // namespace

const platform::DialogTemplate* DialogResource(int id) {
  for (const DialogTemplate& d : Templates())
    if (d.Id == id) return &d;
  return nullptr;
}

int RunEntryDialog(platform::Window* owner, int dialogId, EntryDialogData& record) {
  // Works only for dialogs numbered this way: 120 gives kChangeFileField (120) and kChangeMapCombo
  // (121).
  const int fileField = dialogId;  // 110 or 120, with the map combo box one above
  const int mapCombo = dialogId + 1;
  platform::DialogData data;
  data.Values[fileField].Text = record.FileName;
  data.Values[mapCombo] = MapCombo(record.Maps, record.MapCode);
  const int result = Run(owner, dialogId, data);
  if (result != platform::IDOK) return result;
  record.FileName = Field(data, fileField, kFileNameFieldLength);
  record.MapCode = Field(data, mapCombo, kMapCodeFieldLength);
  return result;
}

int RunDeleteDialog(platform::Window* owner, model::EntryParts& record) {
  platform::DialogData data;
  data.Values[kDeleteFileField].Text = record.FileName;
  data.Values[kDeleteMapField].Text = record.MapCode;
  const int result = Run(owner, kDeleteDialog, data);
  if (result != platform::IDOK) return result;
  record.FileName = Field(data, kDeleteFileField, kFileNameFieldLength);
  record.MapCode = Field(data, kDeleteMapField, kMapCodeFieldLength);
  return result;
}

int RunFindFileDialog(platform::Window* owner, FindFileData& record) {
  platform::DialogData data;
  // This field's id is 141, one above the dialog's 140, so it comes from its own constant and
  // cannot be derived as in RunEntryDialog.
  data.Values[kFindFileField].Text = record.FileName;
  const int result = Run(owner, kFindFileDialog, data);
  if (result == platform::IDOK) record.FileName = Field(data, kFindFileField, kFileNameFieldLength);
  return result;
}

int RunFindMapDialog(platform::Window* owner, FindMapData& record) {
  platform::DialogData data;
  data.Values[kFindMapCombo] = MapCombo(record.Maps, record.MapCode);
  const int result = Run(owner, kFindMapDialog, data);
  if (result == platform::IDOK) record.MapCode = Field(data, kFindMapCombo, kMapCodeFieldLength);
  return result;
}

int RunMapListDialog(platform::Window* owner, MapListData& record) {
  platform::DialogData data;
  platform::ControlValue& list = data.Values[kMapListBox];
  list.Lines = LinesOf(record.Maps);
  // An empty list has no row to highlight, so -1 replaces the record's row, which defaults to 0.
  list.Selected = list.Lines.empty() ? -1 : record.Selected;
  const int result = Run(owner, kMapListDialog, data);
  if (result == platform::IDOK) record.Selected = static_cast<std::int16_t>(data.Values[kMapListBox].Selected);
  return result;
}

}  // namespace catalog
