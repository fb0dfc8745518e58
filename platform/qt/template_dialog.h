#pragma once
// A modal dialog built from a dialog template: labels, edit fields, simple
// combo boxes, list boxes, separators and the OK and Cancel buttons, placed in
// dialog units of the template's font. The controls are filled from the
// dialog's data when it is made and write it back only on OK.
//
// An edit field with a check refuses, keystroke by keystroke, what the check
// refuses; Tab, moving to another control (other than OK and Cancel) and OK
// all need the whole text to pass, else the check's message is shown and the
// focus goes back into the field.

#include <QDialog>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <functional>
#include <map>

#include "platform/dialogs.h"

class QListWidget;

namespace platform {
class Window;
}

namespace platform::qt {

class TemplateDialog;

// An edit field, alone or as the edit part of a simple combo box.
class DialogEdit : public QLineEdit {
  Q_OBJECT

 public:
  DialogEdit(TemplateDialog* dialog, const ControlTemplate& control, const FieldCheck* check, QWidget* parent);

  const FieldCheck* Check() const { return check_; }
  // Bytes, in the program's code page.
  std::string Bytes() const;
  // In upper case for an upper-case field.
  void SetBytes(const std::string& text);

 signals:
  // A key the field does not take for itself: Up or Down in a combo box's edit part.
  void StepRequested(int delta);
  // The user's typing has changed the text (after the checks).
  void Changed(const QString& text);

 protected:
  bool event(QEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  // Text from an input method (dead keys, compose sequences) and the
  // selection pasted with the middle button are checked like typing.
  void inputMethodEvent(QInputMethodEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  // A key press with the checks: refused text is put back as it was.
  void Edited(QKeyEvent* event);
  // Runs one edit of the user's and keeps its text only when the checks take
  // it; else the text and selection go back to what they were.
  void Checked(const std::function<void()>& edit);

  TemplateDialog* dialog_;
  const FieldCheck* check_;
  bool upperCase_;
  int typedLimit_;  // for a combo box's edit part: most characters typed; 0 when the field's own limit rules
};

// The separator line between the fields and the buttons; a screen reader
// reads it as a separator, not as a frame.
class DialogSeparator : public QFrame {
  Q_OBJECT

 public:
  explicit DialogSeparator(QWidget* parent);
};

class TemplateDialog : public QDialog {
  Q_OBJECT

 public:
  TemplateDialog(Window* owner, const DialogTemplate& dialog, const DialogData& data);
  ~TemplateDialog() override;

  // The widget of control id (for a combo box, its edit part); null when none.
  QWidget* ControlWidget(int id) const;
  QListWidget* ListOf(int id) const;
  // Every control's value, as OK writes them back.
  void TakeValues(DialogData& data) const;

  // OK: every enabled field with a check must pass it.
  void accept() override;

 protected:
  void keyPressEvent(QKeyEvent* event) override;

 public:
  // Shows the field's message with the focus in the field.
  void ReportInvalid(DialogEdit* field);
  bool Reporting() const { return reporting_; }

 private:
  struct Control {
    const ControlTemplate* Template = nullptr;
    DialogEdit* Edit = nullptr;
    QListWidget* List = nullptr;
    QWidget* Widget = nullptr;
  };

  // What a control is made from: its template, its place in pixels, its
  // value and its check (either may be null).
  struct ControlSource {
    const ControlTemplate& Template;
    QRect Rect;
    const ControlValue* Value;
    const FieldCheck* Check;
  };

  void Build(const DialogTemplate& dialog, const DialogData& data);
  Control BuildStatic(const ControlSource& c);
  Control BuildEdit(const ControlSource& c);
  Control BuildSimpleCombo(const ControlSource& c);
  Control BuildListBox(const ControlSource& c, const std::string& caption);
  Control BuildSeparator(const ControlSource& c);
  Control BuildButton(const ControlSource& c);
  void NameByLabel(QWidget* field);
  void FocusFirstField(const DialogTemplate& dialog);
  QRect Place(const ControlTemplate& control) const;
  // Focus left a field for another control of this dialog.
  void FocusMoved(QWidget* from, QWidget* to);

  Window* owner_;
  int unitX_ = 1;  // pixels per four horizontal dialog units
  int unitY_ = 1;  // pixels per eight vertical dialog units
  std::map<int, Control> controls_;
  QLabel* label_ = nullptr;  // while building: the label that names the next field
  bool reporting_ = false;
};

// Runs the dialog modally; IDOK with data written back, or IDCANCEL.
int RunQtDialog(Window* owner, const DialogTemplate& dialog, DialogData& data);

}  // namespace platform::qt
