// The pieces of qorvel that stand in for the model's own reading and writing
// must give what the model gives: the lines of a file, and a catalog read and
// written back. Plus the argument rules.

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "cli/arguments.h"
#include "cli/buffered_files.h"
#include "cli/catalog_scan.h"
#include "cli/sorted_lines.h"
#include "catalog/outcome_messages.h"
#include "model/catalog_files.h"
#include "model/text_line_reader.h"
#include "tests/support/memory_files.h"
#include "tests/support/message_box_script.h"

namespace {

using testing_support::MemoryFiles;

// Bytes that are mostly catalog lines, with every kind of line end, empty
// lines, long lines, Ctrl-Z and lone LFs.
std::string RandomFile(std::mt19937& random, int lines) {
  std::string file;
  for (int i = 0; i < lines; ++i) {
    switch (random() % 12) {
      case 0: break;                                                 // empty line
      case 1: file += std::string(250 + random() % 20, 'L'); break;  // around the 255 cut
      case 2: file += "AB\nCD"; break;                               // a lone LF is a character
      case 3:
        if (random() % 4 == 0) file += '\x1A';
        break;  // sometimes Ctrl-Z
      default: {
        std::string name(1 + random() % 3, 'A' + static_cast<char>(random() % 3));
        file += name + std::string(12 - name.size(), ' ') + " A" + std::to_string(random() % 3);
      }
    }
    const int end = static_cast<int>(random() % 6);
    file += end == 0 ? "\r" : (end == 1 ? "\n" : "\r\n");
  }
  if (random() % 3 == 0) file += "TAIL";  // a last line without its end
  return file;
}

std::vector<std::string> ReaderLines(MemoryFiles& files, const std::string& content) {
  files.files["/r"] = content;
  files.readChunk = 7;  // lines across reads
  std::vector<std::string> lines;
  auto input = files.OpenForReading("/r", nullptr);
  model::TextLineReader reader(*input);
  std::string line;
  while (reader.Next(line) == model::TextLineReader::Result::Line) lines.push_back(line);
  return lines;
}

TEST(CliLines, ScanCutsLinesAsTheReaderDoes) {
  MemoryFiles files;
  std::mt19937 random(3);
  for (int round = 0; round < 400; ++round) {
    const std::string content = RandomFile(random, static_cast<int>(random() % 12));
    std::vector<std::string> scanned;
    for (const cli::ScannedLine& line : cli::ScanLines(content).Lines) scanned.emplace_back(line.Text);
    EXPECT_EQ(scanned, ReaderLines(files, content)) << content;
  }
}

TEST(CliLines, ScanTellsWhatTheReaderDrops) {
  const cli::ScannedFile f = cli::ScanLines("AB\r\n" + std::string(300, 'x') + "\rCD\x1A tail");
  ASSERT_EQ(f.Lines.size(), 3u);
  EXPECT_EQ(f.Lines[0].Ending, cli::ScannedLine::End::CrLf);
  EXPECT_EQ(f.Lines[1].Length, 300u);
  EXPECT_EQ(f.Lines[1].Text.size(), 255u);
  EXPECT_EQ(f.Lines[1].Ending, cli::ScannedLine::End::Cr);
  EXPECT_EQ(f.Lines[2].Text, "CD");
  EXPECT_EQ(f.Lines[2].Ending, cli::ScannedLine::End::CtrlZ);
  EXPECT_EQ(f.CtrlZ, 4u + 300 + 1 + 2);
}

// Open and then Save, through the model, against sort's own way.
// The one-pass search for line starts finds what trying every offset finds,
// for texts of any length, the same or different, at the ends of the file
// and across the blocks it reads.
TEST(CliLines, LineStartsOfTwoTextsAreEveryOffsetThatHoldsThem) {
  std::mt19937 random(3);
  const std::vector<std::pair<std::string, std::string>> texts = {
      {"A", ""}, {"AB", "A.B"}, {"AA", "AA"}, {"A           A", "AB"}, {"B", "AB  "}, {"C", "AAAAAAAAAAAAAAAAAAAAA"}};
  const auto every = [](std::string_view content, std::string_view text) {
    std::vector<std::size_t> at;
    for (std::size_t i = 0; !text.empty() && i + text.size() <= content.size(); ++i)
      if (content.substr(i, text.size()) == text && cli::IsLineStart(content, i)) at.push_back(i);
    return at;
  };
  for (int round = 0; round < 300; ++round) {
    std::string content = RandomFile(random, static_cast<int>(random() % 40));
    if (round % 3 == 0) content = content.substr(0, random() % (content.size() + 1));  // any end
    for (const auto& [a, b] : texts) {
      std::vector<std::size_t> atA, atB;
      cli::FindLineStarts(content, a, b, atA, atB);
      EXPECT_EQ(atA, every(content, a)) << a << " in " << content;
      EXPECT_EQ(atB, every(content, b)) << b << " in " << content;
    }
  }
}

TEST(CliSort, GivesWhatOpenAndSaveWrite) {
  MemoryFiles files;
  testing_support::MessageBoxScript boxes;  // the model's "too many entries"
  std::mt19937 random(9);
  for (int round = 0; round < 200; ++round) {
    const std::string content = RandomFile(random, static_cast<int>(random() % 40));
    files.files["/c/in.QRV"] = content;
    const model::CatalogFileContents opened = model::ReadCatalogFile("/c/in.QRV");
    ASSERT_TRUE(model::WriteCatalogFile("/c/saved.QRV", opened.Entries).Ok());
    const cli::SortedLines sorted = cli::SortLines(content);
    EXPECT_EQ(cli::CatalogText(sorted.Entries), files.files["/c/saved.QRV"]) << content;
    EXPECT_FALSE(sorted.Cut);
  }
}

TEST(CliSort, TellsWhenTheCatalogWouldBeCut) {
  for (const int distinct : {16380, 16381}) {
    std::string content;
    for (int i = 0; i < distinct; ++i) content += "F" + std::to_string(i + 100000) + "      A01\r\n";
    content += "F100000      B02\r\n";  // a duplicate is no further entry
    EXPECT_EQ(cli::SortLines(content).Cut, distinct > 16380) << distinct;
  }
}

// Writes gathered into blocks still fail the save, and the old file stays.
TEST(CliSave, GatheredWritesFailLikeSingleOnes) {
  struct Case {
    int failWriteAt;
    bool failCommit;
    bool saved;
  } cases[] = {{-1, false, true}, {0, false, false}, {1, false, false}, {-1, true, false}};
  for (const Case& c : cases) {
    MemoryFiles memory;
    memory.files["/c/cat.QRV"] = "OLD\r\n";
    memory.failWriteAt = c.failWriteAt;
    memory.failCommit = c.failCommit;
    cli::BufferedFiles files(memory);
    platform::FileService* previous = platform::SetFileService(&files);
    model::EntryCollection entries;
    for (int i = 0; i < 16380; ++i) entries.InsertUnique("F" + std::to_string(100000 + i) + "      A01 a description");
    testing_support::MessageBoxScript boxes;
    const model::FileOutcome saved = model::WriteCatalogFile("/c/cat.QRV", entries);
    catalog::ShowOutcome(nullptr, saved);
    EXPECT_EQ(saved.Ok(), c.saved) << c.failWriteAt;
    platform::SetFileService(previous);
    if (c.saved) {
      EXPECT_EQ(memory.files["/c/cat.QRV"].size(), 16380u * 32);
      EXPECT_EQ(memory.writeCalls, 2);  // in blocks, not a call per line
    } else {
      EXPECT_EQ(memory.files["/c/cat.QRV"], "OLD\r\n");
      ASSERT_EQ(boxes.Shown().size(), 1u);
      EXPECT_EQ(boxes.Shown()[0].text, "Write error\r/c/cat.QRV");
    }
  }
}

TEST(CliArguments, OptionsAndOperandsInAnyOrder) {
  const std::vector<cli::Option> options = {{"map", 0, true}, {"recursive", 'r', false}, {"output", 'o', true}};
  struct Case {
    std::vector<std::string> args;
    bool ok;
    std::vector<std::string> operands;
    std::string map;  // "-" for none
    bool recursive;
  } cases[] = {
      {{"CAT", "--map", "A01", "DIR"}, true, {"CAT", "DIR"}, "A01", false},
      {{"--map=B1", "-r", "CAT"}, true, {"CAT"}, "B1", true},
      {{"--", "-r", "--map"}, true, {"-r", "--map"}, "-", false},  // after -- all are operands
      {{"-"}, true, {"-"}, "-", false},
      {{"--map"}, false, {}, "-", false},  // the value is missing
      {{"--bogus"}, false, {}, "-", false},
      {{"-x"}, false, {}, "-", false},
      {{"--recursive=yes"}, false, {}, "-", false},   // a flag takes no value
      {{"-roOUT", "CAT"}, true, {"CAT"}, "-", true},  // bundled, the value joined
      {{"CAT", "-o", "OUT", "-r", "D"}, true, {"CAT", "D"}, "-", true},
      {{"--ma", "B1", "CAT"}, true, {"CAT"}, "B1", false},  // an unambiguous abbreviation
      {{"-rx", "CAT"}, false, {}, "-", false},
      {{"-o"}, false, {}, "-", false},
  };
  for (const Case& c : cases) {
    cli::Arguments a;
    std::string error;
    ASSERT_EQ(a.Parse(c.args, options, error), c.ok) << c.args.front();
    if (!c.ok) {
      EXPECT_FALSE(error.empty());
      continue;
    }
    if (c.args.front() == "-roOUT") {
      EXPECT_EQ(a.Value("output").value_or("-"), "OUT");
    }
    EXPECT_EQ(a.Operands(), c.operands);
    EXPECT_EQ(a.Value("map").value_or("-"), c.map);
    EXPECT_EQ(a.Has("recursive"), c.recursive);
  }
}

TEST(CliArguments, ErrorsNameTheOptionAsTyped) {
  const std::vector<cli::Option> options = {{"map", 0, true}, {"recursive", 'r', false}, {"output", 'o', true}};
  const std::pair<std::vector<std::string>, std::string> cases[] = {
      {{"-x"}, "unknown option '-x'"},
      {{"-rx", "CAT"}, "unknown option '-x'"},
      {{"--bogus=1"}, "unknown option '--bogus'"},
      {{"-o"}, "option '-o' needs a value"},
      {{"CAT", "--map"}, "option '--map' needs a value"},
      {{"--recursive=yes"}, "option '--recursive' takes no value"},
  };
  for (const auto& [args, expected] : cases) {
    cli::Arguments a;
    std::string error;
    EXPECT_FALSE(a.Parse(args, options, error));
    EXPECT_EQ(error, expected) << args.front();
  }
}

}  // namespace
