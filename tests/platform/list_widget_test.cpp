// The Qt window of a list view, offscreen: what the paint leaves on the
// screen, and how keys, mouse and scroll bars reach the view.

#include "platform/qt/list_widget.h"

#include <gtest/gtest.h>

#include <cstring>

#include <QApplication>
#include <QBackingStore>
#include <QContextMenuEvent>
#include <QMenu>
#include <QTimer>
#include <QFontInfo>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QTest>
#include <QWheelEvent>

#include "listview/collection_list_view.h"
#include "platform/qt/font_matching.h"
#include "platform/qt/painter_device_context.h"
#include "tests/support/fixed_lines.h"

namespace listview_test {
namespace {

using platform::qt::ListWidget;

using Lines = testing_support::FixedLines;

// A bar shows when the user can see it: a widget shown inside the list.
bool Shows(const QScrollBar* bar) {
  const QWidget* list = bar->parentWidget();
  return bar->isVisible() && list != nullptr && list->rect().intersects(bar->geometry());
}
bool Shows(const ListWidget* list, platform::ScrollBar bar) { return Shows(list->ScrollBarWidget(bar)); }

class ChoosingView : public listview::CollectionListView {
 public:
  ChoosingView() : CollectionListView(listview::ParentKind::MdiClient, "list", nullptr) {
    GetFont().LogFont.lfHeight = 15;
  }
  void RowChosen(std::int16_t row) override { chosen.push_back(row); }
  std::vector<std::int16_t> chosen;
};

// Keys the list does not process travel on to its parent.
class KeyRecorder : public QWidget {
 public:
  std::vector<int> keys;

 protected:
  void keyPressEvent(QKeyEvent* event) override {
    if (event->key() != Qt::Key_Control) keys.push_back(event->key());
  }
};

class ListWidgetTest : public ::testing::Test {
 protected:
  // Wide enough that the horizontal bar stays hidden (more than 255 columns).
  ListWidgetTest() : list(new ListWidget(&view, &parent)) {
    view.SetHost(list);
    parent.resize(2400, 200);
    list->resize(2400, 200);
    parent.show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&parent));
  }
  ~ListWidgetTest() override {
    view.SetHost(nullptr);
    list->SetEvents(nullptr);
  }

  void Show(int count, const std::string& text) {
    view.ReplaceCollection(std::make_unique<Lines>(count, text));
    view.Refresh();
  }
  // Lets the widget paint (and lay itself out again, when a bar came or went).
  QImage Screen() {
    QApplication::processEvents();
    QApplication::processEvents();
    return list->grab().toImage().convertToFormat(QImage::Format_RGB32);
  }
  int Cell() const { return view.GetFont().CharHeight(); }
  // True when every pixel of the band of row `row` from x fromX up to toX has colour c.
  bool RowIs(const QImage& image, int row, int fromX, QColor c, int toX) const {
    for (int y = row * Cell(); y < (row + 1) * Cell(); ++y)
      for (int x = fromX; x < toX; ++x)
        if (image.pixelColor(x, y) != c) return false;
    return true;
  }
  QColor Base() const { return list->palette().color(QPalette::Base); }
  QColor Text() const { return list->palette().color(QPalette::Text); }

  ChoosingView view;
  KeyRecorder parent;
  ListWidget* list;
};

TEST_F(ListWidgetTest, TheFontIsCourierMatchedToAnInstalledMonospaceAndMeasured) {
  Show(3, "AB");
  Screen();
  const QFont font = platform::qt::MatchFont(view.GetFont().LogFont);
  EXPECT_TRUE(QFontInfo(font).fixedPitch());
  EXPECT_EQ(view.GetFont().CharHeight(), 15);  // the record's height is the cell's
  const QFontMetrics metrics(font);
  EXPECT_EQ(view.GetFont().CharWidth(), metrics.horizontalAdvance(QStringLiteral("0")));
  EXPECT_EQ(view.GetFont().CharHeight(), metrics.height());
  EXPECT_GT(view.GetVisibleRows(), 0);
  EXPECT_EQ(view.GetVisibleRows(), (list->ClientHeight() + 1) / Cell() - 1);
}

TEST_F(ListWidgetTest, TheCurrentRowIsInvertedAcrossTheWholeWindow) {
  parent.resize(400, 200);
  list->resize(400, 200);
  Show(3, "AB");
  const QImage screen = Screen();
  ASSERT_TRUE(Shows(list, platform::SB_HORZ));
  const int blankFrom = 3 * view.GetFont().CharWidth();
  EXPECT_TRUE(RowIs(screen, 0, blankFrom, Text(), list->ClientWidth()));
  EXPECT_TRUE(RowIs(screen, 1, blankFrom, Base(), list->ClientWidth()));
}

