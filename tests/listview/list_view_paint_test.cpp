// How the list view paints: rows cut to the window and filled with blanks,
// the current row inverted, what a paint learns about the window.

#include <gtest/gtest.h>

#include "fake_window.h"
#include "test_view.h"

namespace listview_test {
namespace {

constexpr platform::COLORREF kBlack = 0x000000;
constexpr platform::COLORREF kWhite = 0xFFFFFF;

// Connects a view to the fake window with a font 15 pixels high. The view is declared last and so
// destroyed first, while window and context still exist.
class PaintTest : public ::testing::Test {
 protected:
  PaintTest() {
    view.SetHost(&window);
    view.GetFont().LogFont.lfHeight = 15;  // with the test context: cells of 8 x 15
  }
  ~PaintTest() override { view.SetHost(nullptr); }

  // A client area of columns x rows whole cells, one pixel short of the next.
  void SizeInCells(int columns, int rows) {
    // A cell lacking a single pixel still counts as whole: 10 columns give 79 pixels and are
    // counted as ten. The view stores one less than that count, here 9 visible columns.
    window.width = columns * 8 - 1;
    window.height = rows * 15 - 1;
  }
  std::vector<std::string> Texts() const {
    std::vector<std::string> texts;
    for (const auto& out : dc.outputs) texts.push_back(out.text);
    return texts;
  }

