// The Qt message box: the style's icon and buttons, "\r" shown as line breaks,
// the caption as given, the identifier of the button chosen.

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QLineEdit>
#include <QMessageBox>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>

#include "platform/message_box.h"
#include "platform/qt/cp1252.h"
#include "platform/qt/list_widget.h"
#include "platform/qt/qt_services.h"

namespace {

struct Seen {
  QMessageBox::Icon icon = QMessageBox::NoIcon;
  QString text;
  QString caption;
  QMessageBox::StandardButtons buttons;
};

// Shows a box through the installed operation; when it is up, notes what it
// shows and presses the button `press`.
int ShowAndPress(unsigned style, QMessageBox::StandardButton press, Seen& seen, const std::string& text = "a\rb\r\rc") {
  QTimer::singleShot(0, [&] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    ASSERT_NE(box, nullptr);
    seen = {box->icon(), box->text(), box->windowTitle(), box->standardButtons()};
    box->button(press)->click();
  });
  return platform::MessageBox(nullptr, text, "QORVELW", style);
}

class QtMessageBox : public ::testing::Test {
 protected:
  QtMessageBox() : previous_(platform::SetMessageBoxOperation({})) { platform::qt::InstallMessageBox(); }
  ~QtMessageBox() override { platform::SetMessageBoxOperation(std::move(previous_)); }

 private:
  platform::MessageBoxOperation previous_;
};

TEST_F(QtMessageBox, StylesGiveTheirIconsButtonsAndAnswers) {
  struct Case {
    unsigned style;
    QMessageBox::Icon icon;
    QMessageBox::StandardButtons buttons;
    QMessageBox::StandardButton press;
    int answer;
  } cases[] = {
      {0x10, QMessageBox::Critical, QMessageBox::Ok, QMessageBox::Ok, platform::IDOK},
      {0x40, QMessageBox::Information, QMessageBox::Ok, QMessageBox::Ok, platform::IDOK},
      {0x23, QMessageBox::Question, QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, QMessageBox::Yes,
       platform::IDYES},
      {0x23, QMessageBox::Question, QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, QMessageBox::No,
       platform::IDNO},
      {0x23, QMessageBox::Question, QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, QMessageBox::Cancel,
       platform::IDCANCEL},
      {0x14, QMessageBox::Critical, QMessageBox::Yes | QMessageBox::No, QMessageBox::No, platform::IDNO},
  };
  for (const Case& c : cases) {
    Seen seen;
    EXPECT_EQ(ShowAndPress(c.style, c.press, seen), c.answer) << c.style;
    EXPECT_EQ(seen.icon, c.icon) << c.style;
    EXPECT_EQ(seen.buttons, c.buttons) << c.style;
    EXPECT_EQ(seen.text, "a\nb\n\nc");
    EXPECT_EQ(seen.caption, "QORVELW");
  }
}

// Enter answers the default button: the first one, or No where the style
// makes the second one the default.
TEST_F(QtMessageBox, EnterAnswersTheDefaultButton) {
  struct Case {
    unsigned style;
    int answer;
  } cases[] = {{0x24, platform::IDYES}, {0x24 | platform::MB_DEFBUTTON2, platform::IDNO},
               {0x23 | platform::MB_DEFBUTTON2, platform::IDNO}, {0x40 | platform::MB_DEFBUTTON2, platform::IDOK}};
  for (const Case& c : cases) {
    QTimer::singleShot(0, [&] {
      auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
      ASSERT_NE(box, nullptr);
      QTest::keyClick(box, Qt::Key_Return);
    });
    EXPECT_EQ(platform::MessageBox(nullptr, "Replace it?", "QORVELW", c.style), c.answer) << c.style;
  }
}

// Escape and the window's close button answer what the box's way out is:
// Cancel where there is one, OK on a notice; a Yes/No box has none and waits
// for Yes or No.
TEST_F(QtMessageBox, EscapeAndCloseAnswerOnlyWhereTheBoxHasAWayOut) {
  struct Case {
    unsigned style;
    bool byClose;
    int answer;  // 0: the box is still open
  } cases[] = {
      {0x10, false, platform::IDOK},
      {0x40, true, platform::IDOK},
      {0x23, false, platform::IDCANCEL},
      {0x23, true, platform::IDCANCEL},
      {0x14, false, 0},
      {0x14, true, 0},
  };
  for (const Case& c : cases) {
    bool stillOpen = false;
    QTimer::singleShot(0, [&] {
      auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
      ASSERT_NE(box, nullptr);
      if (c.byClose)
        box->close();
      else
        QTest::keyClick(box, Qt::Key_Escape);
      QApplication::processEvents();
      stillOpen = QApplication::activeModalWidget() == box && box->isVisible();
      if (stillOpen) box->button(QMessageBox::No)->click();
    });
    const int answer = platform::MessageBox(nullptr, "Error code = -1. Continue?", "Application Error", c.style);
    SCOPED_TRACE(testing::Message() << "style " << c.style << (c.byClose ? " closed" : " Escape"));
    if (c.answer == 0) {
      EXPECT_TRUE(stillOpen);
      EXPECT_EQ(answer, platform::IDNO);
    } else {
      EXPECT_FALSE(stillOpen);
      EXPECT_EQ(answer, c.answer);
    }
  }
}

