// The dialogs built from templates, driven for real on the offscreen
// platform: keys typed into the fields, Tab, clicks, OK and Cancel, and what
// the dialog gives back.

#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QInputMethodEvent>
#include <QListWidget>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <memory>
#include <string>

#include "catalog/dialog_resources.h"
#include "platform/dialogs.h"
#include "platform/qt/qt_services.h"
#include "platform/qt/template_dialog.h"
#include "tests/support/inert_window.h"
#include "tests/support/message_box_script.h"

namespace {

using platform::DialogData;
using platform::qt::DialogEdit;
using platform::qt::TemplateDialog;
using testing_support::MessageBoxScript;

// The text is compared as the box call received it, so the line separator is still "\r". Turning
// it into a line break is the Qt box's work, which these tests don't reach.
const char kInvalid[] = "Invalid filename\rNeed \"filename[.ext]\"";

// Each test builds a DialogData keyed by control id, opens a real dialog from the template with
// Open, sends events to the widgets found by id, then looks at the widgets, the boxes recorded in
// `boxes` and the values read back with Taken. The dialog is a local of the test body, so it is
// destroyed before the fixture members that it points to.
class TemplateDialogTest : public ::testing::Test {
 protected:
  // The Add dialog with a map list of three lines.
  std::unique_ptr<TemplateDialog> Open(int id, DialogData data) {
    auto dialog = std::make_unique<TemplateDialog>(nullptr, *catalog::DialogResource(id), data);
    dialog->show();
    dialog->activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(dialog.get()));
    // Keyboard focus needs an active window, and activation may arrive after exposure, so this
    // polls for up to 100 x 10 ms. EXPECT is used rather than ASSERT because ASSERT can't return
    // from a function that gives back a value.
    for (int i = 0; i < 100 && !dialog->isActiveWindow(); ++i) QTest::qWait(10);
    EXPECT_TRUE(dialog->isActiveWindow());
    return dialog;
  }
  // Control 110 is the file name and 111 the map field with its list; a selection of -1 chooses no
  // line. The codes B02 and b03 differ in case on purpose: typing "b0" must find B02 first, which
  // only a match that ignores case does.
  static DialogData AddData(std::string name = "", std::string code = "", int selected = -1) {
    DialogData data;
    data.Values[110].Text = std::move(name);
    data.Values[111].Lines = {"A01 Tax papers", "B02 Boot disks", "b03 lower case"};
    data.Values[111].Text = std::move(code);
    data.Values[111].Selected = selected;
    return data;
  }
  // Stores the address of the fixture's `check`, not a copy, so the data and any dialog opened
  // with it must not outlive the test.
  DialogData WithCheck(DialogData data, int field) {
    data.Checks[field] = &check;
    return data;
  }
  // Gives null when the control is not a DialogEdit. For the map field this is the edit part; its
  // list comes from ListOf with the same id.
  static DialogEdit* Edit(TemplateDialog& d, int id) { return dynamic_cast<DialogEdit*>(d.ControlWidget(id)); }
  // Sends one key click per character. toLatin1 turns characters outside Latin-1 into 0, so other
  // text has to go in through an input method event, as a later test does.
  static void Type(QWidget* w, const QString& text) {
    for (QChar c : text) QTest::keyClick(w, c.toLatin1());
  }
  static DialogData Taken(const TemplateDialog& d) {
    DialogData out;
    d.TakeValues(out);
    return out;
  }

  catalog::FileNameCheck check;
  MessageBoxScript boxes;
};

TEST_F(TemplateDialogTest, FileNameFieldTakesOnlyAllowedCharactersInUpperCase) {
  auto d = Open(110, WithCheck(AddData(), 110));
  DialogEdit* field = Edit(*d, 110);
  ASSERT_NE(field, nullptr);
  EXPECT_TRUE(field->hasFocus());
  Type(field, "readme.txt");
  EXPECT_EQ(field->text(), "README.TXT");
  // None of these gets in, wherever the caret is.
  Type(field, " *?/\\:+,;=[]|<>\"");
  // With the caret inside the text, a refused key must change neither the text nor the caret
  // position.
  field->setCursorPosition(2);
  Type(field, "* ");
  EXPECT_EQ(field->text(), "README.TXT");
  EXPECT_EQ(field->cursorPosition(), 2);
  // A refused key keeps the selection it replaced.
  field->setSelection(0, 6);
  Type(field, "*");
  EXPECT_EQ(field->selectedText(), "README");
  // At most 12 characters.
  field->clear();
  // Thirteen characters are typed: 8 + 1 + 3 fill the field, and the last X is dropped without a
  // box.
  Type(field, "ABCDEFGH.TXTX");
  EXPECT_EQ(field->text(), "ABCDEFGH.TXT");
  EXPECT_TRUE(boxes.Shown().empty());
}

