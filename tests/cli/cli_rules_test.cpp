// The pieces of qorvel that stand in for the model's own reading and writing
// must give what the model gives: the lines of a file, and a catalog read and
// written back. Plus the argument rules.

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "cli/arguments.h"
#include "cli/buffered_files.h"
#include "cli/catalog_scan.h"
#include "cli/find_matches.h"
#include "cli/sorted_lines.h"
#include "catalog/outcome_messages.h"
#include "model/catalog_files.h"
#include "model/catalog_store.h"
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

// The one pass of a search tells what the three passes tell: where the
// reader stops, how many lines come before, and the line starts of both
// texts before the stop. Files long enough to cross the pass's steps and the
// sums of its counters, with Ctrl-Z anywhere, CR LF and CR-only lines, texts
// at the very end and across steps.
// Each way of the pass that this processor has, and the plain one.
const std::vector<cli::ScanWay> kWays = [] {
  std::vector<cli::ScanWay> ways;
  for (const cli::ScanWay way : {cli::ScanWay::Avx512, cli::ScanWay::Avx2, cli::ScanWay::Passes})
    if (cli::CanScanWith(way)) ways.push_back(way);
  return ways;
}();

TEST(CliLines, OnePassTellsWhatThePassesTell) {
  std::mt19937 random(17);
  const std::vector<std::pair<std::string, std::string>> texts = {
      {"A", ""},      {"", "B"}, {"AB", "A.B"},           {"AA", "AA"},   {"A           A", "AB"}, {"B", "AB  "},
      {"C", "A\x1A"}, {"", ""},  {"AAAAAAAAAAAA A0", ""}, {"A\r", "\nA"}, {"L", "LLLLLLLL"},       {"\x1A", "A"}};
  const auto every = [](std::string_view content, std::string_view text) {
    std::vector<std::size_t> at;
    for (std::size_t i = 0; !text.empty() && i + text.size() <= content.size(); ++i)
      if (content.substr(i, text.size()) == text && cli::IsLineStart(content, i)) at.push_back(i);
    return at;
  };
  for (int round = 0; round < 400; ++round) {
    std::string content = RandomFile(random, static_cast<int>(random() % (round % 4 == 0 ? 2000 : 60)));
    if (round % 3 == 0) content = content.substr(0, random() % (content.size() + 1));  // any end
    if (round % 5 == 0) {  // a Ctrl-Z anywhere, or none at all
      content.erase(std::remove(content.begin(), content.end(), '\x1A'), content.end());
      if (round % 10 == 0 && !content.empty()) content[random() % content.size()] = '\x1A';
    }
    const std::string_view seen = cli::BeforeCtrlZ(content);
    for (const auto& [a, b] : texts) {
      cli::TextScan passes;
      cli::ScanTextInPasses(content, a, b, passes);
      EXPECT_EQ(passes.Seen, seen.size()) << content;
      for (const cli::ScanWay way : kWays) {
        cli::TextScan one;
        cli::ScanTextWith(way, content, a, b, one);
        EXPECT_EQ(one.Seen, seen.size()) << content;
        EXPECT_EQ(one.MaxLines, passes.MaxLines) << content;
        EXPECT_EQ(one.AtA, every(seen, a)) << a << " in " << content;
        EXPECT_EQ(one.AtB, every(seen, b)) << b << " in " << content;
        EXPECT_EQ(passes.AtA, one.AtA);
        EXPECT_EQ(passes.AtB, one.AtB);
      }
    }
  }
}

// The line count at and past what a counter of the pass holds before it is
// summed, and past a catalog's limit; the Ctrl-Z at each place of a step.
TEST(CliLines, OnePassCountsEveryLineAndStopsAtEachCtrlZ) {
  for (const cli::ScanWay way : kWays) {
    for (const std::size_t crs :
         {std::size_t{0}, std::size_t{1}, std::size_t{252 * 32}, std::size_t{252 * 128}, std::size_t{252 * 128 + 1},
          std::size_t{252 * 256}, std::size_t{252 * 256 + 1}, std::size_t{16381}, std::size_t{100000}}) {
      cli::TextScan scan;
      cli::ScanTextWith(way, std::string(crs, '\r'), "A", "", scan);
      EXPECT_EQ(scan.MaxLines, crs);
      cli::ScanTextWith(way, std::string(crs, '\r') + "A", "A", "", scan);
      EXPECT_EQ(scan.MaxLines, crs + 1);
      EXPECT_EQ(scan.AtA, std::vector<std::size_t>{crs});
    }
    std::string lines;
    for (int i = 0; i < 40; ++i) lines += "AB          A01\r\n";  // 17 bytes a line, 680 in all
    for (std::size_t z = 0; z <= lines.size(); ++z) {
      std::string content = lines;
      content.insert(z, std::string("\x1A") + "AB\r\n");
      cli::TextScan scan;
      cli::ScanTextWith(way, content, "AB", "AB   ", scan);
      EXPECT_EQ(scan.Seen, z);
      std::vector<std::size_t> starts;
      for (std::size_t at = 0; at + 2 <= z; at += 17) starts.push_back(at);
      EXPECT_EQ(scan.AtA, starts) << z;
      EXPECT_EQ(scan.MaxLines, z / 17 + (z % 17 != 0 ? 1 : 0)) << z;
    }
  }
}

