// The check of typed file names.

#include <gtest/gtest.h>

#include <string>

#include "catalog/dialog_resources.h"
#include "model/file_name_validator.h"
#include "tests/support/message_box_script.h"

namespace {

using model::FileNameValidator;

TEST(FileNameValidator, TheSetHas79Characters) {
  // The literal's closing NUL is not part of the string, so find('\0') fails and byte 0 is
  // expected to be refused.
  const std::string allowed = "!#$%&'()-.0123456789@ABCDEFGHIJKLMNOPQRSTUVWXYZ^_`abcdefghijklmnopqrstuvwxyz{}~";
  // A character typed twice in the literal would slip past the loop below, which only asks whether
  // each byte is present; the count catches it.
  ASSERT_EQ(allowed.size(), 79u);
  // An int counter can reach 256 and end the loop; an unsigned char would wrap from 255 to 0 and
  // run forever.
  for (int c = 0; c < 256; ++c)
    EXPECT_EQ(model::IsFileNameChar(static_cast<unsigned char>(c)),
              allowed.find(static_cast<char>(c)) != std::string::npos)
        << c;
}

TEST(FileNameValidator, CheckKeystroke) {
  const FileNameValidator validator;
  struct Case {
    // A std::string, not a char pointer, so that the case with an embedded NUL keeps its length of
    // 2.
    std::string typed;
    bool accepted;
    std::string shown;
  } cases[] = {
      {"readme.txt", true, "README.TXT"},
      {"", true, ""},
      {"a{b}~", true, "A{B}~"},
      {"a b", false, "a b"},
      {"a*", false, "a*"},
      {"a?", false, "a?"},
      {"a/", false, "a/"},
      {"a\\", false, "a\\"},
      {"a:", false, "a:"},
      {"a+", false, "a+"},
      {"a,", false, "a,"},
      {"a;", false, "a;"},
      {"a=", false, "a="},
      {"a[", false, "a["},
      {"a]", false, "a]"},
      {"a|", false, "a|"},
      {"a<", false, "a<"},
      {"a>", false, "a>"},
      {"a\"", false, "a\""},
      {"a\xe9", false, "a\xe9"},
      {std::string("a\0", 2), false, std::string("a\0", 2)},
      {"a\x7f", false, "a\x7f"},
  };
  for (const Case& c : cases) {
    // CheckKeystroke works on the text in place, so each case gets its own copy: "readme.txt"
    // comes back as "README.TXT", while a refused "a b" must come back unchanged, not partly
    // upper-cased.
    std::string text = c.typed;
    EXPECT_EQ(validator.CheckKeystroke(text), c.accepted) << c.typed;
    EXPECT_EQ(text, c.shown) << c.typed;
  }
}

TEST(FileNameValidator, CheckWhole) {
  const FileNameValidator validator;
  using model::FileNameFault;
  // The limits are eight characters before the dot and three after: "ABCDEFGH.TXT" just fits,
  // "ABCDEFGHI" has nine and "A.TXTX" four. A lone "." counts as a missing name, but "README."
  // passes with an empty extension.
  struct Case {
    const char* text;
    FileNameFault fault;
  } cases[] = {
      {"README", FileNameFault::None},
      {"README.", FileNameFault::None},
      {"ABCDEFGH.TXT", FileNameFault::None},
      {"a.b", FileNameFault::None},
      {"readme.txt", FileNameFault::None},
      {"", FileNameFault::NoName},
      {".TXT", FileNameFault::NoName},
      {"ABCDEFGHI", FileNameFault::NameTooLong},
      {"A.B.C", FileNameFault::SecondDot},
      {"A.TXTX", FileNameFault::ExtensionTooLong},
      {"A..", FileNameFault::SecondDot},
      {"A B", FileNameFault::BadCharacter},
      {"A*.TXT", FileNameFault::BadCharacter},
      {".", FileNameFault::NoName},
      {"ABCDEFGHI.T", FileNameFault::NameTooLong},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(validator.FaultOf(c.text), c.fault) << '"' << c.text << '"';
    // CheckWhole must agree with FaultOf, giving true for None and false for every other fault in
    // the table.
    EXPECT_EQ(validator.CheckWhole(c.text), c.fault == FileNameFault::None) << '"' << c.text << '"';
  }
}

TEST(FileNameValidator, ReportInvalid) {
  testing_support::MessageBoxScript boxes;
  catalog::FileNameCheck().ReportInvalid();
  // Stops the test here if no box was shown, since the lines below index element 0.
  ASSERT_EQ(boxes.Shown().size(), 1u);
  EXPECT_EQ(boxes.Shown()[0].owner, nullptr);
  EXPECT_EQ(boxes.Shown()[0].text, "Invalid filename\rNeed \"filename[.ext]\"");
  EXPECT_EQ(boxes.Shown()[0].caption, "QORVELW");
  EXPECT_EQ(boxes.Shown()[0].style, 0x10u);
}

}  // namespace