// Text that comes in other than by a plain key press, from an input method
// (a dead key or compose sequence, for one) or pasted with the middle button,
// gets the same check as a typed character.
TEST_F(TemplateDialogTest, InputMethodTextIsCheckedLikeTyping) {
  auto d = Open(110, WithCheck(AddData(), 110));
  DialogEdit* field = Edit(*d, 110);
  DialogEdit* code = Edit(*d, 111);
  // sendEvent delivers the commit before it returns, so the text can be checked on the next line
  // without waiting.
  auto commit = [](QWidget* w, const QString& text) {
    QInputMethodEvent event(QString(), {});
    event.setCommitString(text);
    QApplication::sendEvent(w, &event);
  };
  commit(field, "readme");
  EXPECT_EQ(field->text(), "README");
  // The accented letter is refused here although the code page has it: a file name allows less
  // than the map code does.
  for (const QString& refused : {QString(QChar(0x00E9)), QString("*"), QString(" "), QString(QChar(0x30A2))}) {
    commit(field, refused);
    EXPECT_EQ(field->text(), "README") << refused.toStdString();
  }
  // The map code: characters of the code page only, at most three.
  code->setFocus();
  commit(code, "b0");
  EXPECT_EQ(code->text(), "b0");
  // Row 1 is "B02 Boot disks", the first of the two lines that match "b0".
  EXPECT_EQ(d->ListOf(111)->currentRow(), 1);
  commit(code, QString(QChar(0x30A2)));
  EXPECT_EQ(code->text(), "b0");
  commit(code, "3");
  commit(code, "x");
  EXPECT_EQ(code->text(), "b03");
  EXPECT_TRUE(boxes.Shown().empty());
}

TEST_F(TemplateDialogTest, MiddleButtonPasteIsCheckedLikeTyping) {
  QClipboard* clipboard = QGuiApplication::clipboard();
  if (!clipboard->supportsSelection()) GTEST_SKIP() << "this platform has no selection to paste";
  auto d = Open(110, WithCheck(AddData(), 110));
  DialogEdit* field = Edit(*d, 110);
  DialogEdit* code = Edit(*d, 111);
  Type(field, "ok");
  clipboard->setText("a b*", QClipboard::Selection);
  // The click lands near the right edge, past the short text, so the paste goes in at the end:
  // "OK" and ".txt" give "OK.TXT".
  QTest::mouseClick(field, Qt::MiddleButton, {}, QPoint(field->width() - 4, field->height() / 2));
  // A paste with a refused character is refused whole; the letters a and b in "a b*" don't get in
  // either.
  EXPECT_EQ(field->text(), "OK");
  clipboard->setText(".txt", QClipboard::Selection);
  QTest::mouseClick(field, Qt::MiddleButton, {}, QPoint(field->width() - 4, field->height() / 2));
  EXPECT_EQ(field->text(), "OK.TXT");
  clipboard->setText("A01 Tax papers", QClipboard::Selection);
  QTest::mouseClick(code, Qt::MiddleButton, {}, QPoint(code->width() - 4, code->height() / 2));
  // Text over three characters is not cut to "A01"; nothing is pasted.
  EXPECT_EQ(code->text(), "");
  EXPECT_TRUE(boxes.Shown().empty());
}

TEST_F(TemplateDialogTest, TabFromAnInvalidNameReportsAndStays) {
  auto d = Open(110, WithCheck(AddData(), 110));
  DialogEdit* field = Edit(*d, 110);
  Type(field, "abcdefghi");  // nine characters: a name has at most eight
  QTest::keyClick(field, Qt::Key_Tab);
  ASSERT_EQ(boxes.Shown().size(), 1u);
  EXPECT_EQ(boxes.Shown()[0].text, kInvalid);
  EXPECT_EQ(boxes.Shown()[0].owner, nullptr);
  EXPECT_TRUE(field->hasFocus());

  // setText replaces the bad name without key events. The next Tab moves on, and the box count
  // stays at 1.
  field->setText("ABC");
  QTest::keyClick(field, Qt::Key_Tab);
  EXPECT_EQ(boxes.Shown().size(), 1u);
  EXPECT_FALSE(field->hasFocus());
}