TEST_F(ListWidgetTest, RowsBelowTheLastAreRepaintedBlank) {
  Show(10, std::string(300, 'X'));
  const QImage before = Screen();
  ASSERT_TRUE(Shows(list, platform::SB_VERT));
  const int rowWidth = 255 * view.GetFont().CharWidth();  // the view draws no more of a row
  ASSERT_FALSE(RowIs(before, 5, 0, Base(), rowWidth));    // the X of row 5 are on the screen

  Show(3, "AB");  // without erasing
  const QImage after = Screen();
  EXPECT_TRUE(RowIs(after, 0, 3 * view.GetFont().CharWidth(), Text(), rowWidth));
  for (int row = 3; row <= view.GetVisibleRows(); ++row) EXPECT_TRUE(RowIs(after, row, 0, Base(), rowWidth)) << row;
}

TEST_F(ListWidgetTest, AnEmptyListLeavesTheOldPixelsUntilAnErase) {
  Show(1, "AB");
  const QImage one = Screen();
  const int rowWidth = 255 * view.GetFont().CharWidth();
  ASSERT_TRUE(RowIs(one, 0, 3 * view.GetFont().CharWidth(), Text(), rowWidth));
  ASSERT_FALSE(Shows(list, platform::SB_VERT));

  view.ReplaceCollection(nullptr);
  list->Invalidate(false);
  const QImage empty = Screen();
  const QRect client(0, 0, list->ClientWidth(), list->ClientHeight());
  EXPECT_EQ(empty.copy(client), one.copy(client));

  list->Invalidate(true);
  const QImage erased = Screen();
  EXPECT_TRUE(RowIs(erased, 0, 0, Base(), list->ClientWidth()));
}

TEST_F(ListWidgetTest, KeysReachTheViewAndUnprocessedOnesTravelToTheParent) {
  Show(40, "line");
  Screen();
  list->setFocus();
  QTest::keyClick(list, Qt::Key_Down);
  EXPECT_EQ(view.GetCurrentRow(), 1);
  QTest::keyClick(list, Qt::Key_End, Qt::ControlModifier);
  EXPECT_EQ(view.GetCurrentRow(), view.GetTopRow() + view.GetVisibleRows());
  QTest::keyClick(list, Qt::Key_PageDown, Qt::ControlModifier);
  EXPECT_EQ(view.GetCurrentRow(), 39);
  QTest::keyClick(list, Qt::Key_Return);
  EXPECT_EQ(view.chosen, (std::vector<std::int16_t>{39}));
  EXPECT_TRUE(parent.keys.empty());

  QTest::keyClick(list, Qt::Key_F5);
  QTest::keyClick(list, Qt::Key_Up, Qt::ControlModifier);
  EXPECT_EQ(parent.keys, (std::vector<int>{Qt::Key_F5, Qt::Key_Up}));
  EXPECT_EQ(view.GetCurrentRow(), 39);
}

void SendMouse(QWidget* w, QEvent::Type type, int y, Qt::MouseButtons held) {
  const QPointF at(20, y);
  QMouseEvent event(type, at, w->mapToGlobal(at), type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton, held,
                    Qt::NoModifier);
  QApplication::sendEvent(w, &event);
}

TEST_F(ListWidgetTest, ADragOutsideTheWindowSelectsTheTopOrBottomRowAndADoubleClickChooses) {
  Show(40, "line");
  Screen();
  const int bottom = view.GetTopRow() + view.GetVisibleRows();
  SendMouse(list, QEvent::MouseButtonPress, 2 * Cell() + 1, Qt::LeftButton);
  EXPECT_EQ(view.GetCurrentRow(), 2);
  EXPECT_TRUE(view.IsCaptured());
  SendMouse(list, QEvent::MouseMove, 5000, Qt::LeftButton);
  EXPECT_EQ(view.GetCurrentRow(), bottom);
  SendMouse(list, QEvent::MouseMove, -30, Qt::LeftButton);
  EXPECT_EQ(view.GetCurrentRow(), 0);
  SendMouse(list, QEvent::MouseButtonRelease, -30, Qt::NoButton);
  EXPECT_FALSE(view.IsCaptured());

  // The order in which Qt delivers a double-click.
  const int y = 4 * Cell() + 2;
  SendMouse(list, QEvent::MouseButtonPress, y, Qt::LeftButton);
  SendMouse(list, QEvent::MouseButtonRelease, y, Qt::NoButton);
  SendMouse(list, QEvent::MouseButtonDblClick, y, Qt::LeftButton);
  SendMouse(list, QEvent::MouseButtonRelease, y, Qt::NoButton);
  EXPECT_EQ(view.chosen, (std::vector<std::int16_t>{4}));
  EXPECT_FALSE(view.IsCaptured());
}

TEST_F(ListWidgetTest, ScrollBarStepsMoveTheRowAndTheThumbFollowsAtThePaint) {
  Show(40, "line");
  Screen();
  QScrollBar* bar = list->ScrollBarWidget(platform::SB_VERT);
  ASSERT_TRUE(Shows(bar));
  EXPECT_EQ(bar->maximum(), 39);

  bar->triggerAction(QAbstractSlider::SliderSingleStepAdd);
  EXPECT_EQ(view.GetCurrentRow(), 1);
  bar->triggerAction(QAbstractSlider::SliderToMaximum);
  EXPECT_EQ(view.GetCurrentRow(), 39);
  Screen();
  EXPECT_EQ(bar->value(), 39);

  // Dragging the thumb moves nothing until it is released.
  bar->setSliderDown(true);
  bar->setSliderPosition(6);
  EXPECT_EQ(view.GetCurrentRow(), 39);
  bar->setSliderDown(false);
  EXPECT_EQ(view.GetCurrentRow(), 6);
  Screen();
  EXPECT_EQ(bar->value(), 6);
  EXPECT_EQ(view.GetCurrentRow(), 6);  // setting the thumb does not come back as an action
}

