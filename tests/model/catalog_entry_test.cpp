// Entries, their keys and the three orders.

#include <gtest/gtest.h>

#include <random>
#include <string>

#include "model/catalog_entry.h"
#include "model/sort_keys.h"
#include "model/text_ops.h"

namespace {

using namespace model;

// Pins the text helpers, the layout of a catalog entry and the keys it sorts by, with literal
// texts and results. A typed file name becomes a field of 12 characters, and the map code follows
// one space later, at offset 13. The sort keys cut their pieces out at these fixed offsets, so a
// change to the layout moves the keys with it. The comparisons are held to literal results first,
// and then serve as the measure for the built and the packed keys. The tests share no state.
TEST(TextOps, Table) {
  EXPECT_EQ(UpperAscii("ab\xe9z{`Z"), "AB\xe9Z{`Z");  // only a-z change
  EXPECT_EQ(TextBefore("a.b.c", '.'), "a");
  EXPECT_EQ(TextBefore("abc", '.'), "abc");
  EXPECT_EQ(TextAfter("a.b.c", '.'), "b.c");
  EXPECT_EQ(TextAfter("abc", '.'), "");
  EXPECT_EQ(PadRight("ab", '-', 4), "ab--");
  EXPECT_EQ(PadRight("abcde", '-', 4), "abcde");
  // Positions count from 0 and the length is cut to what is left. A start at or behind the end
  // gives an empty text, where std::string::substr would throw for 9 in four characters.
  EXPECT_EQ(SubText("abcdef", 4, 40), "ef");
  EXPECT_EQ(SubText("abcd", 4, 40), "");
  EXPECT_EQ(SubText("abcd", 9, 1), "");
  EXPECT_EQ(InsertCharAt("a1", '0', 1), "a01");
  EXPECT_EQ(InsertCharAt("ab", 'x', 7), "abx");

  // TakeWord eats from the front of its argument: it drops leading blanks and control codes,
  // returns the word, and leaves the rest for the next call. Calling it on an empty text is
  // harmless and gives an empty word.
  std::string t = "\t\x13 one\x11two three";
  EXPECT_EQ(TakeWord(t), "one");
  EXPECT_EQ(t, "\x11two three");  // the separator stays
  EXPECT_EQ(TakeWord(t), "two");
  EXPECT_EQ(TakeWord(t), "three");
  EXPECT_EQ(TakeWord(t), "");
  EXPECT_EQ(t, "");
}

// The part before the first dot is padded to 9, the part behind it to 3, and the whole is cut to
// 12. So "a.b.c" keeps its second dot as text, and ten letters before the dot leave room for two
// of the extension.
TEST(CatalogEntry, FormatFileNameField) {
  struct Case {
    const char* typed;
    const char* field;
  } cases[] = {
      {"readme.txt", "README   TXT"},
      {"AUTOEXEC.BAT", "AUTOEXEC BAT"},
      {" \t\n\v\fx.c", "X        C  "},  // leading blanks and codes 9-12 go
      {"\rx.c", "\rX       C  "},        // CR is not among them
      {"x.c  ", "X        C  "},         // trailing blanks fill the pad anyway
      {"", "            "},
      {".txt", "         TXT"},
      {"abcdefghij.tx", "ABCDEFGHIJTX"},  // a long name pushes the extension out
      {"a.extension", "A        EXT"},
      {"a.b.c", "A        B.C"},
      {"\xe4\xf6.\xfc", "\xe4\xf6       \xfc  "},  // bytes from 128 up are kept
  };
  for (const Case& c : cases) EXPECT_EQ(FormatFileNameField(c.typed), c.field) << c.typed;
}

// A code of exactly two characters after trimming gets a 0 between them, so that A2, as A02, sorts
// before A10. Nothing checks for a letter in front: "12" becomes "102". An inner blank counts as a
// character, so "a 1" already has three.
TEST(CatalogEntry, NormaliseMapCode) {
  struct Case {
    const char* typed;
    const char* code;
  } cases[] = {
      {"a1", "A01"}, {"A1", "A01"}, {" a1 ", "A01"}, {"a01", "A01"}, {"\t\r\na1\r\n", "A01"}, {"12", "102"},
      {"a", "A"},    {"", ""},      {"   ", ""},     {"b12", "B12"}, {"a 1", "A 1"},
  };
  for (const Case& c : cases) EXPECT_EQ(NormaliseMapCode(c.typed), c.code) << '"' << c.typed << '"';
}

TEST(CatalogEntry, MakeAndSplitWorkedExamples) {
  struct Case {
    EntryParts typed;
    const char* entry;
    EntryParts split;
  } cases[] = {
      {{"readme.txt", "a1"}, "README   TXT A01", {"README.TXT", "A01"}},
      {{"autoexec.bat", "b12"}, "AUTOEXEC BAT B12", {"AUTOEXEC.BAT", "B12"}},
      {{"config.sys", ""}, "CONFIG   SYS ", {"CONFIG.SYS", ""}},
      {{"x", "7"}, "X            7", {"X.", "7"}},
  };
  for (const Case& c : cases) {
    const std::string entry = MakeEntry(c.typed);
    EXPECT_EQ(entry, c.entry);
    EXPECT_EQ(SplitEntry(entry), c.split) << entry;
    // Splitting need not give back what was typed: "x" returns as "X." with a dot. Both spellings
    // make the same entry, and that is the property an edit of an existing entry relies on.
    EXPECT_EQ(MakeEntry(SplitEntry(entry)), entry);
  }
}

TEST(CatalogEntry, SplitEdgeCases) {
  EXPECT_EQ(SplitEntry(""), (EntryParts{"", ""}));
  EXPECT_EQ(SplitEntry("ABCDEFGHIJKL"), (EntryParts{"ABCDEFGHIJKL.", ""}));
  EXPECT_EQ(SplitEntry("             A"), (EntryParts{".", "A"}));
  EXPECT_EQ(SplitEntry("README   TXT A0\t"), (EntryParts{"README.TXT", "A0"}));
  EXPECT_EQ(SplitEntry("A B C"), (EntryParts{"A.B", ""}));  // a third word is ignored
  EXPECT_EQ(SplitEntry("README   TXT A01 and more"), (EntryParts{"README.TXT", "A01"}));
}

TEST(CatalogEntry, RoundTripOfValidNames) {
  const char* names[] = {"A", "ABCDEFGH.TXT", "A.B", "X.", "_~!#$%&'.()-", "@^`{}.}~", "12345678.123"};
  const char* codes[] = {"", "a", "a1", "b12", "z"};
  for (const char* name : names)
    for (const char* code : codes) {
      const std::string entry = MakeEntry({name, code});
      EXPECT_EQ(MakeEntry(SplitEntry(entry)), entry) << entry;
    }
}

// The map key is the code, at most three bytes from offset 13, directly followed by the name
// field. A short code is not padded, so the name's first letter moves up into the code's place.
TEST(SortKeys, Keys) {
  EXPECT_EQ(FileNameKey("README   TXT A01"), "README   TXT");
  EXPECT_EQ(FileNameKey("SHORT"), "SHORT");
  EXPECT_EQ(MapOrderKey("README   TXT A01"), "A01README   TXT");
  EXPECT_EQ(MapOrderKey("README   TXT A"), "AREADME   TXT");
  EXPECT_EQ(MapOrderKey("README   TXT "), "README   TXT");
  EXPECT_EQ(MapOrderKey("README   TXT A01XYZ"), "A01README   TXT");
  EXPECT_EQ(MapListKey("A01 Tax papers"), "A01");
  EXPECT_EQ(MapListKey("A"), "A");
}

TEST(SortKeys, Comparisons) {
  struct Case {
    int (*compare)(std::string_view, std::string_view);
    const char* a;
    const char* b;
    int expected;
  } cases[] = {
      {&CompareByFileName, "README   TXT A01", "README   TXT B02", 0},  // same file, other map
      {&CompareByFileName, "README   TXT A01", "README   TXT", 0},
      {&CompareByFileName, "readme   txt", "ZZZZZZZZ ZZZ", 1},  // lower case sorts after upper
      {&CompareByFileName, "A", "AB", -1},                      // a prefix sorts first
      {&CompareByFileName, " ", "0", -1},                       // the blank before digits
      {&CompareByFileName, "\x80", "\x7f", 1},                  // bytes are unsigned
      {&CompareByFileName, "\xff", "a", 1},
      {&CompareByFileName, "", "", 0},
      {&CompareByMap, "README   TXT A01", "README   TXT B02", -1},
      {&CompareByMap, "ZZZ      ZZZ A01", "AAA      AAA B02", -1},  // the code first
      {&CompareByMap, "README   TXT A", "ZZZ      ZZZ A01", 1},     // R follows 0
      {&CompareByMap, "RXX      XXX ", "QZZ      ZZZ Q99", 1},      // no code: sorts by name among the codes
      {&CompareByMap, "RXX      XXX ", "AAA      AAA S01", -1},
      {&CompareByMap, "RXX      XXX", "RXX      XXX ", 0},
      {&CompareByMap, "A\x80", "A\x7f", 1},
      {&CompareMapListLines, "A01", "A01 Tax papers", 0},
      {&CompareMapListLines, "a01 x", "A01 x", 1},
      {&CompareMapListLines, "A0", "A01", -1},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.compare(c.a, c.b), c.expected) << '"' << c.a << "\" vs \"" << c.b << '"';
    // Swapping the arguments must flip the sign. Results are compared as numbers, so a comparison
    // has to return exactly -1, 0 or 1.
    EXPECT_EQ(c.compare(c.b, c.a), -c.expected) << '"' << c.b << "\" vs \"" << c.a << '"';
  }
}

