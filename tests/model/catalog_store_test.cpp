// Adding, deleting and the entry at the current row, in both orders; the map
// order rebuild and map descriptions.

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "catalog/outcome_messages.h"
#include "model/catalog_store.h"
#include "model/sort_keys.h"
#include "platform/message_box.h"
#include "tests/model/row_cursor_double.h"
#include "tests/support/message_box_script.h"

namespace {

using namespace model;
using model_test::RowCursorDouble;
using testing_support::MessageBoxScript;

// A stand-in for the catalog window, which owns the collections.
struct Catalog {
  // Owns the texts; `mapOrder` holds pointers to these same strings, so it has to be rebuilt
  // whenever `entries` is filled directly.
  EntryCollection entries;
  MapOrderCollection mapOrder;
  RowCursorDouble rows;
  DisplayOrder order = DisplayOrder::FileName;

  CatalogStore Store() { return {entries, mapOrder, order, rows}; }

  // The order of the steps matters: the map order can be built only once the entries are in. An
  // empty catalog gets -1 as its last row.
  explicit Catalog(std::initializer_list<const char*> texts = {}) {
    for (const char* t : texts) entries.InsertUnique(t);
    RebuildMapOrder(&entries, mapOrder);
    rows.SetLastRow(static_cast<int16_t>(entries.Count() - 1));
  }