// The bar's own context menu: "Scroll here" sets the thumb without an action
// of its own; the view hears it as a released thumb, and the menu's other
// entries as the scroll codes they stand for.
TEST_F(ListWidgetTest, TheBarsContextMenuScrollsThroughTheView) {
  Show(100, "line");
  Screen();
  QScrollBar* bar = list->ScrollBarWidget(platform::SB_VERT);
  ASSERT_TRUE(Shows(bar));
  auto choose = [bar](int entry, QPoint at) {
    QTimer::singleShot(0, [entry] {
      auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
      if (menu == nullptr) return;
      QList<QAction*> items;
      for (QAction* a : menu->actions())
        if (!a->isSeparator()) items.push_back(a);
      menu->setActiveAction(items.at(entry));
      QTest::keyClick(menu, Qt::Key_Return);
    });
    QContextMenuEvent event(QContextMenuEvent::Mouse, at, bar->mapToGlobal(at));
    QApplication::sendEvent(bar, &event);
    QApplication::processEvents();
  };
  choose(0, QPoint(bar->width() / 2, bar->height() * 3 / 4));  // Scroll here
  const int here = view.GetCurrentRow();
  EXPECT_GT(here, 50);
  Screen();
  EXPECT_EQ(bar->value(), here);
  choose(1, QPoint(bar->width() / 2, bar->height() / 2));  // Top
  EXPECT_EQ(view.GetCurrentRow(), 0);
  Screen();
  EXPECT_EQ(bar->value(), 0);
}

// The bar's state as its style reads it.
QStyleOptionSlider OptionOf(QScrollBar* bar) {
  QStyleOptionSlider option;
  option.initFrom(bar);
  option.subControls = QStyle::SC_All;
  option.orientation = bar->orientation();
  if (bar->orientation() == Qt::Horizontal) option.state |= QStyle::State_Horizontal;
  option.minimum = bar->minimum();
  option.maximum = bar->maximum();
  option.sliderPosition = bar->sliderPosition();
  option.sliderValue = bar->value();
  option.singleStep = bar->singleStep();
  option.pageStep = bar->pageStep();
  return option;
}

// Where the pointer lies on a bar, as the bar's own style sees it.
QStyle::SubControl PartOfBarAt(QScrollBar* bar, QPoint at) {
  const QStyleOptionSlider option = OptionOf(bar);
  return bar->style()->hitTestComplexControl(QStyle::CC_ScrollBar, &option, at, bar);
}

int ThumbLength(QScrollBar* bar) {
  const QStyleOptionSlider option = OptionOf(bar);
  const QRect thumb = bar->style()->subControlRect(QStyle::CC_ScrollBar, &option, QStyle::SC_ScrollBarSlider, bar);
  return bar->orientation() == Qt::Horizontal ? thumb.width() : thumb.height();
}

int GrooveLength(QScrollBar* bar) {
  const QStyleOptionSlider option = OptionOf(bar);
  const QRect groove = bar->style()->subControlRect(QStyle::CC_ScrollBar, &option, QStyle::SC_ScrollBarGroove, bar);
  return bar->orientation() == Qt::Horizontal ? groove.width() : groove.height();
}

// Held down in the page area, a bar pages the view until the thumb, as the
// view sets it, reaches the pointer; there it stops, far from the end.
TEST_F(ListWidgetTest, AHeldPageAreaStopsWhereTheThumbReachesThePointer) {
  parent.resize(400, 200);
  list->resize(400, 200);
  Show(400, std::string(300, 'X'));
  Screen();
  for (const platform::ScrollBar which : {platform::SB_VERT, platform::SB_HORZ}) {
    SCOPED_TRACE(which == platform::SB_VERT ? "vertical" : "horizontal");
    QScrollBar* bar = list->ScrollBarWidget(which);
    ASSERT_TRUE(Shows(bar));
    const bool vertical = which == platform::SB_VERT;
    const QPoint at =
        vertical ? QPoint(bar->width() / 2, bar->height() * 3 / 5) : QPoint(bar->width() * 3 / 5, bar->height() / 2);
    ASSERT_EQ(PartOfBarAt(bar, at), QStyle::SC_ScrollBarAddPage);
    QTest::mousePress(bar, Qt::LeftButton, Qt::NoModifier, at);
    QTRY_COMPARE(PartOfBarAt(bar, at), QStyle::SC_ScrollBarSlider);
    QTest::qWait(400);  // many more repeats, were they still running
    QTest::mouseRelease(bar, Qt::LeftButton, Qt::NoModifier, at);
    Screen();
    const int reached = vertical ? view.GetCurrentRow() : view.GetLeftColumn();
    EXPECT_GT(reached, 0);
    EXPECT_LT(reached, bar->maximum());
    // The thumb shows where the view is, and that is at the pointer.
    EXPECT_EQ(bar->value(), reached);
    EXPECT_EQ(bar->sliderPosition(), reached);
    EXPECT_EQ(PartOfBarAt(bar, at), QStyle::SC_ScrollBarSlider);
  }
}

