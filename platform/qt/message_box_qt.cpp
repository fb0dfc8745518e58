#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QMessageBox>
#include <QPointer>
#include <QWidget>

#include "platform/message_box.h"
#include "platform/qt/cp1252.h"
#include "platform/qt/qt_services.h"
#include "platform/window.h"

namespace platform::qt {
namespace {

QMessageBox::Icon IconFor(unsigned style) {
  switch (style & 0xF0) {
    case MB_ICONHAND: return QMessageBox::Critical;
    case MB_ICONQUESTION: return QMessageBox::Question;
    case MB_ICONINFORMATION: return QMessageBox::Information;
    case 0x30: return QMessageBox::Warning;
    default: return QMessageBox::NoIcon;
  }
}

// A box that may refuse Escape and its close button: a Yes/No box has no
// Cancel for them to stand for, and taking them as No would be a choice the
// user did not make.
class Box final : public QMessageBox {
 public:
  using QMessageBox::QMessageBox;
  void SetButtonsOnly(bool only) { buttonsOnly_ = only; }

 protected:
  void keyPressEvent(QKeyEvent* event) override {
    if (buttonsOnly_ && event->matches(QKeySequence::Cancel)) {
      event->accept();
      return;
    }
    QMessageBox::keyPressEvent(event);
  }
  void closeEvent(QCloseEvent* event) override {
    if (buttonsOnly_) {
      event->ignore();
      return;
    }
    QMessageBox::closeEvent(event);
  }

 private:
  bool buttonsOnly_ = false;
};

int ShowQtMessageBox(Window* owner, const std::string& text, const std::string& caption, unsigned style) {
  QWidget* parent = dynamic_cast<QWidget*>(owner);
  if (parent != nullptr) parent = parent->window();
  if (parent == nullptr) parent = QApplication::activeWindow();

  QString body = FromTextWithPaths(text);
  body.replace(QLatin1Char('\r'), QLatin1Char('\n'));
  // Where the keyboard goes back to once the box is gone.
  QPointer<QWidget> focus = QApplication::focusWidget();
  QPointer<QWidget> back = parent != nullptr ? parent : focus != nullptr ? focus->window() : nullptr;

  Box box(IconFor(style), FromCp1252(caption), body, QMessageBox::NoButton, parent);
  box.setTextFormat(Qt::PlainText);

  struct Choice {
    QMessageBox::StandardButton button;
    int id;
  };
  std::vector<Choice> choices;
  switch (style & 0x0F) {
    case MB_YESNOCANCEL:
      choices = {{QMessageBox::Yes, IDYES}, {QMessageBox::No, IDNO}, {QMessageBox::Cancel, IDCANCEL}};
      break;
    case MB_YESNO: choices = {{QMessageBox::Yes, IDYES}, {QMessageBox::No, IDNO}}; break;
    default: choices = {{QMessageBox::Ok, IDOK}}; break;
  }
  QMessageBox::StandardButtons buttons;
  for (const Choice& c : choices) buttons |= c.button;
  box.setStandardButtons(buttons);
  box.setDefaultButton(choices[(style & MB_DEFBUTTON2) != 0 && choices.size() > 1 ? 1 : 0].button);
  if (choices.size() == 1)
    box.setEscapeButton(choices.front().button);
  else if ((style & 0x0F) == MB_YESNOCANCEL)
    box.setEscapeButton(QMessageBox::Cancel);
  else
    box.SetButtonsOnly(true);

  // A box that comes while the program is busy takes input: the normal pointer.
  const bool busy = QApplication::overrideCursor() != nullptr;
  if (busy) QApplication::setOverrideCursor(Qt::ArrowCursor);
  const int result = box.exec();
  if (busy) QApplication::restoreOverrideCursor();
  // After a modal box no window is active on its own when no window manager
  // sees to it, and the owner's keys would go astray.
  if (back != nullptr && back->isVisible()) {
    back->activateWindow();
    if (focus != nullptr && focus->window() == back) focus->setFocus(Qt::OtherFocusReason);
  }
  for (const Choice& c : choices)
    if (result == c.button) return c.id;
  return (style & 0x0F) == MB_YESNO ? IDNO : IDCANCEL;
}

}  // namespace

void InstallMessageBox() { SetMessageBoxOperation(&ShowQtMessageBox); }

}  // namespace platform::qt