// The last entry has no code, so its key is its first 12 bytes, "AREADME   TX". That is a prefix
// of the key of "README   TXT A", and the comparison has to run on across the seam between code
// and name to see it.
TEST(SortKeys, CompareByMapAgreesWithItsKey) {
  const char* entries[] = {"",
                           "A",
                           "README   TXT",
                           "README   TXT ",
                           "README   TXT A",
                           "README   TXT A01",
                           "README   TXT A01X",
                           "X            7",
                           "\xff\xff",
                           "AREADME   TXT"};
  for (const char* a : entries)
    for (const char* b : entries)
      EXPECT_EQ(CompareByMap(a, b), CompareBytes(MapOrderKey(a), MapOrderKey(b))) << a << " | " << b;
}

// The packed keys that the bulk fill sorts by must order exactly as the
// comparisons do, including prefixes, NUL bytes and bytes from 128 up.
TEST(SortKeys, PackedKeysOrderAsTheComparisons) {
  std::mt19937 random(7);
  const char alphabet[] = {'\0', '\x01', ' ', '0', 'A', 'a', '\x7f', '\x80', '\xff'};
  std::vector<std::string> texts = {"", "README   TXT", "README   TXT ", "README   TXT A", "README   TXT A01"};
  for (int i = 0; i < 400; ++i) {
    // Lengths run from 0 to 17, to both sides of the 12 bytes of the name, the code's start at 13
    // and its end at 16.
    std::string t(random() % 18, ' ');
    for (char& c : t) c = alphabet[random() % sizeof alphabet];
    texts.push_back(t);
  }
  auto sign = [](const PackedKey& a, const PackedKey& b) { return a < b ? -1 : (b < a ? 1 : 0); };
  for (const std::string& a : texts)
    for (const std::string& b : texts) {
      // ASSERT stops at the first bad pair; there are over 160000 of them.
      ASSERT_EQ(sign(PackFileNameKey(a), PackFileNameKey(b)), CompareByFileName(a, b));
      ASSERT_EQ(sign(PackMapOrderKey(a), PackMapOrderKey(b)), CompareByMap(a, b));
      ASSERT_EQ(sign(PackMapListKey(a), PackMapListKey(b)), CompareMapListLines(a, b));
      ASSERT_EQ(PackFileNameKey(a) == PackFileNameKey(b), CompareByFileName(a, b) == 0);
    }
}

}  // namespace