// Nothing makes a window active again after a modal box when no window
// manager does: the box gives the keyboard back to the window that owned it,
// to the widget that had the focus there.
TEST_F(QtMessageBox, TheOwnersWindowAndItsFocusComeBackAfterTheBox) {
  QWidget window;
  auto* list = new platform::qt::ListWidget(nullptr, &window);
  auto* field = new QLineEdit(&window);
  auto* layout = new QVBoxLayout(&window);
  layout->addWidget(list);
  layout->addWidget(field);
  window.resize(300, 200);
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  for (QWidget* focused : {static_cast<QWidget*>(field), static_cast<QWidget*>(list)}) {
    window.activateWindow();
    focused->setFocus();
    QTRY_VERIFY(window.isActiveWindow());
    QTRY_COMPARE(QApplication::focusWidget(), focused);
    QTimer::singleShot(0, [] {
      auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
      ASSERT_NE(box, nullptr);
      box->button(QMessageBox::Ok)->click();
    });
    EXPECT_EQ(platform::MessageBox(list, "Not found", "QORVELW", 0x40), platform::IDOK);
    QApplication::processEvents();
    EXPECT_EQ(QApplication::activeWindow(), &window);
    EXPECT_EQ(QApplication::focusWidget(), focused);
  }
}

TEST_F(QtMessageBox, TextBytesAreShownThroughTheWindowsCodePage) {
  Seen seen;
  ShowAndPress(0x40, QMessageBox::Ok, seen, "caf\xE9 \x80");
  EXPECT_EQ(seen.text, QString::fromUtf8("caf\u00E9 \u20AC"));
}

// Paths are the file system's bytes (UTF-8 here); the rest of a message is
// the code page's. Each line is taken the way it reads.
TEST(TextWithPaths, EachLineIsReadAsUtf8OrThroughTheCodePage) {
  struct Case {
    std::string bytes;
    QString shown;
  } cases[] = {
      {"plain /tmp/a.QRV", QStringLiteral("plain /tmp/a.QRV")},
      {"/tmp/d\xC3\xA4t\xC3\xA4/X.QRV", QString::fromUtf8("/tmp/d\u00E4t\u00E4/X.QRV")},  // a UTF-8 path
      {"M\xC4RZ    TXT A01", QString::fromUtf8("M\u00C4RZ    TXT A01")},                  // code page
      {"Open error\r/tmp/d\xC3\xA4/X.QRV", QString::fromUtf8("Open error\r/tmp/d\u00E4/X.QRV")},
      {"Cannot add\r\"caf\xE9\"\r/h/\xE2\x82\xAC", QString::fromUtf8("Cannot add\r\"caf\u00E9\"\r/h/\u20AC")},
      {"\xC0\x80 overlong", QString::fromUtf8("\u00C0\u20AC overlong")},  // not UTF-8
      {"\xED\xA0\x80", QString::fromUtf8("\u00ED\u00A0\u20AC")},          // a surrogate is not either
      {"cut \xC3", QString::fromUtf8("cut \u00C3")},
  };
  for (const Case& c : cases) EXPECT_EQ(platform::qt::FromTextWithPaths(c.bytes), c.shown) << c.bytes;
}

TEST_F(QtMessageBox, APathLineIsShownAsTheFileSystemNamesIt) {
  Seen seen;
  ShowAndPress(0x10, QMessageBox::Ok, seen, "Open error\r/tmp/d\xC3\xA4/X.QRV");
  EXPECT_EQ(seen.text, QString::fromUtf8("Open error\n/tmp/d\u00E4/X.QRV"));
}

// A box that comes while a file is read or written takes input: it shows the
// normal pointer, and the busy one comes back after it.
TEST_F(QtMessageBox, ABoxWhileBusyShowsTheNormalPointer) {
  QApplication::setOverrideCursor(Qt::WaitCursor);
  Qt::CursorShape during = Qt::WaitCursor;
  QTimer::singleShot(0, [&] {
    during = QApplication::overrideCursor() != nullptr ? QApplication::overrideCursor()->shape() : Qt::ArrowCursor;
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    ASSERT_NE(box, nullptr);
    box->button(QMessageBox::Ok)->click();
  });
  platform::MessageBox(nullptr, "Too many entries", "QORVELW", 0x10);
  EXPECT_EQ(during, Qt::ArrowCursor);
  ASSERT_NE(QApplication::overrideCursor(), nullptr);
  EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
  QApplication::restoreOverrideCursor();
}

}  // namespace
