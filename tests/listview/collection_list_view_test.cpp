// The list view that shows the items of a collection it owns.

#include "listview/collection_list_view.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>

#include "fake_window.h"
#include "platform/virtual_keys.h"
#include "platform/window_events.h"

namespace listview_test {
namespace {

using listview::CollectionListView;
using listview::LineCollection;

// Test collection with known items and an optional flag that reports its own destruction. The
// flag's target must outlive the collection, because the destructor writes through the pointer.
class Items : public LineCollection {
 public:
  explicit Items(std::vector<std::optional<std::string>> items, bool* destroyed = nullptr)
      : items_(std::move(items)), destroyed_(destroyed) {}
  explicit Items(int count, bool* destroyed = nullptr) : destroyed_(destroyed) {
    for (int i = 0; i < count; ++i) items_.push_back("item " + std::to_string(i));
  }
  ~Items() override {
    if (destroyed_ != nullptr) *destroyed_ = true;
  }
  std::int16_t Count() const override { return static_cast<std::int16_t>(items_.size()); }
  // A disengaged optional stands for an absent item and is passed on as nullopt, which differs
  // from an empty text. The returned view points into items_, so it is valid only while this
  // collection lives. An index outside the items makes at() throw, so a caller that forgets its
  // range check fails the test.
  std::optional<std::string_view> ItemAt(std::int16_t i) const override {
    const auto& item = items_.at(static_cast<std::size_t>(i));
    if (!item) return std::nullopt;
    return std::string_view(*item);
  }
  void Write(stream::ObjectStream&) const override {}

