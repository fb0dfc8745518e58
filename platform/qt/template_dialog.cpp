/*
 * Builds a modal Qt dialog from a template, lets the user edit it under per-field checks, and
 * copies the values back on acceptance. RunQtDialog constructs the dialog, whose constructor fixes
 * the font and pixel units before Build turns each template entry into a widget. Input in a field
 * goes through Checked, which lets Qt make the edit and then undoes it if refused. Tab, focus
 * changes and OK test the whole text and meet in ReportInvalid, where the shared reporting_ flag
 * keeps one report from setting off another. Values are read from the widgets only after exec has
 * returned Accepted.
 */
#include "platform/qt/template_dialog.h"

#include <QAccessibleWidget>
#include <QApplication>
#include <QFontMetrics>
#include <QFrame>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QScreen>
#include <QMouseEvent>
#include <QToolButton>
#include <QStyle>
#include <QTimer>

#include "platform/message_box.h"
#include "platform/qt/cp1252.h"
#include "platform/qt/qt_services.h"
#include "platform/window.h"

namespace platform::qt {
namespace {

// Only the first character counts. Backspace (0x08), Enter (0x0D) and Delete (0x7F) carry text on
// some key events too, and must not pass for typed characters.
bool Printable(const QString& text) {
  if (text.isEmpty()) return false;
  const QChar c = text.front();
  return c.unicode() >= 0x20 && c.unicode() != 0x7F;
}

// Only the ASCII letters change case.
QString UpperAsciiLetters(QString text) {
  for (QChar& c : text)
    if (c >= QLatin1Char('a') && c <= QLatin1Char('z')) c = QChar(c.unicode() - 'a' + 'A');
  return text;
}

// CharToCp1252 answers below 0 for a character that has no byte in the code page. An empty text
// passes.
bool AllInCodePage(const QString& text) {
  for (QChar c : text)
    if (CharToCp1252(c) < 0) return false;
  return true;
}

// The lines of a list start with what the field holds, letter case aside.
int FirstLineStartingWith(const QListWidget* list, const QString& text) {
  if (text.isEmpty()) return -1;
  for (int i = 0; i < list->count(); ++i)
    if (list->item(i)->text().startsWith(text, Qt::CaseInsensitive)) return i;
  return -1;
}

// A label's text as a name: without the mnemonic's ampersands.
QString NameOfLabel(const QString& text) {
  QString name;
  for (qsizetype i = 0; i < text.size(); ++i) {
    // Skips the ampersand and takes the character after it as it is: "&Name" gives "Name" and "A
    // && B" gives "A & B". An ampersand at the very end has nothing to mark and stays.
    if (text.at(i) == QLatin1Char('&') && i + 1 < text.size()) ++i;
    name += text.at(i);
  }
  return name;
}

}  // namespace

// ---- DialogEdit ---------------------------------------------------------------

DialogEdit::DialogEdit(TemplateDialog* dialog, const ControlTemplate& control, const FieldCheck* check, QWidget* parent)
    : QLineEdit(parent),
      dialog_(dialog),
      check_(check),
      upperCase_((control.Style & CS_UPPERCASE) != 0),
      typedLimit_(control.Kind == ControlKind::SimpleCombo ? control.Limit : 0) {
  // setMaxLength also cuts text set by the program. A combo box's edit part must be able to take a
  // list line longer than its limit, so there the limit goes into typedLimit_ and is applied to
  // the user's edits alone.
  if (control.Kind == ControlKind::Edit && control.Limit > 0) setMaxLength(control.Limit);
  setReadOnly((control.Style & CS_READONLY) != 0);
  // Text gets in only by typing, where it is checked.
  setContextMenuPolicy(Qt::NoContextMenu);
  setAcceptDrops(false);
  setFrame(true);
}

std::string DialogEdit::Bytes() const { return ToCp1252(text()); }

void DialogEdit::SetBytes(const std::string& text) {
  // An upper-case field shows whatever it is given in upper case, not only
  // what is typed.
  setText(upperCase_ ? UpperAsciiLetters(FromCp1252(text)) : FromCp1252(text));
}

// Tab has to be caught here: QWidget::event uses it to move the focus before keyPressEvent would
// see it. With Ctrl or Alt held the key is left to Qt. While a message is being reported the check
// is skipped.
bool DialogEdit::event(QEvent* event) {
  if (event->type() == QEvent::KeyPress && check_ != nullptr && !dialog_->Reporting()) {
    auto* key = static_cast<QKeyEvent*>(event);
    if ((key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab) &&
        (key->modifiers() & (Qt::ControlModifier | Qt::AltModifier)) == 0 && !check_->CheckWhole(Bytes())) {
      dialog_->ReportInvalid(this);
      return true;  // the Tab is swallowed: the focus stays here
    }
  }
  return QLineEdit::event(event);
}

void DialogEdit::keyPressEvent(QKeyEvent* event) {
  if (typedLimit_ > 0 && (event->key() == Qt::Key_Up || event->key() == Qt::Key_Down) &&
      event->modifiers() == Qt::NoModifier) {
    emit StepRequested(event->key() == Qt::Key_Up ? -1 : 1);
    return;
  }
  // The text is compared before and after, so a refused key, which Checked has already undone,
  // emits no Changed.
  const QString before = text();
  Edited(event);
  if (text() != before) emit Changed(text());
}

// Splits keys into those that insert text and the rest. Cursor keys, Backspace and Delete go
// straight to QLineEdit without a keystroke check; what they leave behind is tested as a whole on
// Tab, a focus change or OK. Paste is named separately because Ctrl+V carries no printable text.
void DialogEdit::Edited(QKeyEvent* event) {
  const bool typed = !isReadOnly() && (Printable(event->text()) || event->matches(QKeySequence::Paste));
  if (!typed) {
    QLineEdit::keyPressEvent(event);
    return;
  }
  Checked([&] {
    const QString characters = upperCase_ ? UpperAsciiLetters(event->text()) : event->text();
    if (characters != event->text()) {
      // QLineEdit inserts the text carried by the event, so a typed "a" is passed on as a copy of
      // the event carrying "A", with the key, modifiers and repeat data unchanged.
      QKeyEvent upper(event->type(), event->key(), event->modifiers(), characters, event->isAutoRepeat(),
                      static_cast<ushort>(event->count()));
      QLineEdit::keyPressEvent(&upper);
    } else {
      QLineEdit::keyPressEvent(event);
    }
  });
}

void DialogEdit::inputMethodEvent(QInputMethodEvent* event) {
  // An event that neither commits nor replaces anything only updates the composition still in
  // progress, so there is no new text to check yet.
  if (isReadOnly() || (event->commitString().isEmpty() && event->replacementLength() == 0)) {
    QLineEdit::inputMethodEvent(event);
    return;
  }
  const QString before = text();
  Checked([&] { QLineEdit::inputMethodEvent(event); });
  if (text() != before) emit Changed(text());
}

void DialogEdit::mouseReleaseEvent(QMouseEvent* event) {
  // On X11 the middle button pastes the selection when it is released, which makes this an edit.
  // The other buttons only move the cursor or select.
  if (isReadOnly() || event->button() != Qt::MiddleButton) {
    QLineEdit::mouseReleaseEvent(event);
    return;
  }
  const QString before = text();
  Checked([&] { QLineEdit::mouseReleaseEvent(event); });
  if (text() != before) emit Changed(text());
}

// The edit is made first and judged afterwards, so typing, pasting and input methods share one set
// of rules without their results having to be predicted. The old text, cursor and selection are
// saved up front because setText loses the latter two.
void DialogEdit::Checked(const std::function<void()>& edit) {
  const QString before = text();
  const int cursor = cursorPosition();
  const int selectionFrom = QLineEdit::selectionStart();
  const int selectionLength = selectedText().size();
  auto restore = [&] {
    setText(before);
    // selectionStart is -1 when nothing is selected; then only the cursor is put back.
    if (selectionFrom >= 0 && selectionLength > 0)
      setSelection(selectionFrom, selectionLength);
    else
      setCursorPosition(cursor);
  };

  edit();
  // An edit that changed nothing skips the checks, so nothing is rewritten and the cursor stays
  // where the edit put it.
  if (text() == before) return;

  // The field holds bytes of the code page; a character without one stays out.
  if (!AllInCodePage(text()) || (typedLimit_ > 0 && text().size() > typedLimit_ && text().size() > before.size())) {
    restore();
    return;
  }
  if (check_ == nullptr) return;
  // The check works on a local copy of the bytes, which is compared with the field afterwards. If
  // the check has altered it, the altered text is what the field shows, and the cursor is put back
  // because setText moves it to the end.
  std::string bytes = Bytes();
  if (!check_->CheckKeystroke(bytes)) {
    restore();
    return;
  }
  const QString shown = FromCp1252(bytes);
  if (shown != text()) {
    const int at = cursorPosition();
    setText(shown);
    setCursorPosition(at);
  }
}

// ---- DialogSeparator ----------------------------------------------------------------

namespace {

// Qt asks the installed factories by class name. Null means "not mine" and lets it go on to the
// others, so every other widget keeps its usual interface.
QAccessibleInterface* MakeSeparatorAccessible(const QString& key, QObject* object) {
  if (key != QLatin1String(DialogSeparator::staticMetaObject.className())) return nullptr;
  auto* separator = qobject_cast<DialogSeparator*>(object);
  return separator != nullptr ? new QAccessibleWidget(separator, QAccessible::Separator) : nullptr;
}

}  // namespace

DialogSeparator::DialogSeparator(QWidget* parent) : QFrame(parent) {
  // The static initialiser runs once per process, so the factory is installed with the first
  // separator and not again for later ones.
  static const bool installed = [] {
    QAccessible::installFactory(&MakeSeparatorAccessible);
    return true;
  }();
  (void)installed;
  setFrameShape(QFrame::HLine);
  setFrameShadow(QFrame::Sunken);
}

// ---- TemplateDialog ---------------------------------------------------------------

TemplateDialog::TemplateDialog(Window* owner, const DialogTemplate& dialog, const DialogData& data)
    : QDialog(dynamic_cast<QWidget*>(owner) != nullptr ? dynamic_cast<QWidget*>(owner)->window() : nullptr),
      owner_(owner) {
  setWindowTitle(FromCp1252(dialog.Caption));
  setModal(true);
  // The style hint and fixed pitch steer Qt to another fixed-width font when the named face is not
  // installed.
  QFont font(FromCp1252(dialog.FontFace));
  font.setStyleHint(QFont::TypeWriter);
  font.setFixedPitch(true);
  if (dialog.FontPoints > 0) font.setPointSize(dialog.FontPoints);
  setFont(font);
  const QFontMetrics metrics(font);
  // The units come from the font, so they must be set before Build places anything. With an
  // average width of 8 and a height of 16, a control at X 10, Y 10 lands at pixel 20, 20. The
  // minimum of 1 keeps odd metrics from collapsing the layout.
  unitX_ = std::max(1, metrics.averageCharWidth());
  unitY_ = std::max(1, metrics.height());
  Build(dialog, data);
  setFixedSize(dialog.Width * unitX_ / 4, dialog.Height * unitY_ / 8);
  if (auto* ownerWidget = dynamic_cast<QWidget*>(owner)) {
    // At its place relative to the window that runs it, but never off the screen.
    QPoint at = ownerWidget->mapToGlobal(QPoint(dialog.X * unitX_ / 4, dialog.Y * unitY_ / 8));
    if (const QScreen* screen = ownerWidget->screen(); screen != nullptr) {
      const QRect room = screen->availableGeometry();
      // QRect::right is the last pixel inside, hence the + 1. On a screen from 0 to 1919, a dialog
      // 400 wide wanted at 1700 is moved to 1520. The outer max comes last, so a dialog wider than
      // the screen keeps its left edge visible.
      at.setX(std::max(room.left(), std::min(at.x(), room.right() + 1 - frameGeometry().width())));
      at.setY(std::max(room.top(), std::min(at.y(), room.bottom() + 1 - frameGeometry().height())));
    }
    move(at);
  }
  connect(qApp, &QApplication::focusChanged, this, &TemplateDialog::FocusMoved);
}

TemplateDialog::~TemplateDialog() {
  // The focus moves while the widgets go; this object must not hear of it.
  disconnect(qApp, &QApplication::focusChanged, this, &TemplateDialog::FocusMoved);
}

// Integer division can give 0 for a thin control; the minimum of 1 keeps it on the screen.
QRect TemplateDialog::Place(const ControlTemplate& c) const {
  return QRect(c.X * unitX_ / 4, c.Y * unitY_ / 8, std::max(1, c.Width * unitX_ / 4),
               std::max(1, c.Height * unitY_ / 8));
}

void TemplateDialog::Build(const DialogTemplate& dialog, const DialogData& data) {
  // The order of the template matters: a label names the next field built, and Qt's Tab order
  // follows the creation of the widgets.
  for (const ControlTemplate& c : dialog.Controls) {
    const auto value = data.Values.find(c.Id);
    const auto checked = data.Checks.find(c.Id);
    // A missing value or check becomes null. The value is read only while the control is built,
    // but an edit field keeps the check's pointer, so the check must outlive the dialog.
    const ControlSource source{c, Place(c), value == data.Values.end() ? nullptr : &value->second,
                               checked == data.Checks.end() ? nullptr : checked->second};
    Control control;
    switch (c.Kind) {
      case ControlKind::Static: control = BuildStatic(source); break;
      case ControlKind::Edit: control = BuildEdit(source); break;
      case ControlKind::SimpleCombo: control = BuildSimpleCombo(source); break;
      case ControlKind::ListBox: control = BuildListBox(source, dialog.Caption); break;
      case ControlKind::Separator: control = BuildSeparator(source); break;
      case ControlKind::Button: control = BuildButton(source); break;
    }
    control.Template = &c;
    if (control.Widget != nullptr && (c.Style & CS_HIDDEN) != 0) control.Widget->hide();
    // Controls with ID_NONE are shown but cannot be looked up. If an id occurs twice, the later
    // control takes its entry.
    if (c.Id != ID_NONE) controls_[c.Id] = control;
  }
  FocusFirstField(dialog);
}

// A label names the field that follows it: it is the field's buddy (its
// mnemonic, if the text has one, goes there) and what a screen reader reads
// as the field's name.
void TemplateDialog::NameByLabel(QWidget* field) {
  // Clearing label_ at the end makes a label serve one field only; a second field after it is not
  // given the same name. Of two labels in a row, the later one counts.
  if (label_ == nullptr) return;
  label_->setBuddy(field);
  field->setAccessibleName(NameOfLabel(label_->text()));
  label_ = nullptr;
}

TemplateDialog::Control TemplateDialog::BuildStatic(const ControlSource& c) {
  label_ = new QLabel(FromCp1252(c.Template.Text), this);
  label_->setGeometry(c.Rect);
  Control control;
  control.Widget = label_;
  return control;
}

TemplateDialog::Control TemplateDialog::BuildEdit(const ControlSource& c) {
  auto* edit = new DialogEdit(this, c.Template, c.Check, this);
  edit->setGeometry(c.Rect);
  if (c.Value != nullptr) edit->SetBytes(c.Value->Text);
  NameByLabel(edit);
  Control control;
  control.Edit = edit;
  control.Widget = edit;
  return control;
}

TemplateDialog::Control TemplateDialog::BuildSimpleCombo(const ControlSource& c) {
  // The edit part is one text line high; the list fills the rest.
  const QRect rect = c.Rect;
  // The edit part takes 12 vertical units plus 4 pixels. With unitY_ at 16 that is 28, so a
  // control 100 high leaves 72 for the list. A control lower than that gives its whole height to
  // the edit part, and the list gets 1 pixel.
  const int editHeight = std::min(rect.height(), 12 * unitY_ / 8 + 4);
  auto* edit = new DialogEdit(this, c.Template, c.Check, this);
  edit->setGeometry(rect.x(), rect.y(), rect.width(), editHeight);
  auto* list = new QListWidget(this);
  list->setGeometry(rect.x(), rect.y() + editHeight, rect.width(), std::max(1, rect.height() - editHeight));
  list->setSelectionMode(QAbstractItemView::SingleSelection);
  // Tab passes the list by; from the keyboard its rows are reached with Up and Down in the edit
  // part.
  list->setFocusPolicy(Qt::ClickFocus);
  // The open list goes by the field's name too.
  if (label_ != nullptr) list->setAccessibleName(NameOfLabel(label_->text()));
  // Has to follow the naming of the list, because it clears label_.
  NameByLabel(edit);
  if (c.Value != nullptr) {
    for (const std::string& line : c.Value->Lines) list->addItem(FromCp1252(line));
    if (c.Value->Selected >= 0 && c.Value->Selected < list->count())
      list->setCurrentRow(c.Value->Selected);
    else
      list->setCurrentRow(-1);
    edit->SetBytes(c.Value->Text);
  }
  // Choosing a line puts it into the edit part; typing highlights the
  // first line that begins with what was typed.
  connect(list, &QListWidget::itemPressed, edit, [edit](QListWidgetItem* item) { edit->setText(item->text()); });
  // Rows also change while the user types in the edit part. The focus test lets only moves made in
  // the list itself overwrite the text.
  connect(list, &QListWidget::currentRowChanged, edit, [edit, list](int row) {
    if (row >= 0 && list->hasFocus()) edit->setText(list->item(row)->text());
  });
  // Changed comes from the user's edits and not from setText, so the handlers that fill the field
  // from the list do not come back here. A text that matches no line gives row -1, which clears
  // the highlight.
  connect(edit, &DialogEdit::Changed, list, [list](const QString& text) {
    const int row = FirstLineStartingWith(list, text);
    const QSignalBlocker quiet(list);
    list->setCurrentRow(row);
    if (row >= 0) list->scrollToItem(list->item(row));
  });
  connect(edit, &DialogEdit::StepRequested, list, [edit, list](int delta) {
    if (list->count() == 0) return;
    // With no current row either key goes to row 0. Otherwise the step stops at the ends: in a
    // list of 5, Down on row 4 stays on 4. The test for an empty list above is needed because
    // clamp requires a lower bound no greater than the upper.
    const int row = std::clamp(list->currentRow() < 0 ? 0 : list->currentRow() + delta, 0, list->count() - 1);
    const QSignalBlocker quiet(list);
    list->setCurrentRow(row);
    edit->setText(list->item(row)->text());
    // With the whole line selected, the next typed character replaces it.
    edit->selectAll();
  });
  Control control;
  control.Edit = edit;
  control.List = list;
  control.Widget = edit;
  return control;
}

TemplateDialog::Control TemplateDialog::BuildListBox(const ControlSource& c, const std::string& caption) {
  auto* list = new QListWidget(this);
  list->setGeometry(c.Rect);
  list->setSelectionMode(QAbstractItemView::SingleSelection);
  if (c.Value != nullptr) {
    for (const std::string& line : c.Value->Lines) list->addItem(FromCp1252(line));
    if (c.Value->Selected >= 0 && c.Value->Selected < list->count()) list->setCurrentRow(c.Value->Selected);
  }
  // A list without a label is the dialog's one list: it goes by the caption.
  list->setAccessibleName(NameOfLabel(FromCp1252(caption)));
  // Replaces the caption just set if a label came before the list; otherwise the caption stays.
  NameByLabel(list);
  Control control;
  control.List = list;
  control.Widget = list;
  return control;
}

TemplateDialog::Control TemplateDialog::BuildSeparator(const ControlSource& c) {
  auto* line = new DialogSeparator(this);
  line->setGeometry(c.Rect);
  Control control;
  control.Widget = line;
  return control;
}

// The OK and Cancel faces: a symbol above the word, in the screen's own font,
// which fits the small buttons better than the dialog's.
TemplateDialog::Control TemplateDialog::BuildButton(const ControlSource& c) {
  auto* button = new QToolButton(this);
  button->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
  button->setFont(QApplication::font());
  // QToolButton takes the focus only by Tab unless told otherwise. FocusMoved and the Enter key
  // both go by which button has the focus, so a click must give it as well.
  button->setFocusPolicy(Qt::StrongFocus);
  if (c.Template.Id == ID_OK) {
    button->setText(FromCp1252(c.Template.Text));
    button->setIcon(style()->standardIcon(QStyle::SP_DialogOkButton));
    connect(button, &QToolButton::clicked, this, &TemplateDialog::accept);
  } else if (c.Template.Id == ID_CANCEL) {
    // The template's text of the Cancel button is not shown.
    button->setText(tr("Cancel"));
    button->setIcon(style()->standardIcon(QStyle::SP_DialogCancelButton));
    connect(button, &QToolButton::clicked, this, &TemplateDialog::reject);
  } else {
    button->setText(FromCp1252(c.Template.Text));
  }
  button->setGeometry(c.Rect);
  Control control;
  control.Widget = button;
  return control;
}

// The focus starts in the first control that takes it.
void TemplateDialog::FocusFirstField(const DialogTemplate& dialog) {
  for (const ControlTemplate& c : dialog.Controls) {
    const auto it = controls_.find(c.Id);
    // isHidden is asked because the dialog is not shown yet, and isVisible would be false for
    // every control.
    if (it == controls_.end() || it->second.Widget == nullptr || it->second.Widget->isHidden()) continue;
    if (c.Kind == ControlKind::Edit || c.Kind == ControlKind::SimpleCombo || c.Kind == ControlKind::ListBox) {
      it->second.Widget->setFocus(Qt::OtherFocusReason);
      break;
    }
  }
}

QWidget* TemplateDialog::ControlWidget(int id) const {
  const auto it = controls_.find(id);
  return it == controls_.end() ? nullptr : it->second.Widget;
}

QListWidget* TemplateDialog::ListOf(int id) const {
  const auto it = controls_.find(id);
  return it == controls_.end() ? nullptr : it->second.List;
}

// A combo box writes both its text and its lines; a plain list leaves Text alone. Labels,
// separators and buttons are skipped. An id that had no entry in data.Values gets one.
void TemplateDialog::TakeValues(DialogData& data) const {
  for (const auto& [id, control] : controls_) {
    if (control.Edit == nullptr && control.List == nullptr) continue;
    ControlValue& value = data.Values[id];
    if (control.Edit != nullptr) value.Text = control.Edit->Bytes();
    if (control.List != nullptr) {
      value.Lines.clear();
      for (int i = 0; i < control.List->count(); ++i) value.Lines.push_back(ToCp1252(control.List->item(i)->text()));
      value.Selected = control.List->currentRow();
    }
  }
}

void TemplateDialog::accept() {
  // The map is sorted by id, so with several invalid fields the one with the lowest id is reported
  // first, wherever it stands in the dialog. Returning early keeps the dialog open.
  for (const auto& [id, control] : controls_) {
    DialogEdit* edit = control.Edit;
    if (edit == nullptr || edit->Check() == nullptr || !edit->isEnabled()) continue;
    if (!edit->Check()->CheckWhole(edit->Bytes())) {
      ReportInvalid(edit);
      return;
    }
  }
  QDialog::accept();
}

void TemplateDialog::keyPressEvent(QKeyEvent* event) {
  const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
  // The Enter key of the numeric pad carries KeypadModifier, which is masked out so that both keys
  // work alike. QDialog's own handling looks for a QPushButton, and the buttons here are
  // QToolButtons.
  if (enter && (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
    // Enter presses the button that has the focus, else OK, the default button.
    if (auto* button = dynamic_cast<QToolButton*>(focusWidget())) {
      button->click();
    } else if (ControlWidget(ID_OK) != nullptr) {
      accept();
    }
    return;
  }
  QDialog::keyPressEvent(event);
}

void TemplateDialog::ReportInvalid(DialogEdit* field) {
  // The field must have a check. The flag is set before the first setFocus, since that call and
  // the message both move the focus and would otherwise lead back here through FocusMoved. The
  // focus is set again afterwards because the message may have taken it.
  if (reporting_) return;
  reporting_ = true;
  field->setFocus(Qt::OtherFocusReason);
  field->Check()->ReportInvalid();
  activateWindow();
  field->setFocus(Qt::OtherFocusReason);
  reporting_ = false;
}

void TemplateDialog::FocusMoved(QWidget* from, QWidget* to) {
  // A null on either side means that the focus came from or went outside the application's
  // widgets, such as on a switch to another program. That does not count as leaving the field.
  if (reporting_ || !isVisible() || from == nullptr || to == nullptr) return;
  auto* field = dynamic_cast<DialogEdit*>(from);
  if (field == nullptr || field->Check() == nullptr || field->window() != this || to->window() != this) return;
  // OK and Cancel do their own checking (OK) or none (Cancel).
  if (to == ControlWidget(ID_OK) || to == ControlWidget(ID_CANCEL)) return;
  if (field->Check()->CheckWhole(field->Bytes())) return;
  // Report once the focus change is over, not in the middle of it.
  QTimer::singleShot(0, this, [this, field] {
    if (!reporting_ && isVisible()) ReportInvalid(field);
  });
}

int RunQtDialog(Window* owner, const DialogTemplate& dialog, DialogData& data) {
  // The inner block destroys the dialog before the owner is activated, so the focus changes of its
  // teardown are over by then. On Cancel data is left as it was.
  int result = QDialog::Rejected;
  {
    TemplateDialog box(owner, dialog, data);
    result = box.exec();
    if (result == QDialog::Accepted) box.TakeValues(data);
  }
  // After a modal dialog no window is active on its own; give the keyboard
  // back to the owner so that its keys work again.
  if (QWidget* widget = dynamic_cast<QWidget*>(owner)) {
    widget->window()->activateWindow();
    widget->setFocus(Qt::OtherFocusReason);
  }
  return result == QDialog::Accepted ? IDOK : IDCANCEL;
}

void InstallDialogs() { SetDialogOperation(&RunQtDialog); }

}  // namespace platform::qt
