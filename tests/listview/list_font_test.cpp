// The list view's font: made and measured at Select, undone at Release, and
// the colour swap of the current row.

#include "listview/list_font.h"

#include <gtest/gtest.h>

#include <cstring>

#include "fake_window.h"

namespace listview_test {
namespace {

using listview::ListFont;

// Until a first Select has measured something, the cell counts as 1 by 1, never 0.
TEST(ListFont, StartsAsTenPixelCourierWithAOneByOneCell) {
  ListFont font;
  EXPECT_EQ(font.CharWidth(), 1);
  EXPECT_EQ(font.CharHeight(), 1);
  EXPECT_FALSE(font.IsSelected());
  EXPECT_EQ(font.LogFont.lfHeight, 10);
  EXPECT_EQ(font.LogFont.lfWeight, 0);
  EXPECT_EQ(font.LogFont.lfPitchAndFamily, 1);
  EXPECT_STREQ(font.LogFont.lfFaceName, "Courier");
}

TEST(ListFont, SelectMeasuresTheCellAndReleaseKeepsIt) {
  FakeDeviceContext dc;
  ListFont font;
  // Set before Select, which builds the font from LogFont; the width of 8 comes from the context's
  // cellWidth.
  font.LogFont.lfHeight = 15;
  font.Select(dc);
  EXPECT_TRUE(font.IsSelected());
  EXPECT_EQ(font.CharWidth(), 8);
  EXPECT_EQ(font.CharHeight(), 15);
  font.Release();
  EXPECT_FALSE(font.IsSelected());
  // The measured cell outlives the font it was measured with.
  EXPECT_EQ(font.CharHeight(), 15);
  EXPECT_EQ(dc.LiveFonts(), 0);
  EXPECT_EQ(dc.selected, FakeDeviceContext::kStock);
}

TEST(ListFont, ColourSwapIsUndoneByNormalColoursAndDoesNothingUnselected) {
  FakeDeviceContext dc;
  dc.text_colour = 0x112233;
  dc.back_colour = 0xAABBCC;
  ListFont font;
  font.Select(dc);
  font.SetInverseColours();
  EXPECT_EQ(dc.text_colour, 0xAABBCCu);
  EXPECT_EQ(dc.back_colour, 0x112233u);
  font.SetNormalColours();
  EXPECT_EQ(dc.text_colour, 0x112233u);
  EXPECT_EQ(dc.back_colour, 0xAABBCCu);

  font.Release();
  // Clearing the log here makes the last check cover only calls on a released font, including a
  // second Release.
  dc.log.clear();
  font.SetInverseColours();
  EXPECT_EQ(dc.text_colour, 0x112233u);
  font.SetNormalColours();
  font.Release();
  EXPECT_TRUE(dc.log.empty());
}

TEST(ListFont, ASecondSelectReleasesTheFirst) {
  FakeDeviceContext first;
  FakeDeviceContext second;
  ListFont font;
  font.Select(first);
  font.Select(second);
  // In the first context 2 is the new font and 1 the stock font: the old font is selected back
  // before the new one is deleted.
  EXPECT_EQ(first.log, (std::vector<std::string>{"CreateFont(10)", "Select(2)", "Select(1)", "Delete(2)"}));
  EXPECT_EQ(first.LiveFonts(), 0);
  EXPECT_TRUE(font.IsSelected());
  // The font is declared after both contexts and so destroyed before them, while the second can
  // still take its stock font back.
  EXPECT_EQ(second.LiveFonts(), 1);
}

TEST(ListFont, DestructionReleasesASelectedFont) {
  FakeDeviceContext dc;
  {
    ListFont font;
    font.Select(dc);
  }
  // The inner scope ended without a Release call, so the clean-up is the destructor's work.
  EXPECT_EQ(dc.LiveFonts(), 0);
  EXPECT_EQ(dc.selected, FakeDeviceContext::kStock);
}

}  // namespace
}  // namespace listview_test