  FakeWindow window;
  FakeDeviceContext dc;
  TestView view;
};

TEST_F(PaintTest, OneShortLineFillsEveryRowOfTheWindowWithTheCurrentOneInverted) {
  SizeInCells(10, 5);
  view.lines = {"AB"};
  view.SetLastRow(0);
  window.Take();
  EXPECT_TRUE(view.Paint(dc));

  EXPECT_EQ(view.GetVisibleRows(), 4);
  EXPECT_EQ(view.GetVisibleColumns(), 9);
  ASSERT_EQ(dc.outputs.size(), 5u);
  // A row's text is two characters longer than the visible column count: 9 + 2 = 11. Blanks fill
  // the rest of the row, so old contents are painted over.
  const std::string blanks(11, ' ');
  for (std::size_t i = 0; i < dc.outputs.size(); ++i) {
    const auto& out = dc.outputs[i];
    EXPECT_EQ(out.x, 0);
    EXPECT_EQ(out.y, static_cast<int>(15 * i));
    EXPECT_EQ(out.text, i == 0 ? "AB" + std::string(9, ' ') : blanks);
    EXPECT_EQ(out.text_colour, i == 0 ? kWhite : kBlack) << i;
    EXPECT_EQ(out.back_colour, i == 0 ? kBlack : kWhite) << i;
  }
  EXPECT_EQ(view.getLineCalls, 1);  // rows below the last ask for no line
  // The extent is the longest permitted line, 255, and not the length of "AB"; the view does not
  // measure its lines.
  EXPECT_EQ(view.GetExtent(), 255);

  // The font exists only during the paint, and the context is left as found.
  EXPECT_EQ(dc.log, (std::vector<std::string>{"CreateFont(15)", "Select(2)", "Select(1)", "Delete(2)"}));
  EXPECT_EQ(dc.LiveFonts(), 0);
  EXPECT_EQ(dc.selected, FakeDeviceContext::kStock);
  EXPECT_EQ(dc.text_colour, kBlack);
  EXPECT_EQ(dc.back_colour, kWhite);
  EXPECT_FALSE(view.GetFont().IsSelected());
  // The range ends at extent - visible columns - 1, that is 255 - 9 - 1 = 245. The vertical bar
  // needs no call, since a single row wants 0..0 and that is already set.
  EXPECT_EQ(window.TakeScrollCalls(), (std::vector<std::string>{"SetScrollRange(H,0,245)"}));
}

TEST_F(PaintTest, RowsAreCutAtTheLeftColumnAndTheWindowWidth) {
  SizeInCells(5, 2);
  view.lines = {"0123456789", "01"};
  // Five columns give 4 visible ones and so 6 characters per row. From left column 3, "0123456789"
  // becomes "34567" and, being cut at the window width, one blank; a negative column paints like
  // 0.
  struct Case {
    std::int16_t left;
    const char* row0;
    const char* row1;
  } const cases[] = {
      {0, "01234 ", "01    "},
      {3, "34567 ", "      "},  // a line not longer than the left column shows blanks
      {-2, "01234 ", "01    "},
      {8, "89    ", "      "},
  };
  for (const Case& c : cases) {
    dc.outputs.clear();
    // Sets the state directly, without the setters' clamping. The order is top, current, last and
    // left, then extent, visible rows and visible columns.
    view.Force({0, 0, 1, c.left, -1, 0, 0});
    view.Paint(dc);
    EXPECT_EQ(Texts(), (std::vector<std::string>{c.row0, c.row1})) << c.left;
  }
}

TEST_F(PaintTest, AnEmptyListDrawsNothingAndHidesBothBars) {
  SizeInCells(40, 10);
  // Non-zero ranges are set first because the view writes a range only when it differs; otherwise
  // hiding the bars would leave nothing in the log.
  window.range[platform::SB_HORZ] = {0, 215};
  window.range[platform::SB_VERT] = {0, 30};
  view.Force({0, 0, -1, 0, 255, 9, 39});
  window.Take();
  view.Paint(dc);
  EXPECT_TRUE(dc.outputs.empty());
  EXPECT_TRUE(dc.log.empty());  // the font was not even made
  EXPECT_EQ(view.GetExtent(), -1);
  EXPECT_EQ(window.TakeScrollCalls(), (std::vector<std::string>{"SetScrollRange(H,0,0)", "SetScrollRange(V,0,0)"}));
}

TEST_F(PaintTest, AWindowNarrowerThanACellDrawsOneBlankPerRow) {
  window.width = 6;
  window.height = 29;
  view.Force({0, 0, 9, 0, -1, 0, 0});
  view.Paint(dc);
  // Six pixels hold no cell of 8, so the count is 0 - 1 = -1. The row text then has -1 + 2 = 1
  // character, which still clears the strip.
  EXPECT_EQ(view.GetVisibleColumns(), -1);
  EXPECT_EQ(Texts(), (std::vector<std::string>{" ", " "}));
  EXPECT_EQ(view.GetExtent(), 255);
}

TEST_F(PaintTest, AWindowLowerThanACellDrawsNoRow) {
  window.width = 400;
  window.height = 13;
  window.range[platform::SB_HORZ] = {0, 205};
  view.Force({2, 4, 9, 0, -1, 0, 0});
  window.Take();
  view.Paint(dc);
  // 13 pixels hold no row of 15, hence -1. Keeping the current row 4 visible then puts the top row
  // at 4 - (-1) = 5, and a hit test ends at 5 + (-1) = 4 again.
  EXPECT_EQ(view.GetVisibleRows(), -1);
  EXPECT_TRUE(dc.outputs.empty());
  EXPECT_EQ(view.GetExtent(), -1);
  EXPECT_EQ(view.GetTopRow(), 5);
  EXPECT_EQ(window.range[platform::SB_HORZ].max, 0);
  std::int16_t row = 0;
  ASSERT_TRUE(view.HitTest(7, row));
  EXPECT_EQ(row, 4);  // the current row
}

TEST_F(PaintTest, ANewFontHeightIsMeasuredAtTheNextPaintAndKept) {
  SizeInCells(20, 6);  // 89 pixels high
  view.GetFont().LogFont.lfHeight = 10;
  view.Force({0, 0, 99, 0, -1, 0, 0});
  view.Paint(dc);
  EXPECT_EQ(view.GetFont().CharHeight(), 10);
  // 89 pixels count as nine rows of 10, stored as 8. With height 15 they count as six, stored as
  // 5.
  EXPECT_EQ(view.GetVisibleRows(), 8);
  view.GetFont().LogFont.lfHeight = 15;
  view.Paint(dc);
  EXPECT_EQ(view.GetFont().CharHeight(), 15);
  EXPECT_EQ(view.GetFont().CharWidth(), 8);
  EXPECT_EQ(view.GetVisibleRows(), 5);
}

TEST_F(PaintTest, RowsOfAWindowWiderThanTheLongestLineStopAt255Characters) {
  SizeInCells(300, 1);
  view.lines = {std::string(300, 'x')};
  view.Force({0, 0, 0, 0, -1, 0, 0});
  view.Paint(dc);
  ASSERT_EQ(dc.outputs.size(), 1u);
  // The window would take 299 + 2 = 301 characters, but the line limit of 255 wins.
  EXPECT_EQ(dc.outputs[0].text, std::string(255, 'x'));
}

TEST_F(PaintTest, TheWorkedExampleOf400By300Pixels) {
  window.width = 400;
  window.height = 300;
  view.Force({0, 0, 99, 0, -1, 0, 0});
  view.Paint(dc);
  EXPECT_EQ(view.GetVisibleRows(), 19);
  EXPECT_EQ(view.GetVisibleColumns(), 49);
  ASSERT_EQ(dc.outputs.size(), 20u);
  // Twenty rows are drawn, numbers 0 to 19, so the last one starts at 19 * 15 = 285.
  EXPECT_EQ(dc.outputs.back().y, 285);
  for (const auto& out : dc.outputs) EXPECT_EQ(out.text.size(), 51u);
}

TEST_F(PaintTest, APaintAsksOnlyForTheRowsItDraws) {
  SizeInCells(40, 20);
  view.Force({100, 16379, 16379, 0, -1, 0, 0});
  view.Paint(dc);
  EXPECT_EQ(view.getLineCalls, 20);
  EXPECT_EQ(view.getLineCalls, view.GetVisibleRows() + 1);
  // The top row is moved before any line is fetched: 16379 - 19 = 16360. Rows 16360 to 16379 make
  // the 20 calls.
  EXPECT_EQ(view.GetTopRow(), 16360);

  view.getLineCalls = 0;
  dc.outputs.clear();
  view.Force({0, 0, 9, 0, -1, 0, 0});
  view.Paint(dc);
  // Ten lines exist, and the other ten rows of the window are drawn blank without asking for a
  // line.
  EXPECT_EQ(view.getLineCalls, 10);
  EXPECT_EQ(dc.outputs.size(), 20u);
}

TEST_F(PaintTest, PageDownMovesTheWindowAtThePaintAfterTheCurrentRowLeavesIt) {
  window.width = 400;
  window.height = 149;  // ten rows: VisibleRows 9
  view.Force({0, 0, 99, 0, -1, 0, 0});
  view.Paint(dc);
  ASSERT_EQ(view.GetVisibleRows(), 9);
  view.KeyDown(0x22);
  // Page Down adds the visible row count, 9. Row 9 is the bottom row of a window starting at 0, so
  // the next paint leaves the top row alone.
  EXPECT_EQ(view.GetCurrentRow(), 9);
  view.Paint(dc);
  EXPECT_EQ(view.GetTopRow(), 0);
  view.KeyDown(0x22);
  // Row 18 lies outside rows 0 to 9, yet the key handler changes only the current row. The paint
  // then sets the top row to 18 - 9 = 9.
  EXPECT_EQ(view.GetCurrentRow(), 18);
  EXPECT_EQ(view.GetTopRow(), 0);
  view.Paint(dc);
  EXPECT_EQ(view.GetTopRow(), 9);
  EXPECT_EQ(window.position[platform::SB_VERT], 18);  // the thumb shows the current row
}

}  // namespace
}  // namespace listview_test