 private:
  std::vector<std::optional<std::string>> items_;
  bool* destroyed_;
};

class CollectionListViewTest : public ::testing::Test {
 protected:
  // Taking the log right after connecting drops whatever SetHost caused, so later counts cover
  // only the step under test.
  void Attach(CollectionListView& view) {
    view.SetHost(&window);
    window.Take();
  }
  FakeWindow window;
};

// The last row is the item count minus one, so an absent collection and one with zero items both
// give -1.
TEST_F(CollectionListViewTest, NoCollectionAndAnEmptyOneBothGiveAnEmptyList) {
  CollectionListView none(listview::ParentKind::MdiClient, "a", nullptr);
  CollectionListView empty(listview::ParentKind::MdiClient, "b", std::make_unique<Items>(0));
  EXPECT_EQ(none.GetLastRow(), -1);
  EXPECT_EQ(empty.GetLastRow(), -1);
  EXPECT_EQ(none.GetLine(0), "");
}

TEST_F(CollectionListViewTest, LinesAreTheItemsCutTo255AndEmptyOutsideTheCollection) {
  CollectionListView view(listview::ParentKind::MdiClient, "a",
                          std::make_unique<Items>(std::vector<std::optional<std::string>>{
                              "first", std::string(300, 'x'), std::nullopt, std::string("a\0b\xFF", 4)}));
  EXPECT_EQ(view.GetLastRow(), 3);
  EXPECT_EQ(view.GetLine(0), "first");
  EXPECT_EQ(view.GetLine(1), std::string(255, 'x'));
  EXPECT_EQ(view.GetLine(2), "");  // an absent item
  // The explicit length of 4 keeps the null byte and what follows it; building the string from the
  // bare literal would stop after "a". Lines are thus compared as counted bytes, not as C strings.
  EXPECT_EQ(view.GetLine(3), std::string("a\0b\xFF", 4));
  EXPECT_EQ(view.GetLine(-1), "");
  EXPECT_EQ(view.GetLine(4), "");
}

TEST_F(CollectionListViewTest, ReplacingRepaintsOnlyWhenTheRowCountChanges) {
  CollectionListView view(listview::ParentKind::MdiClient, "a", std::make_unique<Items>(10));
  Attach(view);
  // Ten items replace ten items: the last row stays 9 and no repaint is requested, although the
  // items are new objects.
  view.ReplaceCollection(std::make_unique<Items>(10));
  EXPECT_EQ(view.GetLastRow(), 9);
  EXPECT_EQ(window.Invalidations(), 0);
  view.SetCurrentRow(7);
  window.Take();
  view.ReplaceCollection(std::make_unique<Items>(4));
  EXPECT_EQ(view.GetLastRow(), 3);
  // The current row 7 goes back to 0 and is not clamped to the new last row 3.
  EXPECT_EQ(view.GetCurrentRow(), 0);
  EXPECT_EQ(window.Invalidations(), 1);
  view.SetHost(nullptr);
}

TEST_F(CollectionListViewTest, ReplacingAScrolledViewStartsAgainAtTheTopLeft) {
  FakeDeviceContext dc;
  CollectionListView view(listview::ParentKind::MdiClient, "a", std::make_unique<Items>(100));
  Attach(view);
  window.width = 400;
  window.height = 150;
  view.SetCurrentRow(45);
  // The left column is limited by the extent, which is -1 until a paint sets it. The first paint
  // must therefore come before SetLeftColumn(12); the second one brings the scroll bars up to
  // date.
  view.Paint(dc);
  view.SetLeftColumn(12);
  view.Paint(dc);
  // The current row 45 lies below the window, so the paint makes it the bottom row. Using the
  // view's own row count keeps the check free of the default font height.
  ASSERT_EQ(view.GetTopRow(), 45 - view.GetVisibleRows());
  ASSERT_EQ(view.GetLeftColumn(), 12);
  window.Take();

  bool destroyed = false;
  view.ReplaceCollection(std::make_unique<Items>(30));
  EXPECT_EQ(view.GetTopRow(), 0);
  EXPECT_EQ(view.GetCurrentRow(), 0);
  EXPECT_EQ(view.GetLeftColumn(), 0);
  // What earlier paints learnt is dropped too: extent -1 and zero visible cells are the values of
  // a newly built view.
  EXPECT_EQ(view.GetExtent(), -1);
  EXPECT_EQ(view.GetVisibleRows(), 0);
  EXPECT_EQ(view.GetVisibleColumns(), 0);
  // With no extent the horizontal bar is hidden by the range 0..0 and its position is left alone.
  // The vertical bar gets position 0 and then the range 0..29 for 30 items.
  EXPECT_EQ(window.TakeScrollCalls(),
            (std::vector<std::string>{"SetScrollRange(H,0,0)", "SetScrollPos(V,0)", "SetScrollRange(V,0,29)"}));
  view.ReplaceCollection(std::make_unique<Items>(3, &destroyed));
  // Replacing with null must destroy the three items at once, not when the view goes.
  view.ReplaceCollection(nullptr);
  EXPECT_TRUE(destroyed);
  EXPECT_EQ(view.GetLastRow(), -1);
  view.SetHost(nullptr);
}

TEST_F(CollectionListViewTest, DestructionDestroysTheCollection) {
  bool destroyed = false;
  {
    CollectionListView view(listview::ParentKind::MdiClient, "a", std::make_unique<Items>(3, &destroyed));
    EXPECT_FALSE(destroyed);
  }
  EXPECT_TRUE(destroyed);
}

// What assistive technology reads: the rows as the view paints them, and a
// word to the window whenever the rows or the current row may have moved.
TEST_F(CollectionListViewTest, RowsAreReadAsPaintedAndEveryMoveIsTold) {
  CollectionListView view(listview::ParentKind::MdiClient, "a",
                          std::make_unique<Items>(std::vector<std::optional<std::string>>{
                              "first", std::string(300, 'x'), std::nullopt, "last"}));
  platform::ListRows* rows = view.Rows();
  // The view itself implements the row interface, so the pointer stays good as long as the view
  // does and follows each later change.
  ASSERT_EQ(rows, &view);
  EXPECT_EQ(rows->RowCount(), 4);
  EXPECT_EQ(rows->CurrentRowIndex(), 0);
  EXPECT_EQ(rows->RowText(0), "first");
  EXPECT_EQ(rows->RowText(1), std::string(255, 'x'));
  EXPECT_EQ(rows->RowText(2), "");
  EXPECT_EQ(rows->RowText(4), "");
  EXPECT_EQ(rows->RowText(-1), "");

  Attach(view);
  // The steps build on each other: the current row goes 0, 1, 2, then to thumb position 0, then to
  // the last row 3, and back to 0 with the new collection. Reordering them changes the expected
  // values.
  struct Step {
    const char* what;
    std::function<void()> act;
    int current;
  } steps[] = {
      {"Down", [&] { view.KeyDown(platform::VK_DOWN); }, 1},
      {"line down", [&] { view.VerticalScroll(platform::SB_LINEDOWN, 0); }, 2},
      {"thumb", [&] { view.VerticalScroll(platform::SB_THUMBPOSITION, 0); }, 0},
      {"bottom", [&] { view.VerticalScroll(platform::SB_BOTTOM, 0); }, 3},
      {"new rows", [&] { view.ReplaceCollection(std::make_unique<Items>(2)); }, 0},
  };
  for (const Step& step : steps) {
    window.rowsChanged = 0;
    step.act();
    // At least one notice is required, not exactly one, since a step may change several things
    // that each notify.
    EXPECT_GE(window.rowsChanged, 1) << step.what;
    EXPECT_EQ(rows->CurrentRowIndex(), step.current) << step.what;
  }
  EXPECT_EQ(rows->RowCount(), 2);
  view.ReplaceCollection(nullptr);
  EXPECT_EQ(rows->RowCount(), 0);
  // For a reader an empty list has no current row, so the index is -1.
  EXPECT_EQ(rows->CurrentRowIndex(), -1);
  view.SetHost(nullptr);
}

}  // namespace
}  // namespace listview_test