// A file read whole comes back byte for byte, in one read or many, also when
// the buffer grows on the way, and always starting on a page.
TEST(CliLines, FileBytesHoldTheWholeFileOnAPage) {
  MemoryFiles files;
  std::mt19937 random(23);
  cli::FileBytes bytes;
  for (const std::size_t size : {std::size_t{0}, std::size_t{1}, std::size_t{4096}, std::size_t{1} << 20,
                                 (std::size_t{1} << 20) + 1, std::size_t{5} << 20, std::size_t{3}}) {
    for (const std::size_t chunk : {std::size_t{1} << 20, std::size_t{4093}}) {
      std::string content(size, '\0');
      for (char& ch : content) ch = static_cast<char>(random());
      files.files["/f"] = content;
      files.readChunk = chunk;
      platform::FileError error = platform::FileError::None;
      ASSERT_EQ(bytes.Load("/f", &error), cli::LoadOutcome::Loaded) << size;
      EXPECT_TRUE(bytes.View() == content) << size << " in reads of " << chunk;
      EXPECT_EQ(reinterpret_cast<std::uintptr_t>(bytes.View().data()) % 4096, 0u) << size;
    }
  }
}

// A map file of lines with few codes: duplicates, codes that are a prefix of
// others, lower case, long and empty lines, every line end, Ctrl-Z.
std::string RandomMapFile(std::mt19937& random, int lines) {
  static const char* const codes[] = {"A01", "A0", "B12", "b12", "A01X", "Z99", "   ", "A1 ", "A\nB"};
  std::string file;
  for (int i = 0; i < lines; ++i) {
    switch (random() % 10) {
      case 0: break;
      case 1: file += std::string(250 + random() % 20, 'L'); break;
      case 2:
        if (random() % 3 == 0) file += '\x1A';
        break;
      default:
        file += codes[random() % 9];
        file += random() % 4 == 0 ? "" : " shelf " + std::to_string(random() % 1000) + std::string(random() % 50, 'd');
    }
    const int end = static_cast<int>(random() % 6);
    file += end == 0 ? "\r" : (end == 1 ? "\n" : "\r\n");
  }
  return file;
}

// The descriptions from a map file's bytes are those of the map list read
// from it, or none are given: then the list decides.
TEST(CliFind, MapDescriptionsFromTheBytesAreThoseOfTheList) {
  MemoryFiles files;
  std::mt19937 random(29);
  int fromBytes = 0;
  int fromList = 0;
  const std::vector<std::vector<std::string>> codeSets = {{"A01"},
                                                          {"B12", "A01", "B12"},
                                                          {"Z99", "b12", "A1 ", "   "},
                                                          {"A0"},
                                                          {"A01", "B12", "Z99", "b12", "   "},
                                                          {},
                                                          {"\nA0", "A01"},
                                                          {"A\nB"}};
  for (int round = 0; round < 300; ++round) {
    const std::string content = RandomMapFile(random, static_cast<int>(random() % 30));
    files.files["/c/X.MAP"] = content;
    const model::MapList maps = std::move(model::ReadMapListFile("/c/X.QRV").Maps);
    for (const std::vector<std::string>& codes : codeSets) {
      std::vector<std::string> described;
      if (!cli::DescribeMaps(content, codes, described)) {
        ++fromList;
        continue;
      }
      ++fromBytes;
      ASSERT_EQ(described.size(), codes.size());
      for (std::size_t i = 0; i < codes.size(); ++i)
        EXPECT_EQ(described[i], model::MapDescription(maps, codes[i])) << codes[i] << " in " << content;
    }
  }
  EXPECT_GT(fromBytes, 1000);
  EXPECT_GT(fromList, 800);  // the short code, the fifth code, an LF first
  // At the limit of a list's lines and one past it.
  for (const int lines : {16380, 16381}) {
    std::string big;
    for (int i = 0; i < lines; ++i) big += "A01 x\r\n";
    std::vector<std::string> described;
    EXPECT_EQ(cli::DescribeMaps(big, {"A01"}, described), lines <= 16380) << lines;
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