// A positive height in the font record is the height of the cell, a negative
// one that of the characters (the font's pixel size); none is 12 pixels.
TEST(FontMatching, TheRecordsHeightIsTheCellsOrTheCharactersBySign) {
  struct Case {
    std::int16_t height;
    int cell;    // the line height wanted, or 0
    int pixels;  // the pixel size wanted, or 0
  } cases[] = {{1, 1, 0},   {2, 2, 0},   {5, 5, 0},   {9, 9, 0},     {12, 12, 0},  {15, 15, 0},  {16, 16, 0},
               {21, 21, 0}, {30, 30, 0}, {57, 57, 0}, {100, 100, 0}, {-15, 0, 15}, {-10, 0, 10}, {0, 0, 12}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.height);
    platform::LogFont record;
    record.lfHeight = c.height;
    record.lfPitchAndFamily = platform::FIXED_PITCH;
    std::strcpy(record.lfFaceName, "Courier");
    const QFont font = platform::qt::MatchFont(record);
    if (c.pixels != 0) {
      EXPECT_EQ(font.pixelSize(), c.pixels);
      continue;
    }
    EXPECT_LE(QFontMetrics(font).height(), c.cell);
    QFont larger = font;
    larger.setPixelSize(font.pixelSize() + 1);
    if (c.cell > 1) {
      EXPECT_GT(QFontMetrics(larger).height(), c.cell) << "the largest font whose cell fits";
    }
  }
  platform::LogFont fifteen;
  fifteen.lfHeight = 15;
  std::strcpy(fifteen.lfFaceName, "Courier");
  EXPECT_EQ(QFontMetrics(platform::qt::MatchFont(fifteen)).height(), 15);  // 8 x 15 with Liberation Mono
}

// When every row fits, the thumb still moves with the current row: from the
// top of its groove at the first row to the bottom at the last.
TEST_F(ListWidgetTest, TheThumbShowsTheCurrentRowWhenAllRowsFit) {
  parent.resize(400, 300);
  list->resize(400, 300);
  for (const int rows : {2, 5}) {
    SCOPED_TRACE(rows);
    Show(rows, "AB");
    view.SetCurrentRow(0);
    Screen();
    QScrollBar* bar = list->ScrollBarWidget(platform::SB_VERT);
    ASSERT_TRUE(Shows(bar));
    ASSERT_GT(view.GetVisibleRows() + 1, rows);
    const auto thumbTop = [&] {
      const QStyleOptionSlider option = OptionOf(bar);
      return bar->style()->subControlRect(QStyle::CC_ScrollBar, &option, QStyle::SC_ScrollBarSlider, bar).top();
    };
    const int groove = GrooveLength(bar);
    const int first = thumbTop();
    EXPECT_LT(ThumbLength(bar), groove);
    view.SetCurrentRow(static_cast<std::int16_t>(rows - 1));
    Screen();
    EXPECT_EQ(bar->value(), rows - 1);
    EXPECT_NEAR(thumbTop() - first, groove - ThumbLength(bar), 1.0) << "the thumb goes down its whole groove";
    EXPECT_GE(thumbTop() - first, groove / rows - 2);
  }
}

// The thumb is as long a share of its groove as the window shows of the list;
// when all of it is in view, one row's share, so that it can move.
TEST_F(ListWidgetTest, TheThumbShowsTheShareOfTheListInTheWindow) {
  struct Case {
    const char* name;
    int rows;
    int width;
    platform::ScrollBar bar;
  };
  for (const Case& c :
       {Case{"two rows, all in view", 2, 2400, platform::SB_VERT}, Case{"forty rows", 40, 2400, platform::SB_VERT},
        Case{"four hundred rows", 400, 2400, platform::SB_VERT}, Case{"columns", 40, 600, platform::SB_HORZ}}) {
    SCOPED_TRACE(c.name);
    parent.resize(c.width, 200);
    list->resize(c.width, 200);
    Show(c.rows, std::string(300, 'X'));
    Screen();
    QScrollBar* bar = list->ScrollBarWidget(c.bar);
    ASSERT_TRUE(Shows(bar));
    const bool fits = c.bar == platform::SB_VERT && view.GetVisibleRows() + 1 >= c.rows;
    const double share = fits                         ? 1.0 / c.rows
                         : c.bar == platform::SB_VERT ? (view.GetVisibleRows() + 1.0) / c.rows
                                                      : (view.GetVisibleColumns() + 1.0) / view.GetExtent();
    QStyleOptionSlider option;
    option.initFrom(bar);
    const int shortest = bar->style()->pixelMetric(QStyle::PM_ScrollBarSliderMin, &option, bar);
    const int groove = GrooveLength(bar);
    EXPECT_NEAR(ThumbLength(bar), std::max<double>(shortest, share * groove), 2.0);
  }
}

