#pragma once
// Modal dialogs built from templates: the controls with their ids, places and
// sizes in dialog units, limits and styles. A dialog is filled from a set of
// control values when it opens and writes them back only when it closes with
// OK. The runner is replaceable so that the commands can be tested with a
// script; the real one builds the dialog on the screen.

#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

class Window;

enum class ControlKind {
  Static,       // a text
  Edit,         // one line of text
  SimpleCombo,  // an edit part above an always open list; choosing a line puts it into the edit part
  ListBox,      // a list with one selected line
  Separator,    // a horizontal line
  Button,
};

// Control styles.
inline constexpr unsigned CS_UPPERCASE = 0x01;  // typed letters become upper case
inline constexpr unsigned CS_READONLY = 0x02;
inline constexpr unsigned CS_AUTOHSCROLL = 0x04;  // the text scrolls sideways when it is longer than the field
inline constexpr unsigned CS_DEFAULT = 0x08;      // the default button (Enter)
inline constexpr unsigned CS_HIDDEN = 0x10;
inline constexpr unsigned CS_FILENAME = 0x20;  // the field carries the file-name check (attached by the dialog's owner)

// Control ids with a fixed meaning.
inline constexpr int ID_OK = 1;
inline constexpr int ID_CANCEL = 2;
inline constexpr int ID_NONE = -1;

struct ControlTemplate {
  ControlKind Kind = ControlKind::Static;
  int Id = ID_NONE;
  std::string Text;
  int X = 0, Y = 0, Width = 0, Height = 0;  // dialog units
  int Limit = 0;                            // most characters that can be typed; 0 for no limit
  unsigned Style = 0;
};

struct DialogTemplate {
  int Id = 0;
  std::string Caption;
  int X = 0, Y = 0, Width = 0, Height = 0;  // dialog units
  std::string FontFace;
  int FontPoints = 0;
  std::vector<ControlTemplate> Controls;

  const ControlTemplate* Control(int id) const;
};

// The check an edit field runs on what is typed into it and before the
// dialog may close with OK.
class FieldCheck {
 public:
  virtual ~FieldCheck() = default;
  // text is the field's whole text after a typed character; it may be changed
  // (to what the field then shows). False refuses the keystroke.
  virtual bool CheckKeystroke(std::string& text) const = 0;
  virtual bool CheckWhole(std::string_view text) const = 0;
  virtual void ReportInvalid() const = 0;
};

// What one control shows: the text of an edit field or of a combo box's edit
// part, the lines of a list (combo box or list box) and the index of the
// highlighted line (-1 for none).
struct ControlValue {
  std::string Text;
  std::vector<std::string> Lines;
  int Selected = -1;
};

struct DialogData {
  std::map<int, ControlValue> Values;       // by control id
  std::map<int, const FieldCheck*> Checks;  // by control id, not owned
};

// Runs the dialog modally, owned by owner (which may be null). Returns IDOK
// (1) when it was closed with OK, having written every control's value back
// into data, and IDCANCEL (2) otherwise, leaving data as it was.
using DialogOperation = std::function<int(Window* owner, const DialogTemplate& dialog, DialogData& data)>;

int RunDialog(Window* owner, const DialogTemplate& dialog, DialogData& data);
DialogOperation SetDialogOperation(DialogOperation operation);

}  // namespace platform
