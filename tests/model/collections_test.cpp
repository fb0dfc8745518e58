// The sorted collections: search, unique insertion, removal, the capacity steps
// and limit, and the bulk fill that must match inserting one by one.

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "model/catalog_collections.h"

namespace {

using namespace model;

std::vector<std::string> Texts(const EntryCollection& c) {
  std::vector<std::string> texts;
  c.ForEach([&](std::string_view t) { texts.emplace_back(t); });
  return texts;
}

// 7919 shares no factor with 100000, so any two values of i below 100000 give different numbers: 1
// gives 7919 and 13 gives 2947 (102947 less 100000). The order is that of text, not of number, so
// insertions land all over the collection.
std::string NumberedEntry(int i) {
  // Distinct file-name fields, in no particular order of i.
  std::string name = std::to_string((i * 7919) % 100000);
  // Padding to 12 characters fills the whole key field, so the tail after it plays no part in
  // comparisons.
  name.resize(12, ' ');
  return name + " A01";
}

TEST(SortedCollection, FindPosition) {
  EntryCollection c;
  for (const char* t : {"B", "D", "F"}) c.InsertUnique(t);
  struct Case {
    const char* key;
    bool found;
    // For a missing key this is where it would have to go: "C" belongs between "B" at 0 and "D" at
    // 1, so it gets 1, and "G" gets 3, the count.
    int16_t index;
  } cases[] = {{"A", false, 0}, {"B", true, 0}, {"C", false, 1}, {"D", true, 1},
               {"E", false, 2}, {"F", true, 2}, {"G", false, 3}};
  for (const Case& k : cases) {
    const Position p = c.FindPosition(k.key);
    EXPECT_EQ(p.Found, k.found) << k.key;
    EXPECT_EQ(p.Index, k.index) << k.key;
  }
  EXPECT_EQ(EntryCollection().FindPosition("A").Index, 0);
  EXPECT_FALSE(EntryCollection().FindPosition("A").Found);
}

// The first 12 characters of an entry are its key, and the first 3 of a map. Text after them is
// ignored, the key alone is enough to search with, and case counts.
TEST(SortedCollection, FindPositionComparesKeysOnly) {
  EntryCollection c;
  c.InsertUnique("README   TXT A01");
  EXPECT_TRUE(c.FindPosition("README   TXT B02").Found);
  EXPECT_TRUE(c.FindPosition("README   TXT").Found);
  EXPECT_FALSE(c.FindPosition("readme   txt").Found);

  MapList maps;
  maps.InsertUnique("A01 Tax papers");
  EXPECT_TRUE(maps.FindPosition("A01").Found);
  EXPECT_FALSE(maps.FindPosition("a01").Found);
}

TEST(SortedCollection, InsertUniqueKeepsOrderAndFirstOfEqualKeys) {
  EntryCollection c;
  EXPECT_EQ(c.InsertUnique("README   TXT A01").Outcome, InsertOutcome::Inserted);
  const InsertResult again = c.InsertUnique("README   TXT B02");
  EXPECT_EQ(again.Outcome, InsertOutcome::Duplicate);
  // A duplicate reports the index of the entry already there, whose own text stays: the list below
  // still holds A01, not B02.
  EXPECT_EQ(again.Index, 0);
  EXPECT_EQ(c.InsertUnique("AUTOEXEC BAT B12").Index, 0);
  // Lower case sorts after upper case by character code, so this goes last, at 2.
  EXPECT_EQ(c.InsertUnique("readme   txt").Index, 2);
  EXPECT_EQ(Texts(c), (std::vector<std::string>{"AUTOEXEC BAT B12", "README   TXT A01", "readme   txt"}));
  EXPECT_EQ(c.At(3), nullptr);
  EXPECT_EQ(c.At(-1), nullptr);
}

TEST(SortedCollection, TextsStayPutWhileOthersMove) {
  EntryCollection c;
  c.InsertUnique("M");
  const StoredText* m = c.At(0);
  for (int i = 0; i < 3000; ++i) c.InsertUnique(NumberedEntry(i));
  EXPECT_EQ(c.At(c.FindPosition("M").Index), m);
  EXPECT_EQ(*m, "M");
}

// Texts of every length and byte come back as stored, also around the
// lengths where the stored length changes form, and stay where they are while
// many more are added.
TEST(TextArena, KeepsTextsOfAnyLengthAndByte) {
  std::string bytes;
  for (int b = 0; b < 256; ++b) bytes += static_cast<char>(b);
  TextArena arena;
  std::vector<std::pair<const StoredText*, std::string>> kept;
  for (std::size_t length : {0u, 1u, 16u, 254u, 255u, 256u, 511u, 70000u}) {
    std::string text;
    for (std::size_t i = 0; i < length; ++i) text += bytes[(i * 37 + length) % bytes.size()];
    kept.emplace_back(arena.Store(text), text);
  }
  for (int i = 0; i < 20000; ++i) arena.Store(NumberedEntry(i));
  for (const auto& [stored, text] : kept) {
    EXPECT_EQ(stored->size(), text.size());
    EXPECT_EQ(stored->empty(), text.empty());
    EXPECT_TRUE(stored->View() == text) << text.size();
  }
}

TEST(SortedCollection, LongTextsKeepAllTheirBytes) {
  EntryCollection c;
  const std::string longer = std::string(12, 'L') + std::string(300, '\xFF');
  const std::string shorter = std::string(12, 'A') + std::string(254, 'x');
  c.InsertUnique(longer);
  c.InsertUnique(shorter);
  EXPECT_EQ(Texts(c), (std::vector<std::string>{shorter, longer}));
}

TEST(SortedCollection, RemovalWithAndWithoutDestroying) {
  EntryCollection c;
  c.InsertUnique("AAA      AAA x");
  c.InsertUnique("BBB      BBB y");
  const std::optional<std::string> taken = c.Detach("AAA      AAA");
  ASSERT_TRUE(taken.has_value());
  EXPECT_EQ(*taken, "AAA      AAA x");
  EXPECT_EQ(c.Detach("AAA      AAA"), std::nullopt);
  EXPECT_FALSE(c.Free("ZZZ      ZZZ"));
  EXPECT_TRUE(c.Free("BBB      BBB other"));
  EXPECT_EQ(c.Count(), 0);

  TextArena elsewhere;
  const StoredText* x = elsewhere.Store("X");
  const StoredText* y = elsewhere.Store("Y");
  MapOrderCollection refs;
  refs.InsertUnique(y);
  refs.InsertUnique(x);
  EXPECT_EQ(refs.At(0), x);
  EXPECT_TRUE(refs.Remove("X"));
  EXPECT_FALSE(refs.Remove("X"));
  EXPECT_EQ(*x, "X");  // not owned, so untouched
  refs.RemoveAll();
  EXPECT_EQ(refs.Count(), 0);
}

TEST(SortedCollection, CapacityGrowsInStepsUpToTheLimit) {
  MapList maps;
  EXPECT_EQ(maps.Capacity(), 25);
  std::vector<int16_t> seen;
  char code[4] = {};
  for (int i = 0; i < 60; ++i) {
    // Two letters count in base 26, from "AAX" for 0 to "CHX" for 59, so all 60 keys differ and
    // none is dropped as a duplicate.
    code[0] = static_cast<char>('A' + i / 26);
    code[1] = static_cast<char>('A' + i % 26);
    code[2] = 'X';
    maps.InsertUnique(code);
    // Only changes are recorded: 25 at the start, 50 with the 26th map and 75 with the 51st.
    if (seen.empty() || seen.back() != maps.Capacity()) seen.push_back(maps.Capacity());
  }
  EXPECT_EQ(seen, (std::vector<int16_t>{25, 50, 75}));

  EntryCollection entries;
  EXPECT_EQ(entries.Capacity(), 1000);
  // One entry more than the first 1000 slots forces a single step of 200.
  for (int i = 0; i < 1001; ++i) entries.InsertUnique(NumberedEntry(i));
  EXPECT_EQ(entries.Capacity(), 1200);
}

TEST(SortedCollection, FullCollectionRefusesAndChangesNothing) {
  EntryCollection c;
  for (int i = 0; i < kMaxCollectionItems; ++i)
    ASSERT_EQ(c.InsertUnique(NumberedEntry(i)).Outcome, InsertOutcome::Inserted) << i;
  EXPECT_EQ(c.Count(), kMaxCollectionItems);
  EXPECT_EQ(c.Capacity(), kMaxCollectionItems);
  EXPECT_TRUE(c.IsFull());
  const std::vector<std::string> before = Texts(c);
  EXPECT_EQ(c.InsertUnique("NEW      ONE").Outcome, InsertOutcome::Full);
  // A key already present is reported as a duplicate even when the collection is full, so the
  // search has to come before the check for room.
  EXPECT_EQ(c.InsertUnique(NumberedEntry(5)).Outcome, InsertOutcome::Duplicate);
  EXPECT_EQ(Texts(c), before);
}

// The bulk fill must give exactly what inserting one by one gives: which of
// equal keys stays, and past the limit which keys get in.
TEST(SortedCollection, AssignUniqueMatchesInsertingOneByOne) {
  struct Case {
    const char* name;
    int lines;
    int distinctKeys;
    bool anyBytes;                                               // keys of any byte values and lengths, else numbers
    enum { AsDrawn, InOrder, InOrderDistinct } order = AsDrawn;  // lines in file-name order, as a saved file is
  } cases[] = {{"few, many duplicates", 200, 20, false},
               {"mostly duplicates", 3000, 10, false},
               {"any bytes, mostly duplicates", 3000, 40, true},
               {"up to the limit", 20000, kMaxCollectionItems, false},
               {"past the limit", 20000, 18000, false},
               {"any bytes, few", 40, 30, true},
               {"any bytes, many", 5000, 3000, true},
               {"in order, duplicates", 3000, 1000, false, Case::InOrder},
               {"in order, distinct", 3000, 1000, false, Case::InOrderDistinct},
               {"in order, distinct, past the limit", 40000, 18000, false, Case::InOrderDistinct},
               {"any bytes in order, distinct", 5000, 3000, true, Case::InOrderDistinct}};
  std::mt19937 random(12345);
  for (const Case& k : cases) {
    std::vector<std::string> pool;
    for (int i = 0; k.anyBytes && i < k.distinctKeys; ++i) {
      std::string key(static_cast<std::size_t>(random() % 13), ' ');
      for (char& c : key) c = static_cast<char>(random() % 4 == 0 ? random() % 256 : 'A' + random() % 3);
      pool.push_back(key);
    }
    std::vector<std::string> lines;
    for (int i = 0; i < k.lines; ++i) {
      std::string key =
          k.anyBytes ? pool[random() % pool.size()] : std::to_string(random() % static_cast<unsigned>(k.distinctKeys));
      key.resize(12, ' ');
      lines.push_back(key + " " + std::to_string(i));  // the tail tells which line stayed
    }
    const auto byName = [](const std::string& a, const std::string& b) { return CompareByFileName(a, b) < 0; };
    if (k.order != Case::AsDrawn) std::stable_sort(lines.begin(), lines.end(), byName);
    if (k.order == Case::InOrderDistinct)
      lines.erase(std::unique(lines.begin(), lines.end(),
                              [](const std::string& a, const std::string& b) { return CompareByFileName(a, b) == 0; }),
                  lines.end());
    EntryCollection oneByOne;
    bool refused = false;
    for (const std::string& line : lines) refused |= oneByOne.InsertUnique(line).Outcome == InsertOutcome::Full;

    EntryCollection bulk;
    const BulkResult result = bulk.AssignUnique(lines);
    EXPECT_EQ(Texts(bulk), Texts(oneByOne)) << k.name;
    EXPECT_EQ(result.Kept, oneByOne.Count()) << k.name;
    EXPECT_EQ(result.Cut, refused) << k.name;
    EXPECT_EQ(bulk.Capacity(), oneByOne.Capacity()) << k.name;
  }
}

TEST(SortedCollection, AssignUniqueKeepsTheFirstKeysPastTheLimit) {
  std::vector<std::string> lines;
  for (int i = 0; i < kMaxCollectionItems + 5; ++i) lines.push_back(NumberedEntry(i));
  lines.push_back(NumberedEntry(0).substr(0, 12) + " LATER");  // a duplicate of a kept one
  EntryCollection c;
  const BulkResult result = c.AssignUnique(lines);
  EXPECT_TRUE(result.Cut);
  EXPECT_EQ(c.Count(), kMaxCollectionItems);
  for (int i = 0; i < kMaxCollectionItems; ++i) ASSERT_TRUE(c.FindPosition(NumberedEntry(i)).Found) << i;
  for (int i = kMaxCollectionItems; i < kMaxCollectionItems + 5; ++i)
    EXPECT_FALSE(c.FindPosition(NumberedEntry(i)).Found);
  EXPECT_EQ(*c.At(c.FindPosition(NumberedEntry(0)).Index), NumberedEntry(0));
}

}  // namespace