// A bar of the same style, size and state, as Qt draws it, in the same window.
class PlainBar {
 public:
  explicit PlainBar(QScrollBar* like) : bar(like->orientation(), like->parentWidget()) {
    bar.setStyle(like->style());
    bar.setGeometry(like->geometry());  // where the list's bar is: away from the pointer
    bar.setRange(like->minimum(), like->maximum());
    bar.setPageStep(like->pageStep());
    bar.setSingleStep(like->singleStep());
    bar.setValue(like->value());
    bar.show();
  }
  QScrollBar bar;
};

QImage Pixels(QWidget* w) { return w->grab().toImage().convertToFormat(QImage::Format_RGB32); }

// What the top-level window shows of w, as last flushed.
QImage OnScreen(QWidget* w) {
  QBackingStore* store = w->window()->backingStore();
  if (store == nullptr || store->paintDevice()->devType() != QInternal::Image) return {};
  const auto* image = static_cast<const QImage*>(store->paintDevice());
  return image->copy(QRect(w->mapTo(w->window(), QPoint(0, 0)), w->size())).convertToFormat(QImage::Format_RGB32);
}

// The list's bars look as a plain bar of the same state looks: at rest at any
// value, with an arrow held down, and with the pointer on the thumb.
TEST_F(ListWidgetTest, TheBarsLookAsAPlainBarInTheSameState) {
  parent.resize(400, 320);
  list->resize(400, 320);
  for (const int rows : {2, 10, 400}) {
    SCOPED_TRACE(rows);
    Show(rows, std::string(300, 'X'));
    Screen();
    for (const int downs : {0, 1, 5}) {
      for (int i = 0; i < downs; ++i) QTest::keyClick(list, Qt::Key_Down);
      Screen();
      for (QScrollBar* bar : {list->ScrollBarWidget(platform::SB_VERT), list->ScrollBarWidget(platform::SB_HORZ)}) {
        ASSERT_TRUE(Shows(bar));
        PlainBar plain(bar);
        EXPECT_TRUE(Pixels(bar) == Pixels(&plain.bar)) << "at rest, " << downs << " rows down";
      }
    }
  }
  QScrollBar* bar = list->ScrollBarWidget(platform::SB_VERT);
  PlainBar plain(bar);
  const QPoint arrow(bar->width() / 2, bar->height() - 3);
  ASSERT_EQ(PartOfBarAt(bar, arrow), QStyle::SC_ScrollBarAddLine);
  QTest::mousePress(bar, Qt::LeftButton, Qt::NoModifier, arrow);
  QTest::mousePress(&plain.bar, Qt::LeftButton, Qt::NoModifier, arrow);
  plain.bar.setValue(bar->value());
  EXPECT_TRUE(Pixels(bar) == Pixels(&plain.bar)) << "arrow held down";
  QTest::mouseRelease(bar, Qt::LeftButton, Qt::NoModifier, arrow);
  QTest::mouseRelease(&plain.bar, Qt::LeftButton, Qt::NoModifier, arrow);
  Screen();
  plain.bar.setValue(bar->value());
  EXPECT_TRUE(Pixels(bar) == Pixels(&plain.bar)) << "arrow let go";
}

// Whatever moves the view, the bars on the screen show its place: a step
// that leaves the thumb where it was paints nothing, any other paints.
TEST_F(ListWidgetTest, TheBarsOnTheScreenFollowTheView) {
  parent.resize(400, 320);
  list->resize(400, 320);
  for (const int rows : {10, 400, 16380}) {
    SCOPED_TRACE(rows);
    Show(rows, std::string(300, 'X'));
    Screen();
    // Then to either end and one step away and back: in a long list only the
    // arrow at that end changes.
    const std::pair<Qt::Key, Qt::KeyboardModifiers> keys[] = {{Qt::Key_Down, {}},
                                                              {Qt::Key_Down, {}},
                                                              {Qt::Key_PageDown, {}},
                                                              {Qt::Key_End, {}},
                                                              {Qt::Key_Up, {}},
                                                              {Qt::Key_Home, {}},
                                                              {Qt::Key_Right, {}},
                                                              {Qt::Key_Right, {}},
                                                              {Qt::Key_End, {}},
                                                              {Qt::Key_Left, {}},
                                                              {Qt::Key_PageUp, Qt::ControlModifier},
                                                              {Qt::Key_Down, {}},
                                                              {Qt::Key_Up, {}},
                                                              {Qt::Key_PageDown, Qt::ControlModifier},
                                                              {Qt::Key_Up, {}},
                                                              {Qt::Key_Down, {}},
                                                              {Qt::Key_Home, {}},
                                                              {Qt::Key_Right, {}},
                                                              {Qt::Key_Left, {}}};
    for (const auto& [key, modifiers] : keys) {
      QTest::keyClick(list, key, modifiers);
      Screen();
      for (QScrollBar* bar : {list->ScrollBarWidget(platform::SB_VERT), list->ScrollBarWidget(platform::SB_HORZ)}) {
        const QImage shown = OnScreen(bar);
        ASSERT_FALSE(shown.isNull());
        EXPECT_TRUE(shown == Pixels(bar)) << "after key " << key << ", value " << bar->value();
      }
    }
  }
}

