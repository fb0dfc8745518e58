// The busy indicator on Qt, offscreen: the wait cursor for each operation,
// the progress window of a long read, what it shows, and what it lets through
// while it shows.

#include <gtest/gtest.h>

#include <QApplication>
#include <QCloseEvent>
#include <QCursor>
#include <QProgressDialog>
#include <QPushButton>
#include <QTest>
#include <QWidget>
#include <chrono>
#include <string>

#include "platform/qt/busy_indicator_qt.h"

namespace {

using Kind = platform::BusyIndicator::Kind;
using platform::qt::QtBusyIndicator;
using namespace std::chrono_literals;

Qt::CursorShape Pointer() {
  const QCursor* cursor = QApplication::overrideCursor();
  return cursor == nullptr ? Qt::ArrowCursor : cursor->shape();
}

class Painted : public QWidget {
 public:
  int paints = 0;

 protected:
  void paintEvent(QPaintEvent*) override { ++paints; }
};

TEST(QtBusyIndicator, EveryOperationShowsTheWaitCursorUntilItEnds) {
  QtBusyIndicator busy(0ms);
  busy.Begin(Kind::Quick, "/nowhere/QORVELW.SET");
  EXPECT_EQ(Pointer(), Qt::WaitCursor);
  busy.Begin(Kind::Reading, "/nowhere/A.QRV");
  busy.End();
  EXPECT_EQ(Pointer(), Qt::WaitCursor) << "the outer operation still runs";
  busy.Progress(100000);
  EXPECT_EQ(busy.ProgressWindow(), nullptr) << "a quick operation shows no window";
  busy.End();
  EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

TEST(QtBusyIndicator, ALongReadShowsBytesReadOfTheFileSize) {
  struct Case {
    const char* what;
    std::string path;
    long long size;  // as the opened file tells it
    long long bytes;
    int maximum;
    int value;
    QString shown;
  } cases[] = {
      {"known size", "/c/BIG.QRV", 200 * 1024, 50 * 1024, 1000, 250, "50 KB of 200 KB"},
      {"grew past its size", "/c/BIG.QRV", 200 * 1024, 300 * 1024, 0, -1, "300 KB read"},
      {"no size to tell", "/proc/self/status", 0, 3 * 1024 * 1024 + 1024 * 1024 / 2, 0, -1, "3.5 MB read"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    QtBusyIndicator busy(0ms);
    busy.Begin(Kind::Reading, c.path);
    busy.Expect(c.size);
    busy.Progress(c.bytes);
    QProgressDialog* window = busy.ProgressWindow();
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(window->maximum(), c.maximum);
    if (c.value >= 0) {
      EXPECT_EQ(window->value(), c.value);
    }
    EXPECT_TRUE(window->labelText().contains(QString::fromStdString(c.path))) << window->labelText().toStdString();
    EXPECT_TRUE(window->labelText().contains(c.shown)) << window->labelText().toStdString();
    busy.End();
    EXPECT_EQ(busy.ProgressWindow(), nullptr);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
  }
}

TEST(QtBusyIndicator, AShortReadShowsNoWindow) {
  QtBusyIndicator busy(1h);
  busy.Begin(Kind::Reading, "/proc/self/status");
  busy.Progress(1 << 20);
  EXPECT_EQ(busy.ProgressWindow(), nullptr);
  busy.End();
}

// While the window shows, the program's windows are painted, but a request to
// close one waits for nobody: it is dropped, since the read runs inside a
// command of that very window.
TEST(QtBusyIndicator, WhileItShowsWindowsPaintButDoNotClose) {
  Painted window;
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  QtBusyIndicator busy(0ms);
  busy.Begin(Kind::Reading, "/proc/self/status");
  busy.Progress(1);
  ASSERT_NE(busy.ProgressWindow(), nullptr);
  const int paints = window.paints;
  window.update();
  // As the window system asks it: through the window of the widget.
  QCoreApplication::postEvent(window.windowHandle(), new QCloseEvent);
  QTest::qSleep(60);
  busy.Progress(2);
  EXPECT_GT(window.paints, paints);
  EXPECT_TRUE(window.isVisible());
  busy.End();
  window.close();
  EXPECT_FALSE(window.isVisible()) << "closing works again after the read";
}

// Cancel, Escape and closing the progress window each ask the read to stop;
// until then, and for the next operation, nothing is cancelled.
TEST(QtBusyIndicator, CancelEscapeOrClosingTheProgressWindowStopTheRead) {
  enum class Way { Button, Escape, Close };
  for (const Way way : {Way::Button, Way::Escape, Way::Close}) {
    SCOPED_TRACE(static_cast<int>(way));
    QtBusyIndicator busy(0ms);
    busy.Begin(Kind::Reading, "/proc/self/pagemap");
    busy.Progress(1);
    QProgressDialog* window = busy.ProgressWindow();
    ASSERT_NE(window, nullptr);
    EXPECT_FALSE(busy.Cancelled());
    switch (way) {
      case Way::Button: {
        auto* cancel = window->findChild<QPushButton*>();
        ASSERT_NE(cancel, nullptr);
        EXPECT_EQ(cancel->text(), "Cancel");
        cancel->click();
        break;
      }
      case Way::Escape: QTest::keyClick(window, Qt::Key_Escape); break;
      case Way::Close: QCoreApplication::postEvent(window->windowHandle(), new QCloseEvent); break;
    }
    QTest::qSleep(60);  // past the pause between two repaints, when events are taken
    busy.Progress(2);
    EXPECT_TRUE(busy.Cancelled());
    busy.End();
    busy.Begin(Kind::Reading, "/proc/self/pagemap");
    EXPECT_FALSE(busy.Cancelled()) << "a new read is not cancelled";
    busy.End();
  }
}

}  // namespace