  // Both collections hold the very same texts.
  void ExpectInStep() const {
    ASSERT_EQ(entries.Count(), mapOrder.Count());
    std::vector<const StoredText*> a, b;
    entries.ForEach([&](const StoredText& t) { a.push_back(&t); });
    mapOrder.ForEach([&](const StoredText& t) { b.push_back(&t); });
    std::sort(a.begin(), a.end());
    std::sort(b.begin(), b.end());
    EXPECT_EQ(a, b);
    for (int16_t i = 1; i < mapOrder.Count(); ++i) EXPECT_LT(CompareByMap(*mapOrder.At(i - 1), *mapOrder.At(i)), 0);
  }
};

// The map number falls as the file number rises, so the two orders disagree: of ten entries,
// "FILE0" with 99 is first by name and last by map. A mix-up of the orders then shows in the
// delete test.
std::string Entry(int i) {
  std::string name = "FILE" + std::to_string(i);
  name.resize(12, ' ');
  return name + " " + std::to_string(99 - i);
}

TEST(CatalogStore, AddRefusesADuplicateFileName) {
  Catalog catalog{"README   TXT A01"};
  MessageBoxScript boxes;
  const AddOutcome added = AddEntry(catalog.Store(), "README   TXT B02");
  catalog::ShowOutcome(nullptr, added, "README   TXT B02");
  EXPECT_EQ(added, AddOutcome::Duplicate);
  ASSERT_EQ(boxes.Shown().size(), 1u);
  EXPECT_EQ(boxes.Shown()[0].text, "Cannot add\r\"README   TXT B02\"\rduplicate filename.");
  EXPECT_EQ(boxes.Shown()[0].caption, "QORVELW");
  EXPECT_EQ(boxes.Shown()[0].style, platform::MB_OK | platform::MB_ICONHAND);
  EXPECT_EQ(catalog.entries.Count(), 1);
  EXPECT_EQ(catalog.mapOrder.Count(), 1);
  EXPECT_EQ(*catalog.entries.At(0), "README   TXT A01");
}

TEST(CatalogStore, AddMakesTheNewRowCurrentInTheOrderShown) {
  struct Case {
    DisplayOrder order;
    const char* added;
    int16_t row;
  } cases[] = {
      {DisplayOrder::FileName, "AAA      AAA Z99", 0},  // first by name
      {DisplayOrder::Map, "AAA      AAA Z99", 3},       // last by map
      {DisplayOrder::Map, "ZZZ      ZZZ A00", 0},       // first by map, last by name
      {DisplayOrder::FileName, "ZZZ      ZZZ A00", 3},
  };
  for (const Case& c : cases) {
    Catalog catalog{"BBB      BBB B01", "CCC      CCC C01", "DDD      DDD D01"};
    catalog.order = c.order;
    catalog.rows.SetCurrentRow(1);
    ASSERT_EQ(AddEntry(catalog.Store(), c.added), AddOutcome::Added);
    EXPECT_EQ(catalog.rows.LastRow(), 3);
    EXPECT_EQ(catalog.rows.CurrentRow(), c.row) << c.added;
    EXPECT_EQ(*CurrentEntry(catalog.Store()), c.added);
    catalog.ExpectInStep();
  }

  Catalog empty;
  ASSERT_EQ(AddEntry(empty.Store(), "ONLY     ONE "), AddOutcome::Added);
  EXPECT_EQ(empty.rows.CurrentRow(), 0);
  EXPECT_EQ(empty.rows.LastRow(), 0);
}

TEST(CatalogStore, AddToAFullCatalogIsRefused) {
  Catalog catalog;
  std::vector<std::string> lines;
  for (int i = 0; i < kMaxCollectionItems; ++i) lines.push_back(Entry(i));
  catalog.entries.AssignUnique(lines);
  RebuildMapOrder(&catalog.entries, catalog.mapOrder);
  MessageBoxScript boxes;
  const AddOutcome added = AddEntry(catalog.Store(), "NEW      ONE A01");
  catalog::ShowOutcome(nullptr, added, "NEW      ONE A01");
  EXPECT_EQ(added, AddOutcome::Full);
  ASSERT_EQ(boxes.Shown().size(), 1u);
  EXPECT_EQ(boxes.Shown()[0].text, "Cannot add\r\"NEW      ONE A01\"\rthe catalog is full (16380 entries).");
  EXPECT_EQ(catalog.entries.Count(), kMaxCollectionItems);
  EXPECT_EQ(catalog.mapOrder.Count(), kMaxCollectionItems);
  EXPECT_FALSE(catalog.entries.FindPosition("NEW      ONE").Found);
}

TEST(CatalogStore, DeleteKeepsTheRowIndex) {
  struct Case {
    int count;
    int16_t current;
    int16_t currentAfter;
    int16_t lastAfter;
  } cases[] = {{10, 3, 3, 8}, {10, 9, 8, 8}, {1, 0, -1, -1}};
  for (DisplayOrder order : {DisplayOrder::FileName, DisplayOrder::Map})
    for (const Case& c : cases) {
      Catalog catalog;
      for (int i = 0; i < c.count; ++i) catalog.entries.InsertUnique(Entry(i));
      RebuildMapOrder(&catalog.entries, catalog.mapOrder);
      catalog.order = order;
      catalog.rows.SetLastRow(static_cast<int16_t>(c.count - 1));
      catalog.rows.SetCurrentRow(c.current);
      const std::string doomed(*CurrentEntry(catalog.Store()));
      const StoredText* next =
          c.current + 1 < c.count
              ? (order == DisplayOrder::Map ? catalog.mapOrder.At(c.current + 1) : catalog.entries.At(c.current + 1))
              : nullptr;
      ASSERT_TRUE(DeleteCurrentEntry(catalog.Store()));
      EXPECT_EQ(catalog.rows.CurrentRow(), c.currentAfter);
      EXPECT_EQ(catalog.rows.LastRow(), c.lastAfter);
      EXPECT_FALSE(catalog.entries.FindPosition(doomed).Found);
      if (next != nullptr) {
        EXPECT_EQ(CurrentEntry(catalog.Store()), next);  // the entry that followed
      }
      catalog.ExpectInStep();
    }
}

TEST(CatalogStore, DeleteWithNothingToDelete) {
  Catalog empty;
  EXPECT_FALSE(DeleteCurrentEntry(empty.Store()));
  EXPECT_EQ(CurrentEntry(empty.Store()), nullptr);

  // A cursor out of step with the catalog must not remove anything.
  struct StrayCursor final : RowCursor {
    int16_t row;
    explicit StrayCursor(int16_t r) : row(r) {}
    int16_t CurrentRow() const override { return row; }
    void SetCurrentRow(int16_t) override {}
    void SetLastRow(int16_t) override {}
  };
  for (int16_t row : {int16_t{-1}, int16_t{2}, int16_t{5}}) {
    Catalog catalog{"A", "B"};
    StrayCursor cursor(row);
    CatalogStore store{catalog.entries, catalog.mapOrder, DisplayOrder::FileName, cursor};
    EXPECT_FALSE(DeleteCurrentEntry(store)) << row;
    EXPECT_EQ(catalog.entries.Count(), 2);
  }
}

TEST(CatalogStore, RebuildMapOrder) {
  Catalog catalog{"README   TXT B02", "AUTOEXEC BAT B12", "CONFIG   SYS ", "X            7", "READ     ME  A"};
  TextArena elsewhere;
  catalog.mapOrder.InsertUnique(elsewhere.Store("STRAY"));
  RebuildMapOrder(&catalog.entries, catalog.mapOrder);
  catalog.ExpectInStep();
  std::vector<std::string> order;
  catalog.mapOrder.ForEach([&](std::string_view t) { order.emplace_back(t); });
  EXPECT_EQ(order, (std::vector<std::string>{"X            7", "READ     ME  A", "README   TXT B02", "AUTOEXEC BAT B12",
                                             "CONFIG   SYS "}));
  RebuildMapOrder(nullptr, catalog.mapOrder);
  EXPECT_EQ(catalog.mapOrder.Count(), 0);
}

// The rebuild sorts whole-code catalogs by the code bytes alone; it must give
// the order, and the capacity, of inserting every entry one by one.
TEST(CatalogStore, RebuildMapOrderMatchesInsertingOneByOne) {
  std::mt19937 random(11);
  const std::string bytes = std::string("AB09 z") + '\x80' + '\xFF' + '\0';
  for (int round = 0; round < 40; ++round) {
    const bool shortOnes = round % 4 == 3;  // some entries without a whole map code
    Catalog catalog;
    const int count = static_cast<int>(random() % 1500);
    for (int i = 0; i < count; ++i) {
      std::string entry;
      const std::size_t length = shortOnes ? random() % 18 : 16 + random() % 4;
      for (std::size_t k = 0; k < length; ++k) entry += bytes[random() % bytes.size()];
      catalog.entries.InsertUnique(entry);
    }
    RebuildMapOrder(&catalog.entries, catalog.mapOrder);
    MapOrderCollection expected;
    catalog.entries.ForEach([&](const StoredText& t) { expected.InsertUnique(&t); });
    ASSERT_EQ(catalog.mapOrder.Count(), expected.Count()) << round;
    EXPECT_EQ(catalog.mapOrder.Capacity(), expected.Capacity()) << round;
    for (int16_t i = 0; i < expected.Count(); ++i)
      ASSERT_EQ(catalog.mapOrder.At(i), expected.At(i)) << round << " " << i;
  }
}

TEST(CatalogStore, MapDescription) {
  MapList maps;
  for (const char* line : {"A01 Tax papers", "B02",
                           "C03 "
                           "0123456789012345678901234567890123456789"
                           "IGNORED",
                           "D04 "})
    maps.InsertUnique(line);
  struct Case {
    const char* code;
    const char* description;
  } cases[] = {{"A01", "Tax papers"},
               {"a01", ""},  // byte for byte
               {"B02", ""},  // a line of three characters
               {"C03", "0123456789012345678901234567890123456789"},
               {"D04", ""},
               {"Z99", ""},
               {"A01XYZ", "Tax papers"},
               {"", ""}};
  const MapLookup lookup(maps);
  for (const Case& c : cases) {
    EXPECT_EQ(MapDescription(maps, c.code), c.description) << c.code;
    EXPECT_EQ(lookup.Description(c.code), c.description) << c.code;
  }
  EXPECT_EQ(lookup.RowText("KEEP     TXT A01"), "KEEP     TXT A01 Tax papers");
  EXPECT_EQ(lookup.RowText("SHORT"), RowText("SHORT", &maps));
  EXPECT_EQ(lookup.RowText(""), "");
}

// The lookup of the rows drawn answers as the search through the lines, on
// lists of every kind of line: short ones, blanks and high bytes in codes.
TEST(CatalogStore, MapLookupAnswersAsTheLines) {
  std::uint32_t seed = 11;
  auto random = [&] {
    seed = seed * 1103515245u + 12345u;
    return seed >> 8;
  };
  const std::string bytes = std::string("AB0 ~") + "\x80\xff" + std::string(1, '\0');
  auto code = [&] {
    std::string c;
    for (std::size_t k = random() % 5; k > 0; --k) c += bytes[random() % bytes.size()];
    return c;
  };
  for (int round = 0; round < 20; ++round) {
    MapList maps;
    for (int i = 0; i < 60; ++i) maps.InsertUnique(code() + (random() % 3 == 0 ? "" : " place " + std::to_string(i)));
    const MapLookup lookup(maps);
    for (int i = 0; i < 200; ++i) {
      const std::string c = code();
      ASSERT_EQ(lookup.Description(c), MapDescription(maps, c)) << round << " '" << c << "'";
    }
    maps.ForEach([&](std::string_view line) {
      const std::string c(line.substr(0, 3));
      ASSERT_EQ(lookup.Description(c), MapDescription(maps, c)) << round;
    });
  }
}

}  // namespace