// The thumb's length is set at the list's paint. A paint of the rows alone
// (a taller font: fewer rows in view, the same range) leaves the bar out of
// its frame, and the bar is then drawn with the new thumb on its own.
TEST_F(ListWidgetTest, AThumbSetInAPaintOfTheRowsAloneIsShownToo) {
  parent.resize(8000, 200);  // the horizontal bar stays out with the taller font
  list->resize(8000, 200);
  Show(40, "line");
  Screen();
  QScrollBar* bar = list->ScrollBarWidget(platform::SB_VERT);
  ASSERT_TRUE(Shows(bar));
  const int before = bar->pageStep();
  view.GetFont().LogFont.lfHeight = 30;
  list->Invalidate(false);
  for (int i = 0; i < 5; ++i) QApplication::processEvents();
  EXPECT_LT(bar->pageStep(), before);
  EXPECT_TRUE(OnScreen(bar) == Pixels(bar));
}

TEST_F(ListWidgetTest, TheWheelStepsTheRowAFewLinesPerNotch) {
  Show(40, "line");
  Screen();
  const int lines = QApplication::wheelScrollLines();
  auto turn = [](QWidget* target, int eighths, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QWheelEvent wheel(QPointF(10, 10), QPointF(10, 10), QPoint(), QPoint(0, eighths), Qt::NoButton, modifiers,
                      Qt::NoScrollPhase, false);
    QApplication::sendEvent(target, &wheel);
  };
  turn(list, -120);  // one notch towards the user: down
  EXPECT_EQ(view.GetCurrentRow(), lines);
  turn(list, 60);  // half a notch does nothing yet
  EXPECT_EQ(view.GetCurrentRow(), lines);
  turn(list, 60);
  EXPECT_EQ(view.GetCurrentRow(), 0);
  // Over the scroll bar the wheel works the same, through the view.
  turn(list->ScrollBarWidget(platform::SB_VERT), -240);
  EXPECT_EQ(view.GetCurrentRow(), 2 * lines);
  // With Shift it turns sideways: the row stays.
  turn(list, 120, Qt::ShiftModifier);
  EXPECT_EQ(view.GetCurrentRow(), 2 * lines);
}

TEST(ListWidgetInMdi, WorksAsTheInnerWidgetOfASubWindow) {
  ChoosingView view;
  QMdiArea area;
  auto* list = new ListWidget(&view);
  view.SetHost(list);
  QMdiSubWindow* sub = area.addSubWindow(list);
  area.resize(600, 400);
  area.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&area));
  view.SetCaption("C.QRV");
  EXPECT_EQ(sub->windowTitle(), QStringLiteral("C.QRV"));
  view.ReplaceCollection(std::make_unique<Lines>(20, "entry"));
  list->Invalidate(true);
  QApplication::processEvents();
  list->setFocus();
  QTest::keyClick(list, Qt::Key_Down);
  EXPECT_EQ(view.GetCurrentRow(), 1);
  view.SetHost(nullptr);
  list->SetEvents(nullptr);
}

// Counts the paint events a widget gets.
class PaintCounter : public QObject {
 public:
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::Paint) ++paints;
    return false;
  }
  int paints = 0;
};

void Settle() {
  for (int i = 0; i < 5; ++i) QApplication::processEvents();
}

// Every key the list handles moves it with one paint of the list: the scroll
// bars that follow repaint themselves alone, not the list under them.
TEST(ListWidgetInMdi, EveryKeyPaintsTheListOnce) {
  struct Press {
    const char* name;
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
  };
  // Each key and then the one that takes it back, so that every press moves
  // the current row or the first column.
  const Press presses[] = {{"Down", Qt::Key_Down, Qt::NoModifier},
                           {"Up", Qt::Key_Up, Qt::NoModifier},
                           {"Right", Qt::Key_Right, Qt::NoModifier},
                           {"Left", Qt::Key_Left, Qt::NoModifier},
                           {"Page Down", Qt::Key_PageDown, Qt::NoModifier},
                           {"Page Up", Qt::Key_PageUp, Qt::NoModifier},
                           {"End", Qt::Key_End, Qt::NoModifier},
                           {"Home", Qt::Key_Home, Qt::NoModifier},
                           {"Ctrl+Page Down", Qt::Key_PageDown, Qt::ControlModifier},
                           {"Ctrl+Page Up", Qt::Key_PageUp, Qt::ControlModifier},
                           {"Ctrl+End", Qt::Key_End, Qt::ControlModifier},
                           {"Ctrl+Home", Qt::Key_Home, Qt::ControlModifier},
                           {"Ctrl+Right", Qt::Key_Right, Qt::ControlModifier},
                           {"Ctrl+Left", Qt::Key_Left, Qt::ControlModifier}};
  for (const int count : {10, 16380}) {
    SCOPED_TRACE(count);
    ChoosingView view;
    QMdiArea area;
    auto* list = new ListWidget(&view);
    view.SetHost(list);
    QMdiSubWindow* sub = area.addSubWindow(list);
    area.resize(600, 400);
    area.show();
    sub->resize(476, 300);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&area));
    view.ReplaceCollection(std::make_unique<Lines>(count, "FILE_NAME TXT A01 " + std::string(80, 'g')));
    view.SetCurrentRow(5);
    list->setFocus();
    Settle();
    ASSERT_TRUE(Shows(list, platform::SB_VERT));
    ASSERT_TRUE(Shows(list, platform::SB_HORZ));
    PaintCounter counter;
    list->installEventFilter(&counter);
    for (const Press& press : presses) {
      const std::pair<int, int> before(view.GetCurrentRow(), view.GetLeftColumn());
      counter.paints = 0;
      QTest::keyClick(list, press.key, press.modifiers);
      Settle();
      const std::pair<int, int> after(view.GetCurrentRow(), view.GetLeftColumn());
      EXPECT_NE(after, before) << press.name;
      EXPECT_EQ(counter.paints, 1) << press.name << " from row " << before.first << ", column " << before.second;
    }
    list->removeEventFilter(&counter);
    view.SetHost(nullptr);
    list->SetEvents(nullptr);
  }
}

