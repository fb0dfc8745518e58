// State, setters, keyboard, scroll bars and mouse of the list view, against a
// test double of its window.

#include "listview/list_view.h"

#include <gtest/gtest.h>

#include <functional>

#include "fake_window.h"
#include "test_view.h"

namespace listview_test {
namespace {

using listview::ListView;

// Connects a view to the fake window and clears the log, so each test starts with no recorded
// calls. The window is declared first and thus outlives the view.
class ListViewTest : public ::testing::Test {
 protected:
  ListViewTest() {
    view.SetHost(&window);
    window.Take();
  }
  ~ListViewTest() override { view.SetHost(nullptr); }

  FakeWindow window;
  TestView view;
};

TEST(ListViewConstruction, StartsEmptyWithScrollStylesAndDoubleClicks) {
  TestView view;
  // The order is top, current, last and left, then extent, visible rows and visible columns. A
  // last row of -1 means an empty list, and an extent of -1 means that no paint has set it yet.
  EXPECT_EQ(view.State(), (ViewState{0, 0, -1, 0, -1, 0, 0}));
  EXPECT_FALSE(view.IsCaptured());
  // The cell starts at one pixel, not zero, so positions can be divided by it before the first
  // paint.
  EXPECT_EQ(view.GetFont().CharHeight(), 1);
  EXPECT_EQ(view.Host(), nullptr);
  // An MDI child: the catalog window keeps exactly this style.
  EXPECT_EQ(view.Style(), 0x04300000u);
  EXPECT_EQ(view.Flags(), 0x08);

  listview::WindowClass settings;
  view.GetWindowClass(settings);
  // The redraw styles repaint the whole window when its size changes, which rows cut to the window
  // width need. Windows sends double-click messages only to classes with CS_DBLCLKS.
  EXPECT_EQ(settings.Style, listview::CS_HREDRAW | listview::CS_VREDRAW | listview::CS_DBLCLKS);
  EXPECT_NE(view.ClassName(), "QORVELWMAIN");
  EXPECT_NE(view.ClassName(), "QORVELWFILE");
}

TEST_F(ListViewTest, CaptionIsKeptAndShownOnceTheWindowExists) {
  view.SetHost(nullptr);
  // With no window connected the text is kept only as the title; once there is one, the same call
  // also sets the caption.
  view.SetCaption("<A.QRV>");
  EXPECT_EQ(view.Title(), "<A.QRV>");
  view.SetHost(&window);
  view.SetCaption("B.QRV");
  EXPECT_EQ(window.caption, "B.QRV");
  EXPECT_EQ(view.Title(), "B.QRV");
}

// One setter call with the complete state before and after it, and whether it asks for a repaint.
struct SetterCase {
  const char* what;
  ViewState before;
  std::function<void(ListView&)> act;
  ViewState after;
  bool repaints;
};

TEST_F(ListViewTest, SettersClampAndRepaintOnlyAsTold) {
  // Setting the top row also moves the current row there and repaints even without a change; the
  // other setters repaint only on a change. A lower last row pulls the current row down but leaves
  // the top row, so 3, 9, 20 becomes 3, 2, 2. The left column ends at extent - visible columns,
  // 255 - 79 = 176. That upper limit is applied last, so an extent of -1 gives column -1, whereas
  // the current row is raised to 0 last and becomes 0 on an empty list.
  const ViewState list20{3, 9, 20, 0, 255, 9, 79};
  // clang-format off
  const SetterCase cases[] = {
      {"top past the end", list20, [](ListView& v) { v.SetTopRow(50); }, {20, 20, 20, 0, 255, 9, 79}, true},
      {"top unchanged still repaints", {20, 20, 20, 0, 255, 9, 79}, [](ListView& v) { v.SetTopRow(20); },
       {20, 20, 20, 0, 255, 9, 79}, true},
      {"negative top", list20, [](ListView& v) { v.SetTopRow(-3); }, {0, 0, 20, 0, 255, 9, 79}, true},
      {"top on an empty list", {0, 0, -1, 0, -1, 0, 0}, [](ListView& v) { v.SetTopRow(4); }, {0, 0, -1, 0, -1, 0, 0},
       true},
      {"current past the end", list20, [](ListView& v) { v.SetCurrentRow(30); }, {3, 20, 20, 0, 255, 9, 79}, true},
      {"current unchanged", list20, [](ListView& v) { v.SetCurrentRow(9); }, list20, false},
      {"negative current", list20, [](ListView& v) { v.SetCurrentRow(-4); }, {3, 0, 20, 0, 255, 9, 79}, true},
      {"current on an empty list", {0, -1, -1, 0, -1, 0, 0}, [](ListView& v) { v.SetCurrentRow(5); },
       {0, 0, -1, 0, -1, 0, 0}, true},
      {"last below -1", list20, [](ListView& v) { v.SetLastRow(-7); }, {3, -1, -1, 0, 255, 9, 79}, true},
      {"last unchanged", list20, [](ListView& v) { v.SetLastRow(20); }, list20, false},
      {"last below current, top stays", list20, [](ListView& v) { v.SetLastRow(2); }, {3, 2, 2, 0, 255, 9, 79}, true},
      {"last grows", list20, [](ListView& v) { v.SetLastRow(40); }, {3, 9, 40, 0, 255, 9, 79}, true},
      {"negative left", {0, 0, 20, 7, 255, 9, 79}, [](ListView& v) { v.SetLeftColumn(-5); },
       {0, 0, 20, 0, 255, 9, 79}, true},
      {"left past extent", list20, [](ListView& v) { v.SetLeftColumn(300); }, {3, 9, 20, 176, 255, 9, 79}, true},
      {"left unchanged", {0, 0, 20, 7, 255, 9, 79}, [](ListView& v) { v.SetLeftColumn(7); },
       {0, 0, 20, 7, 255, 9, 79}, false},
      {"left with no extent yet", {0, 0, 20, 0, -1, 0, 0}, [](ListView& v) { v.SetLeftColumn(3); },
       {0, 0, 20, -1, -1, 0, 0}, true},
  };
  // clang-format on
  for (const SetterCase& c : cases) {
    SCOPED_TRACE(c.what);
    view.Force(c.before);
    window.Take();
    c.act(view);
    // The whole state is compared, so a setter that touches another field is noticed too.
    EXPECT_EQ(view.State(), c.after);
    EXPECT_EQ(window.Invalidations() > 0, c.repaints);
  }
}

TEST_F(ListViewTest, KeepCurrentVisibleMovesTheTopRowOnly) {
  // A current row above the window becomes the top row. One below it becomes the bottom row: 25 -
  // 9 = 16. With no whole row visible the same formula gives 7 - (-1) = 8. Lists of at most one
  // row go back to 0.
  struct Case {
    ViewState before;
    std::int16_t top;
  } const cases[] = {
      {{5, 0, 0, 0, -1, 9, 0}, 0},      // a single row
      {{5, 0, -1, 0, -1, 9, 0}, 0},     // empty
      {{30, 12, 99, 0, -1, 9, 0}, 12},  // current above the window
      {{10, 25, 99, 0, -1, 9, 0}, 16},  // current below: it becomes the bottom row
      {{10, 19, 99, 0, -1, 9, 0}, 10},  // already the bottom row
      {{0, 7, 99, 0, -1, -1, 0}, 8},    // no whole row fits
      {{-4, 0, 99, 0, -1, 9, 0}, 0},
  };
  for (const Case& c : cases) {
    view.Force(c.before);
    view.KeepCurrentVisible();
    ViewState expected = c.before;
    expected.top = c.top;
    EXPECT_EQ(view.State(), expected) << c.before;
  }
  // A paint moves the top row this way, so a repaint request from here would make every such paint
  // ask for another.
  EXPECT_EQ(window.Invalidations(), 0);
}

// The key is a virtual-key code; current and left are the values expected after it.
struct KeyCase {
  bool ctrl;
  int key;
  ViewState before;
  bool processed;
  std::int16_t current;
  std::int16_t left;
};

TEST_F(ListViewTest, KeysMoveTheCurrentRowOrTheLeftColumn) {
  // The window shows rows 10 to 19 and columns from 20. Page keys move by 9 rows, to 6 or 24, and
  // End goes to column 255 - 49 = 206. With Ctrl, left and right move by 49 columns, giving 0 and
  // 69, and End selects row 10 + 9 = 19. In a short rest of the list, 95 + 9 = 104 is cut to the
  // last row 99. The last case adds 32760 + 20 = 32780, which no longer fits in 16 bits, so the
  // sum must be clamped before it is narrowed.
  const ViewState s{10, 15, 99, 20, 255, 9, 49};
  const KeyCase cases[] = {
      {false, 0x21, s, true, 6, 20},    // Page Up
      {false, 0x22, s, true, 24, 20},   // Page Down
      {false, 0x23, s, true, 15, 206},  // End: horizontally
      {false, 0x24, s, true, 15, 0},    // Home: horizontally
      {false, 0x25, s, true, 15, 19},
      {false, 0x26, s, true, 14, 20},
      {false, 0x27, s, true, 15, 21},
      {false, 0x28, s, true, 16, 20},
      {false, 0x70, s, false, 15, 20},  // F1
      {false, 'A', s, false, 15, 20},
      {true, 0x21, s, true, 0, 20},
      {true, 0x22, s, true, 99, 20},
      {true, 0x23, s, true, 19, 20},  // bottom row of the window
      {true, 0x23, {95, 97, 99, 0, 255, 9, 49}, true, 99, 0},
      {true, 0x24, s, true, 10, 20},  // top row of the window
      {true, 0x25, s, true, 15, 0},
      {true, 0x27, s, true, 15, 69},
      {true, 0x0D, s, false, 15, 20},
      {true, 0x26, s, false, 15, 20},
      {true, 0x28, s, false, 15, 20},
      // A step past the end of the longest list clamps instead of wrapping.
      {false, 0x22, {32750, 32760, 32766, 0, 255, 20, 49}, true, 32766, 0},
  };
  for (const KeyCase& c : cases) {
    SCOPED_TRACE(testing::Message() << "ctrl " << c.ctrl << " key " << c.key);
    view.Force(c.before);
    window.ctrl = c.ctrl;
    // The result tells whether the view acted on the key. For refused keys the row and column
    // checks below show that nothing moved.
    EXPECT_EQ(view.KeyDown(c.key), c.processed);
    EXPECT_EQ(view.GetCurrentRow(), c.current);
    EXPECT_EQ(view.GetLeftColumn(), c.left);
    EXPECT_EQ(view.GetTopRow(), c.before.top);  // the top row follows only at the next paint
  }
  EXPECT_TRUE(view.chosen.empty());
}

TEST_F(ListViewTest, EnterChoosesTheCurrentRowEvenOnAnEmptyList) {
  view.Force({0, 4, 9, 0, 255, 9, 49});
  EXPECT_TRUE(view.KeyDown(0x0D));
  // Enter passes on the current row unchecked, so a handler for the chosen row must be ready for
  // -1.
  view.Force({0, -1, -1, 0, -1, 0, 0});
  EXPECT_TRUE(view.KeyDown(0x0D));
  EXPECT_EQ(view.chosen, (std::vector<std::int16_t>{4, -1}));
}

TEST_F(ListViewTest, ScrollCodesMoveCurrentRowAndLeftColumnOnlyWhenTheThumbIsReleased) {
  const ViewState s{10, 15, 99, 20, 255, 9, 49};
  // Codes 0 and 1 step by one, 2 and 3 by a page, 4 goes to the given position 7, and 6 and 7 go
  // to the start and the end. Code 5, sent while the thumb is being dragged, and 8, sent when
  // scrolling ends, are left unprocessed. A page is 49 columns or 9 rows, so 20 + 49 = 69 and 15 +
  // 9 = 24.
  struct Case {
    int code;
    bool processed;
    std::int16_t left;     // after the horizontal code
    std::int16_t current;  // after the vertical code
  } const cases[] = {
      {0, true, 19, 14},  {1, true, 21, 16}, {2, true, 0, 6},    {3, true, 69, 24},  {4, true, 7, 7},
      {5, false, 20, 15}, {6, true, 0, 0},   {7, true, 206, 99}, {8, false, 20, 15}, {42, false, 20, 15},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    view.Force(s);
    EXPECT_EQ(view.HorizontalScroll(c.code, 7), c.processed);
    EXPECT_EQ(view.GetLeftColumn(), c.left);
    EXPECT_EQ(view.GetCurrentRow(), 15);
    // The horizontal call has moved the left column, so the state is set again before the vertical
    // one.
    view.Force(s);
    EXPECT_EQ(view.VerticalScroll(c.code, 7), c.processed);
    EXPECT_EQ(view.GetCurrentRow(), c.current);
    EXPECT_EQ(view.GetLeftColumn(), 20);
  }
}

TEST_F(ListViewTest, SyncScrollBarsSetsPositionBeforeRangeAndOnlyWhatDiffers) {
  view.Force({0, 0, 99, 0, 255, 9, 49});
  view.SyncScrollBars();
  // The horizontal range ends at 255 - 49 - 1 = 205. The positions are already 0 and are not
  // written.
  EXPECT_EQ(window.TakeScrollCalls(), (std::vector<std::string>{"SetScrollRange(H,0,205)", "SetScrollRange(V,0,99)"}));
  view.SyncScrollBars();
  EXPECT_TRUE(window.TakeScrollCalls().empty());

  view.Force({100, 120, 150, 30, 255, 9, 49});
  view.SyncScrollBars();
  // The vertical bar follows the current row 120, not the top row 100. The horizontal range is
  // still 205 and is therefore not repeated.
  EXPECT_EQ(window.TakeScrollCalls(),
            (std::vector<std::string>{"SetScrollPos(H,30)", "SetScrollPos(V,120)", "SetScrollRange(V,0,150)"}));

  // Wide enough that fewer than two columns lie beyond: hidden, back to column 0.
  view.Force({100, 120, 150, 30, 255, 254, 254});
  view.SyncScrollBars();
  // Here 255 - 254 leaves one column, too few for a bar. The window keeps its old position 30;
  // only the view's column goes back to 0.
  EXPECT_EQ(window.TakeScrollCalls(), (std::vector<std::string>{"SetScrollRange(H,0,0)"}));
  EXPECT_EQ(view.GetLeftColumn(), 0);

  // A single row hides the vertical bar without touching its position.
  view.Force({0, 0, 0, 5, 255, 9, 49});
  view.SyncScrollBars();
  EXPECT_EQ(window.TakeScrollCalls(),
            (std::vector<std::string>{"SetScrollPos(H,5)", "SetScrollRange(H,0,205)", "SetScrollRange(V,0,0)"}));

  view.Force({0, 0, -1, 5, 255, 9, 49});
  view.SyncScrollBars();
  // An empty list hides the horizontal bar even though the extent is 255. The vertical range was
  // already 0..0 from the step before.
  EXPECT_EQ(window.TakeScrollCalls(), (std::vector<std::string>{"SetScrollRange(H,0,0)"}));
  EXPECT_EQ(view.GetLeftColumn(), 0);
  EXPECT_EQ(window.Invalidations(), 0);
}

TEST(ListViewWithoutWindow, SyncTouchesNoScrollBarButResetsTheColumn) {
  TestView view;
  view.Force({0, 0, 99, 12, -1, 0, 0});
  view.SyncScrollBars();
  // An extent of -1 leaves no room to scroll, so the column goes from 12 to 0 even with no bar to
  // update.
  EXPECT_EQ(view.GetLeftColumn(), 0);
  view.Refresh();  // nothing to repaint yet: no effect
}

TEST_F(ListViewTest, HitTestClampsToTheWindowAndTheList) {
  // A fixed cell of 8 x 15 makes the row arithmetic independent of a paint.
  view.UseFont(std::make_unique<FixedCellFont>(8, 15));
  // The row is top + y / 15: y = 14 gives 10 and y = 15 gives 11. Negative y counts as the top
  // row, and 1000 stops at the window's bottom row 19 or at the last row 12, whichever comes
  // first. With -1 visible rows the limit is 8 - 1 = 7.
  struct Case {
    ViewState state;
    std::int16_t y;
    bool hit;
    std::int16_t row;
  } const cases[] = {
      {{10, 12, 99, 0, 255, 9, 49}, 0, true, 10},    {{10, 12, 99, 0, 255, 9, 49}, 14, true, 10},
      {{10, 12, 99, 0, 255, 9, 49}, 15, true, 11},   {{10, 12, 99, 0, 255, 9, 49}, -40, true, 10},
      {{10, 12, 99, 0, 255, 9, 49}, 1000, true, 19}, {{10, 12, 12, 0, 255, 9, 49}, 1000, true, 12},
      {{0, 0, -1, 0, -1, 9, 49}, 30, false, -99},    {{8, 7, 99, 0, -1, -1, 49}, 30, true, 7},
  };
  for (const Case& c : cases) {
    view.Force(c.state);
    // The value -99 cannot be a row, so it shows that a miss on an empty list leaves the output
    // untouched.
    std::int16_t row = -99;
    EXPECT_EQ(view.HitTest(c.y, row), c.hit) << c.y;
    EXPECT_EQ(row, c.row) << c.y;
  }
}

TEST_F(ListViewTest, HitTestTreatsACellBelowOnePixelAsOne) {
  // Taken as one pixel, both heights put y = 4 at row 10 + 4 = 14.
  for (std::int16_t height : {0, -5}) {
    view.UseFont(std::make_unique<FixedCellFont>(0, height));
    view.Force({10, 12, 99, 0, 255, 9, 49});
    std::int16_t row = 0;
    EXPECT_TRUE(view.HitTest(4, row));
    EXPECT_EQ(row, 14);
  }
}

TEST_F(ListViewTest, DragCapturesAndSelectsTopOrBottomRowOutsideTheWindow) {
  view.UseFont(std::make_unique<FixedCellFont>(8, 15));
  view.Force({10, 12, 99, 0, 255, 9, 49});
  // 31 / 15 = 2, so the click hits row 12, which is already current; the capture is taken all the
  // same.
  EXPECT_TRUE(view.LeftButtonDown(31));
  EXPECT_TRUE(view.IsCaptured());
  EXPECT_EQ(view.GetCurrentRow(), 12);
  EXPECT_TRUE(view.MouseMove(-50));
  EXPECT_EQ(view.GetCurrentRow(), 10);
  EXPECT_TRUE(view.MouseMove(5000));
  // Far below the window the drag stops at its bottom row, 10 + 9 = 19.
  EXPECT_EQ(view.GetCurrentRow(), 19);
  EXPECT_TRUE(view.LeftButtonUp());
  EXPECT_FALSE(view.IsCaptured());
  EXPECT_EQ(view.GetTopRow(), 10);  // nothing scrolls by itself
  // Changing the current row logs repaints as well, so only the capture calls are picked out and
  // compared in order.
  std::vector<std::string> captures;
  for (const std::string& call : window.Take())
    if (call.find("Capture") != std::string::npos) captures.push_back(call);
  EXPECT_EQ(captures, (std::vector<std::string>{"SetCapture", "ReleaseCapture"}));

  EXPECT_FALSE(view.MouseMove(40));  // no capture: not acted on
  EXPECT_EQ(view.GetCurrentRow(), 19);
  // Without a capture a button release is not this view's concern, and no second ReleaseCapture
  // may follow.
  EXPECT_FALSE(view.LeftButtonUp());
}

TEST_F(ListViewTest, DoubleClickChoosesTheRowWithoutKeepingTheCapture) {
  view.UseFont(std::make_unique<FixedCellFont>(8, 15));
  view.Force({10, 12, 99, 0, 255, 9, 49});
  // The order in which the system delivers a double-click.
  EXPECT_TRUE(view.LeftButtonDown(47));
  EXPECT_TRUE(view.LeftButtonUp());
  // The double-click selects row 10 + 47 / 15 = 13 and chooses it, but takes no capture. The
  // release that follows therefore finds nothing to release and returns false.
  EXPECT_TRUE(view.LeftButtonDoubleClick(47));
  EXPECT_FALSE(view.LeftButtonUp());
  EXPECT_EQ(view.GetCurrentRow(), 13);
  EXPECT_EQ(view.chosen, (std::vector<std::int16_t>{13}));
  EXPECT_FALSE(view.IsCaptured());
}

TEST_F(ListViewTest, MouseOnAnEmptyListIsNotProcessed) {
  EXPECT_FALSE(view.LeftButtonDown(5));
  EXPECT_FALSE(view.IsCaptured());
  EXPECT_FALSE(view.LeftButtonDoubleClick(5));
  EXPECT_TRUE(view.chosen.empty());
  // The window must see neither a capture nor a repaint from a click that hit no row.
  EXPECT_TRUE(window.Take().empty());
}

TEST(ListViewDestruction, ReleasesTheCapture) {
  FakeWindow window;
  {
    TestView view;
    view.SetHost(&window);
    view.Force({0, 0, 9, 0, -1, 9, 0});
    // Pressing the button takes the capture, and the view is then destroyed with no release in
    // between. Its destructor has to give the capture back while the window is still connected.
    ASSERT_TRUE(view.LeftButtonDown(0));
    window.Take();
  }
  EXPECT_EQ(window.Take(), (std::vector<std::string>{"ReleaseCapture"}));
}

// Every call from the base class's handlers goes through the object.
class OverridingView : public TestView {
 public:
  // Records the call and then runs the base version, so the state still changes and the base
  // setter's own call to Refresh can be seen.
  void SetCurrentRow(std::int16_t row) override {
    calls.push_back("SetCurrentRow " + std::to_string(row));
    TestView::SetCurrentRow(row);
  }
  void SetLeftColumn(std::int16_t column) override {
    calls.push_back("SetLeftColumn " + std::to_string(column));
    TestView::SetLeftColumn(column);
  }
  // Ignores the position and reports row 3, a result the base version would not give for y = 1000
  // here.
  bool HitTest(std::int16_t, std::int16_t& row) override {
    row = 3;
    return true;
  }
  // Only records the call and does not pass it on, so no repaint reaches the window.
  void Refresh() override { calls.push_back("Refresh"); }
  std::vector<std::string> calls;
};

TEST(ListViewOverrides, TakeEffectFromTheBaseHandlers) {
  FakeWindow window;
  OverridingView view;
  view.SetHost(&window);
  view.Force({0, 0, 9, 0, 255, 4, 20});
  view.KeyDown(0x28);
  view.HorizontalScroll(1, 0);
  view.LeftButtonDoubleClick(1000);
  // Each setter is followed by the Refresh it triggers. The entry for row 3 proves that the
  // double-click went through the overridden hit test; with rows 0 to 4 visible the base version
  // would have ended at row 4.
  EXPECT_EQ(view.calls, (std::vector<std::string>{"SetCurrentRow 1", "Refresh", "SetLeftColumn 1", "Refresh",
                                                  "SetCurrentRow 3", "Refresh"}));
  EXPECT_EQ(view.chosen, (std::vector<std::int16_t>{3}));
  EXPECT_TRUE(window.Take().empty());  // Refresh was the derived one
  view.SetHost(nullptr);
}

}  // namespace
}  // namespace listview_test