TEST_F(TemplateDialogTest, LeavingAnInvalidNameForTheMapFieldReportsAndComesBack) {
  auto d = Open(110, WithCheck(AddData(), 110));
  DialogEdit* field = Edit(*d, 110);
  Type(field, ".TXT");  // no name
  QTest::mouseClick(d->ControlWidget(111), Qt::LeftButton);
  // The report and the return of focus may come after the click has been handled, so both are
  // polled while events run.
  QTRY_COMPARE(boxes.Shown().size(), 1u);
  EXPECT_EQ(boxes.Shown()[0].text, kInvalid);
  QTRY_VERIFY(field->hasFocus());

  // Cancel closes without a check.
  static_cast<QToolButton*>(d->ControlWidget(platform::ID_CANCEL))->click();
  EXPECT_EQ(d->result(), QDialog::Rejected);
  // Gives a check that is still queued time to run; the name is still invalid, so it would show up
  // as a second box.
  QTest::qWait(20);
  EXPECT_EQ(boxes.Shown().size(), 1u);
}

TEST_F(TemplateDialogTest, OkNeedsAValidName) {
  auto d = Open(140, WithCheck(DialogData{}, 141));
  DialogEdit* field = Edit(*d, 141);
  QTest::keyClick(field, Qt::Key_Return);  // empty
  ASSERT_EQ(boxes.Shown().size(), 1u);
  // result() is 0, the same as Rejected, until the dialog is accepted, so visibility is what shows
  // that OK was refused.
  EXPECT_TRUE(d->isVisible());
  EXPECT_TRUE(field->hasFocus());
  // A trailing dot with no extension is valid, and the dot is kept in the value returned.
  Type(field, "readme.");
  QTest::keyClick(field, Qt::Key_Return);
  EXPECT_EQ(boxes.Shown().size(), 1u);
  EXPECT_EQ(d->result(), QDialog::Accepted);
  EXPECT_EQ(Taken(*d).Values[141].Text, "README.");
}

TEST_F(TemplateDialogTest, MapComboBoxShowsTheListAndTakesAChosenLine) {
  auto d = Open(110, WithCheck(AddData("README.TXT", "B02", 1), 110));
  QListWidget* list = d->ListOf(111);
  DialogEdit* edit = Edit(*d, 111);
  ASSERT_NE(list, nullptr);
  ASSERT_NE(edit, nullptr);
  EXPECT_EQ(list->count(), 3);
  EXPECT_EQ(list->currentRow(), 1);
  EXPECT_EQ(edit->text(), "B02");

  // A line clicked goes into the edit part, whole.
  QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(0)).center());
  EXPECT_EQ(edit->text(), "A01 Tax papers");
  // Typing adds nothing to a longer text, and at most three characters go in.
  edit->setFocus();
  // Moves the caret to the end with nothing selected; with a selection, the x would replace text
  // instead of adding to it.
  edit->end(false);
  Type(edit, "x");
  EXPECT_EQ(edit->text(), "A01 Tax papers");
  edit->clear();
  EXPECT_EQ(edit->text(), "");
  Type(edit, "b");
  EXPECT_EQ(edit->text(), "b");
  Type(edit, "0");
  EXPECT_EQ(list->currentRow(), 1);  // the first line that begins with it, case aside
  Type(edit, "3x");
  EXPECT_EQ(edit->text(), "b03");
  EXPECT_EQ(list->currentRow(), 2);
  // Up and Down step through the list.
  QTest::keyClick(edit, Qt::Key_Up);
  EXPECT_EQ(edit->text(), "B02 Boot disks");

  QTest::keyClick(edit, Qt::Key_Return);
  EXPECT_EQ(d->result(), QDialog::Accepted);
  const DialogData out = Taken(*d);
  // The whole line comes back, not just its code; the caller gets the text as the edit part shows
  // it.
  EXPECT_EQ(out.Values.at(111).Text, "B02 Boot disks");
  EXPECT_EQ(out.Values.at(110).Text, "README.TXT");
}

// An upper-case field shows its text in upper case, also the text it opens
// with (an entry read from a file in lower case); a field without the style
// shows it as it is.
TEST_F(TemplateDialogTest, UpperCaseFieldsShowTheTextTheyOpenWithInUpperCase) {
  DialogData del;
  del.Values[130].Text = "config.sys";
  del.Values[131].Text = "a01";
  auto d = Open(130, del);
  EXPECT_EQ(Edit(*d, 130)->text(), "CONFIG.SYS");
  EXPECT_EQ(Edit(*d, 131)->text(), "A01");
  // Closes the first dialog before the second opens, so that the two don't compete to be the
  // active window.
  d.reset();
  DialogData change;
  change.Values[120].Text = "config.sys";
  change.Values[121].Lines = {"A01 Tax papers"};
  change.Values[121].Text = "a01";
  auto c = Open(120, WithCheck(change, 120));
  DialogEdit* field = Edit(*c, 120);
  EXPECT_EQ(field->text(), "CONFIG.SYS");
  EXPECT_EQ(Edit(*c, 121)->text(), "a01");
  // The value handed back is the upper-case text, not the "config.sys" that was passed in.
  EXPECT_EQ(Taken(*c).Values.at(120).Text, "CONFIG.SYS");
}