// Windows shrunk and grown side by side as Tile does: each list is painted
// once, its scroll bars already set for its new size, and a further paint
// leaves them as they are. Lists of one row and of many, at sizes down to
// where a horizontal bar would take the room of the only row that fits.
// Lists of these many rows, each in a sub-window of one area, their paints
// counted; they leave their views when the test ends.
struct ListsInArea {
  explicit ListsInArea(const std::vector<int>& rowCounts) {
    area.resize(1300, 1000);
    for (const int rows : rowCounts) {
      views.push_back(std::make_unique<ChoosingView>());
      auto* list = new ListWidget(views.back().get());
      views.back()->SetHost(list);
      subs.push_back(area.addSubWindow(list));
      lists.push_back(list);
      views.back()->ReplaceCollection(std::make_unique<Lines>(rows, "entry"));
      counters.push_back(std::make_unique<PaintCounter>());
      list->installEventFilter(counters.back().get());
      for (const platform::ScrollBar bar : {platform::SB_HORZ, platform::SB_VERT}) {
        barCounters.push_back(std::make_unique<PaintCounter>());
        list->ScrollBarWidget(bar)->installEventFilter(barCounters.back().get());
      }
    }
  }
  ~ListsInArea() {
    for (std::size_t i = 0; i < lists.size(); ++i) {
      for (const platform::ScrollBar bar : {platform::SB_HORZ, platform::SB_VERT})
        lists[i]->ScrollBarWidget(bar)->removeEventFilter(BarCounter(i, bar));
      lists[i]->removeEventFilter(counters[i].get());
      views[i]->SetHost(nullptr);
      lists[i]->SetEvents(nullptr);
    }
  }
  void ClearPaints() {
    for (auto& counter : counters) counter->paints = 0;
    for (auto& counter : barCounters) counter->paints = 0;
  }
  PaintCounter* BarCounter(std::size_t list, platform::ScrollBar bar) const {
    return barCounters[2 * list + (bar == platform::SB_VERT ? 1 : 0)].get();
  }
  // A bar is painted at most once for one change, in the frame of its list,
  // and the screen shows it as it is.
  void ExpectBarsPaintedOnceAndShown(std::size_t list) const {
    for (const platform::ScrollBar bar : {platform::SB_HORZ, platform::SB_VERT}) {
      SCOPED_TRACE(bar == platform::SB_VERT ? "vertical bar" : "horizontal bar");
      QScrollBar* widget = lists[list]->ScrollBarWidget(bar);
      EXPECT_LE(BarCounter(list, bar)->paints, 1);
      if (Shows(widget)) EXPECT_TRUE(OnScreen(widget) == Pixels(widget));
    }
  }

  QMdiArea area;
  std::vector<std::unique_ptr<ChoosingView>> views;
  std::vector<ListWidget*> lists;
  std::vector<QMdiSubWindow*> subs;
  std::vector<std::unique_ptr<PaintCounter>> counters;
  std::vector<std::unique_ptr<PaintCounter>> barCounters;  // horizontal, vertical for each list
};

TEST(ListWidgetInMdi, ResizingPaintsEachListOnceWithItsBarsSet) {
  const std::vector<int> rowCounts = {1, 3, 400};
  // The list's own size: the heights in the teens and twenties are about one
  // row, with and without the horizontal bar.
  const QSize sizes[] = {{400, 300}, {150, 22},  {300, 60}, {120, 24}, {200, 18}, {200, 26},
                         {60, 10},   {400, 300}, {140, 20}, {140, 16}, {400, 300}};
  ListsInArea in(rowCounts);
  QMdiArea& area = in.area;
  const auto& views = in.views;
  const auto& lists = in.lists;
  const auto& subs = in.subs;
  const auto& counters = in.counters;
  area.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&area));
  const auto place = [&](std::size_t i, QSize list) {
    const QSize frame = subs[i]->size() - lists[i]->size();
    subs[i]->setGeometry(QRect(QPoint(static_cast<int>(i) * 430, 0), list + frame));
  };
  // Each painted once before, as windows are when they are tiled.
  for (std::size_t i = 0; i < subs.size(); ++i) place(i, QSize(420, 320));
  Settle();
  for (const QSize& size : sizes) {
    in.ClearPaints();
    for (std::size_t i = 0; i < subs.size(); ++i) place(i, size);
    Settle();
    for (std::size_t i = 0; i < subs.size(); ++i) {
      SCOPED_TRACE(testing::Message() << rowCounts[i] << " rows in " << lists[i]->width() << "x" << lists[i]->height());
      ASSERT_EQ(lists[i]->size(), size);
      EXPECT_EQ(counters[i]->paints, 1);
      in.ExpectBarsPaintedOnceAndShown(i);
      QScrollBar* horizontal = lists[i]->ScrollBarWidget(platform::SB_HORZ);
      const bool shown = Shows(horizontal);
      EXPECT_EQ(Shows(lists[i], platform::SB_VERT), rowCounts[i] > 1);
      // The horizontal bar shows beside a row, never alone.
      if (shown) {
        EXPECT_GE(views[i]->GetVisibleRows(), 0);
      }
      counters[i]->paints = 0;
      lists[i]->Invalidate(false);
      Settle();
      EXPECT_EQ(counters[i]->paints, 1);
      EXPECT_EQ(Shows(horizontal), shown);
    }
  }
}

// Windows restored under a maximized one have never painted; tiled, each
// list still paints once, its bars set for the new size before the paint.
TEST(ListWidgetInMdi, AListThatNeverPaintedPaintsOnceWhenTiled) {
  ListsInArea in({3, 400, 2000, 400});
  in.subs.back()->showMaximized();
  in.area.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&in.area));
  Settle();
  for (std::size_t i = 0; i + 1 < in.lists.size(); ++i)
    ASSERT_EQ(in.counters[i]->paints, 0) << "painted under the top window";
  {
    SCOPED_TRACE("the top window's first frame");
    in.ExpectBarsPaintedOnceAndShown(in.lists.size() - 1);
  }
  in.ClearPaints();
  in.area.tileSubWindows();
  Settle();
  for (std::size_t i = 0; i < in.lists.size(); ++i) {
    SCOPED_TRACE(testing::Message() << "list " << i << " in " << in.lists[i]->width() << "x" << in.lists[i]->height());
    EXPECT_EQ(in.counters[i]->paints, 1);
    EXPECT_TRUE(Shows(in.lists[i], platform::SB_VERT));
    in.ExpectBarsPaintedOnceAndShown(i);
  }
}

// What the list shows is its rows drawn glyph by glyph, one under the other,
// on the background: also where a glyph's ink reaches out of its cell (_, the
// em dash and the macron in the list's font) and for every byte value, at the
// first paint and after keys that move the rows or the columns.
TEST_F(ListWidgetTest, TheRowsOnTheScreenAreTheirGlyphsDrawnOneUnderTheOther) {
  parent.resize(400, 320);
  list->resize(400, 320);
  std::string every;
  for (int b = 0; b < 256; ++b) every += static_cast<char>(b);
  const std::vector<std::string> contents[] = {
      {"FILE_NAME TXT A01", "_j_g__jg _GJ", "\x97\xAF_\x97_\xAF\xAF", "__________________", "MAP_01  JPG _"},
      {every.substr(0, 64), every.substr(64, 64), every.substr(128, 64), every.substr(192, 64), every}};
  for (const auto& lines : contents) {
    std::vector<std::string> rows;
    for (int i = 0; i < 60; ++i) rows.push_back(lines[static_cast<std::size_t>(i) % lines.size()]);
    view.ReplaceCollection(std::make_unique<Lines>(rows));
    list->Invalidate(true);
    for (const Qt::Key key :
         {Qt::Key_unknown, Qt::Key_Down, Qt::Key_PageDown, Qt::Key_PageDown, Qt::Key_Right, Qt::Key_Up, Qt::Key_Left}) {
      if (key != Qt::Key_unknown) QTest::keyClick(list, key);
      Screen();
      // The same rows as the view paints them, drawn as glyphs on the background.
      std::vector<platform::qt::TextRun> runs;
      {
        platform::qt::PainterDeviceContext dc(list->font(), platform::qt::ToColorRef(Text()),
                                              platform::qt::ToColorRef(Base()), &platform::qt::SharedFontCache(),
                                              &runs);
        view.Paint(dc);
      }
      const QRect client(0, 0, list->ClientWidth(), list->ClientHeight());
      QImage drawn(client.size(), QImage::Format_RGB32);
      drawn.fill(Base());
      {
        QPainter painter(&drawn);
        for (const platform::qt::TextRun& run : runs) platform::qt::DrawTextRunAsGlyphs(painter, run);
      }
      const QImage shown = OnScreen(list);
      ASSERT_FALSE(shown.isNull());
      EXPECT_TRUE(shown.copy(client) == drawn) << "after key " << key << ", row " << view.GetCurrentRow();
    }
  }
}

}  // namespace
}  // namespace listview_test