TEST_F(TemplateDialogTest, DeleteDialogFieldsCannotBeEdited) {
  DialogData data;
  data.Values[130].Text = "README.TXT";
  data.Values[131].Text = "A01";
  auto d = Open(130, data);
  DialogEdit* field = Edit(*d, 130);
  field->setFocus();
  Type(field, "x");
  QTest::keyClick(field, Qt::Key_Backspace);
  EXPECT_EQ(field->text(), "README.TXT");
  EXPECT_EQ(Edit(*d, 131)->text(), "A01");
}

TEST_F(TemplateDialogTest, MapListSelectsTheLineGivenAndReturnsTheOneChosen) {
  DialogData data;
  data.Values[190].Lines = {"A01 Tax papers", "B02 Boot disks"};
  data.Values[190].Selected = 0;
  auto d = Open(190, data);
  QListWidget* list = d->ListOf(190);
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(list->currentRow(), 0);
  // The template still has a Cancel control here, so it can be looked up, but it is hidden.
  EXPECT_TRUE(d->ControlWidget(platform::ID_CANCEL)->isHidden());
  QTest::keyClick(list, Qt::Key_Down);
  QTest::keyClick(list, Qt::Key_Return);
  EXPECT_EQ(d->result(), QDialog::Accepted);
  EXPECT_EQ(Taken(*d).Values.at(190).Selected, 1);
}

// The window that runs the dialog.
class Owner : public QWidget, public testing_support::InertWindow {
 public:
  int ClientWidth() const override { return width(); }
  int ClientHeight() const override { return height(); }
};

TEST_F(TemplateDialogTest, OpensAtItsPlaceBesideItsOwnerButNeverOffTheScreen) {
  Owner owner;
  owner.setGeometry(100, 100, 300, 200);
  owner.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&owner));
  {
    TemplateDialog d(&owner, *catalog::DialogResource(110), AddData());
    // The dialog is offset from the owner's client corner by 36/176 of its own width and 36/123 of
    // its height: at 352 x 246 that is 72 across and 72 down. The checks below allow 2 pixels for
    // rounding.
    const QPoint expected = owner.mapToGlobal(QPoint(36 * d.width() / 176, 36 * d.height() / 123));
    EXPECT_NEAR(d.pos().x(), expected.x(), 2);
    EXPECT_NEAR(d.pos().y(), expected.y(), 2);
  }
  const QRect room = owner.screen()->availableGeometry();
  // Leaves about 60 pixels to the right of and below the owner's corner, so the usual offset would
  // run off the screen and the whole frame has to be moved back in.
  owner.move(room.right() - 60, room.bottom() - 60);
  TemplateDialog d(&owner, *catalog::DialogResource(110), AddData());
  EXPECT_TRUE(room.contains(d.frameGeometry())) << d.frameGeometry().x() << "," << d.frameGeometry().y();
}

// The runner: modal, the values written back on OK only.
TEST_F(TemplateDialogTest, RunnerWritesBackOnlyOnOk) {
  platform::qt::InstallDialogs();
  for (const bool ok : {true, false}) {
    DialogData data = WithCheck(AddData(), 110);
    // RunDialog doesn't return until the dialog closes, so the keys are queued beforehand and run
    // inside the dialog's own event loop.
    QTimer::singleShot(0, [ok] {
      QWidget* modal = QApplication::activeModalWidget();
      ASSERT_NE(modal, nullptr);
      auto* dialog = static_cast<TemplateDialog*>(modal);
      dialog->activateWindow();
      auto* field = dynamic_cast<DialogEdit*>(dialog->ControlWidget(110));
      for (char c : std::string("new.txt")) QTest::keyClick(field, c);
      if (ok)
        QTest::keyClick(field, Qt::Key_Return);
      else
        QTest::keyClick(field, Qt::Key_Escape);
    });
    const int result = platform::RunDialog(nullptr, *catalog::DialogResource(110), data);
    EXPECT_EQ(result, ok ? platform::IDOK : platform::IDCANCEL);
    // On Escape the typed name is dropped and the caller's Text is still the empty string it
    // started with.
    EXPECT_EQ(data.Values[110].Text, ok ? "NEW.TXT" : "");
  }
  // Takes the installed operation out again, so it doesn't stay in place for tests that run later
  // in the same process.
  platform::SetDialogOperation({});
}

}  // namespace
