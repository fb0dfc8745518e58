// Reading and writing catalog and map files through an in-memory file service.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "catalog/outcome_messages.h"
#include "model/catalog_files.h"
#include "model/text_line_reader.h"
#include "platform/window.h"
#include "tests/support/memory_files.h"
#include "tests/support/busy_recorder.h"
#include "tests/support/inert_window.h"
#include "tests/support/message_box_script.h"

namespace {

using namespace model;
using testing_support::MemoryFiles;
using Kind = FileOutcome::Kind;
using testing_support::MessageBoxScript;

// Runs the catalog and map readers, the writer and the line reader beneath them against files in
// memory or made on demand. The readers take just a path and use whichever file service is
// installed, so the fake files must exist before the call and outlive it. Reading and writing show
// nothing themselves: they return outcomes, which a test hands to ShowOutcomes so that the
// recorded message boxes can be checked. The later tests compare whole results with those of plain
// line-by-line insertion, and bound how much of a file is read.
class SomeWindow final : public testing_support::InertWindow {};

// Works for entries and map lists alike. The order is that of ForEach, so comparing the result
// with a literal list checks the sorting as well as the contents.
template <typename Collection>
std::vector<std::string> Texts(const Collection& c) {
  std::vector<std::string> texts;
  c.ForEach([&](std::string_view t) { texts.emplace_back(t); });
  return texts;
}

// views: through NextView, which must give what Next gives.
std::vector<std::string> ReadAllLines(MemoryFiles& files, const std::string& path,
                                      TextLineReader::Result* last = nullptr, bool views = false) {
  // The result is used unchecked, so the path must be one that opens. The reader works on this
  // file, which is declared first and therefore destroyed last.
  std::unique_ptr<platform::InputFile> file = files.OpenForReading(path, nullptr);
  TextLineReader reader(*file);
  std::vector<std::string> lines;
  std::string line;
  std::string_view view;
  const auto next = [&] {
    if (!views) return reader.Next(line);
    // The view is copied into a string at once, so that none is held across the next call.
    const TextLineReader::Result r = reader.NextView(view);
    line = view;
    return r;
  };
  // The loop leaves r at the first result that is not Line, which may be Error as well as End.
  TextLineReader::Result r;
  while ((r = next()) == TextLineReader::Result::Line) lines.push_back(line);
  if (last != nullptr) *last = r;
  EXPECT_EQ(next(), r);  // the end stays the end
  return lines;
}

using Lines = std::vector<std::string>;

// CR ends a line and takes one LF behind it along; any other LF is text. Ctrl-Z ends the file. A
// line keeps its first 255 characters and the rest up to the next CR is skipped. In "abc\r\r\n"
// the first CR ends "abc" and the second, with its LF, ends an empty line.
TEST(TextLineReader, Rules) {
  const std::string long300(300, 'x');
  std::string huge(100000, 'y');
  // The Ctrl-Z lies far behind the 255 characters that are kept. It must still end the file while
  // the tail is being skipped, so no second line comes out.
  huge[50000] = '\x1a';
  struct Case {
    const char* name;
    std::string content;
    Lines lines;
  } cases[] = {
      {"empty file", "", {}},
      {"no line end", "abc", {"abc"}},
      {"CR LF at the end", "abc\r\n", {"abc"}},
      {"two lines", "abc\r\ndef", {"abc", "def"}},
      {"CR only", "abc\rdef\r", {"abc", "def"}},
      {"LF only", "a\n\nb\n", {"a\n\nb\n"}},
      {"empty line", "abc\r\n\r\n", {"abc", ""}},
      {"CR CR LF", "abc\r\r\n", {"abc", ""}},
      {"one LF belongs to the line end", "abc\r\n\ndef", {"abc", "\ndef"}},
      {"Ctrl-Z in a line",
       std::string("ab\x1a"
                   "cd\r\nef"),
       {"ab"}},
      {"Ctrl-Z alone", "\x1a", {}},
      {"Ctrl-Z after a line end",
       std::string("abc\r\n\x1a"
                   "more\r\n"),
       {"abc"}},
      {"NUL bytes", std::string("a\0b\r\n\0\r\n", 8), {std::string("a\0b", 3), std::string(1, '\0')}},
      {"high bytes", "\xff\x80\xe9\r\n", {"\xff\x80\xe9"}},
      {"300 characters", long300 + "\r\nnext", {std::string(255, 'x'), "next"}},
      {"255 characters", std::string(255, 'z') + "\r\n", {std::string(255, 'z')}},
      {"256 characters", std::string(256, 'z') + "\r\nw", {std::string(255, 'z'), "w"}},
      {"CR in the skipped tail ends the line", long300 + "\rq", {std::string(255, 'x'), "q"}},
      {"Ctrl-Z in the skipped tail", huge, {std::string(255, 'y')}},
  };
  // Lines that end at, just before and just past the end of a buffer.
  std::string boundaries;
  // Lengths cycle from 0 to 299, so some lines are longer than 255 and get cut, and each third one
  // ends in a CR alone. The text spans three buffers of 64 KB, which puts line ends at many
  // distances from a buffer's edge.
  for (int i = 0; boundaries.size() < 3 * 64 * 1024; ++i)
    boundaries += std::string(i % 300, 'b') + (i % 3 ? "\r\n" : "\r");
  Lines boundaryLines;
  {
    MemoryFiles files;
    files.files["/f"] = boundaries;
    // This read, with the default chunk size and through Next, is the reference for the boundary
    // text. The loops below show that chunk size and views change nothing; what the rules are is
    // settled by the table.
    boundaryLines = ReadAllLines(files, "/f");
    ASSERT_GT(boundaryLines.size(), 1000u);
  }
  for (const bool views : {false, true}) {
    // Chunks of 1 deliver CR and LF in separate reads, so the reader has to remember a CR across
    // them. With 1 << 20 each table text fits into a single read.
    for (const std::size_t chunk : {std::size_t{1}, std::size_t{3}, std::size_t{1} << 20}) {
      for (const Case& c : cases) {
        MemoryFiles files;
        files.readChunk = chunk;
        files.files["/f"] = c.content;
        TextLineReader::Result last;
        EXPECT_EQ(ReadAllLines(files, "/f", &last, views), c.lines) << c.name << ", chunks of " << chunk << views;
        EXPECT_EQ(last, TextLineReader::Result::End) << c.name;
      }
    }
    for (const std::size_t chunk : {std::size_t{1000}, std::size_t{64 * 1024 - 1}, std::size_t{64 * 1024}}) {
      MemoryFiles files;
      files.readChunk = chunk;
      files.files["/f"] = boundaries;
      EXPECT_EQ(ReadAllLines(files, "/f", nullptr, views), boundaryLines) << chunk << views;
    }
  }
}

TEST(TextLineReader, LfOnlyFileIsOneLine) {
  MemoryFiles files;
  std::string content;
  for (int i = 0; i < 1000; ++i) content += "line\n";
  files.files["/f"] = content;
  // Each "line\n" has 5 bytes, so the 255 that are kept are the first 51 of the thousand.
  EXPECT_EQ(ReadAllLines(files, "/f"), Lines{content.substr(0, 255)});
}

TEST(TextLineReader, FailedReadKeepsCompleteLinesOnly) {
  MemoryFiles files;
  files.files["/f"] = "one\r\ntwo\r\nthree\r\n";
  // Ten bytes make up the two complete lines, and the "th" behind them is dropped. At a real end
  // of file an unfinished last line counts; after an error nobody can tell how it would have gone
  // on.
  files.failReadAfter = 12;  // in the middle of "three"
  for (const bool views : {false, true}) {
    TextLineReader::Result last;
    EXPECT_EQ(ReadAllLines(files, "/f", &last, views), (Lines{"one", "two"})) << views;
    EXPECT_EQ(last, TextLineReader::Result::Error);
  }
}

TEST(TextLineReader, ProgressThatSaysStopEndsTheReadInsideALineThatNeverEnds) {
  MemoryFiles files;
  files.files["/f"] = "one\r\n" + std::string(1 << 20, 'x');  // one line of a megabyte after "one"
  std::unique_ptr<platform::InputFile> file = files.OpenForReading("/f", nullptr);
  long long heard = 0;
  // The callback hears the total so far, here 65536, 131072 and then 196608, where it first
  // returns false. The reader has to ask after each buffer and not just after each line, or it
  // would go through the whole megabyte looking for a CR.
  TextLineReader reader(*file, [&heard](long long bytes) {
    heard = bytes;
    return bytes < 3 * 64 * 1024;  // stop after the third buffer
  });
  std::string line;
  ASSERT_EQ(reader.Next(line), TextLineReader::Result::Line);
  EXPECT_EQ(line, "one");
  EXPECT_EQ(reader.Next(line), TextLineReader::Result::Stopped);
  EXPECT_EQ(heard, 3 * 64 * 1024);  // no read after the one that said stop
  EXPECT_EQ(reader.Next(line), TextLineReader::Result::Stopped);
}

TEST(CatalogFiles, ReadSortsKeepsFirstOfEqualNamesAndSkipsEmptyLines) {
  MemoryFiles files;
  // Entries are equal when their first 12 characters are, so README with B02 is dropped in favour
  // of the earlier A01, and so is the ZIP line without a code. Case counts: "readme   txt" is a
  // separate entry and sorts behind the capitals.
  files.files["/c/books.QRV"] =
      "readme   txt\r\n\r\nZIP      EXE Z01\r\nREADME   TXT A01\r\nREADME   TXT B02\r\nZIP      EXE\r\n\r\n";
  const CatalogFileContents read = ReadCatalogFile("/c/books.QRV");
  EXPECT_EQ(Texts(read.Entries), (Lines{"README   TXT A01", "ZIP      EXE Z01", "readme   txt"}));
  EXPECT_FALSE(read.Cut);
  EXPECT_FALSE(read.ReadFailed);
}

TEST(CatalogFiles, ReadThenWriteGivesTheLinesBackInByteOrder) {
  MemoryFiles files;
  // The LF stays inside its entry, and the text from the Ctrl-Z on is lost. The final "0" had no
  // line end and gets one when written.
  files.files["/c/a.QRV"] = "zz\xe9\r\nAbC\nx\r\n0\x1a junk";
  const CatalogFileContents read = ReadCatalogFile("/c/a.QRV");
  // Counts runs of the callback that WriteCatalogFile makes on success; callers use it to clear
  // their modified mark.
  int written = 0;
  EXPECT_TRUE(WriteCatalogFile("/c/b.QRV", read.Entries, [&] { ++written; }).Ok());
  EXPECT_EQ(written, 1);
  EXPECT_EQ(files.files["/c/b.QRV"], "0\r\nAbC\nx\r\nzz\xe9\r\n");
}

TEST(CatalogFiles, UnopenableFilesGiveEmptyCollectionsSilently) {
  MemoryFiles files;
  files.directories.insert("/c/dir.QRV");
  MessageBoxScript boxes;
  for (const char* path : {"/c/missing.QRV", "/c/dir.QRV", "", "/nowhere/x.QRV"}) {
    const CatalogFileContents catalog = ReadCatalogFile(path);
    EXPECT_EQ(catalog.Entries.Count(), 0) << path;
    ASSERT_EQ(catalog.Outcomes.size(), 1u) << path;
    EXPECT_EQ(catalog.Outcomes[0].What, Kind::NotOpened) << path;
    EXPECT_NE(catalog.Outcomes[0].Error, platform::FileError::None) << path;
    // The outcome is recorded with its error, but showing it raises no box: a file that does not
    // open is treated as an empty one.
    catalog::ShowOutcomes(nullptr, catalog.Outcomes);
    const MapListContents maps = ReadMapListFile(path);
    EXPECT_EQ(maps.Maps.Count(), 0) << path;
    catalog::ShowOutcomes(nullptr, maps.Outcomes);
  }
  EXPECT_TRUE(boxes.Shown().empty());
  // ".MAP" is what MapListPath makes of an empty name. The file exists here, so only a check of
  // the catalog's name keeps it from being read.
  files.files[".MAP"] = "A01 not for a catalog without a name";
  EXPECT_EQ(ReadMapListFile("").Maps.Count(), 0);
}

TEST(CatalogFiles, ReadErrorsKeepWhatWasRead) {
  SomeWindow window;
  MemoryFiles files;
  files.files["/c/cat.QRV"] = "B\r\nA\r\nC";
  files.files["/c/cat.MAP"] = "B02 Bee\r\nA01 Ay\r\nC03";
  // Six bytes are exactly "B" and "A" with their line ends; "C" is lost.
  files.failReadAfter = 6;
  MessageBoxScript boxes;
  const CatalogFileContents catalog = ReadCatalogFile("/c/cat.QRV");
  catalog::ShowOutcomes(&window, catalog.Outcomes);
  EXPECT_EQ(Texts(catalog.Entries), (Lines{"A", "B"}));
  EXPECT_TRUE(catalog.ReadFailed);
  ASSERT_EQ(catalog.Outcomes.size(), 1u);
  EXPECT_EQ(catalog.Outcomes[0].What, Kind::ReadFailed);
  EXPECT_EQ(catalog.Outcomes[0].File, FileKind::Catalog);
  EXPECT_EQ(catalog.Outcomes[0].Path, "/c/cat.QRV");
  EXPECT_EQ(catalog.Outcomes[0].Error, platform::FileError::ReadFault);
  // The first map line takes nine bytes, so the read breaks off right after "A01". That would pass
  // for a valid line with a code, yet it is dropped because its end was not seen.
  files.failReadAfter = 12;
  const MapListContents maps = ReadMapListFile("/c/cat.QRV");
  catalog::ShowOutcomes(&window, maps.Outcomes);
  EXPECT_EQ(Texts(maps.Maps), (Lines{"B02 Bee"}));
  EXPECT_TRUE(maps.ReadFailed);
  ASSERT_EQ(maps.Outcomes.size(), 1u);
  EXPECT_EQ(maps.Outcomes[0].File, FileKind::MapList);
  EXPECT_EQ(maps.Outcomes[0].Path, "/c/cat.MAP");
  ASSERT_EQ(boxes.Shown().size(), 2u);
  EXPECT_EQ(boxes.Shown()[0].text, "Error reading file\r/c/cat.QRV");
  EXPECT_EQ(boxes.Shown()[1].text, "Error reading file\r\r/c/cat.MAP");
  for (const auto& box : boxes.Shown()) {
    EXPECT_EQ(box.owner, &window);
    EXPECT_EQ(box.style, 0x10u);
    EXPECT_EQ(box.caption, "QORVELW");
  }
}

// The path is cut at its first dot, even one in a directory name, and not at the dot of the
// extension. The reader makes up for that with a second place to look, tested further down.
TEST(CatalogFiles, MapListPath) {
  struct Case {
    const char* catalog;
    const char* map;
  } cases[] = {{"/data/books.QRV", "/data/books.MAP"},
               {"/home/my.dir/books.QRV", "/home/my.MAP"},
               {"BOOKS", "BOOKS.MAP"},
               {"books.qrv.bak", "books.MAP"},
               {"", ".MAP"}};
  for (const Case& c : cases) EXPECT_EQ(MapListPath(c.catalog), c.map) << c.catalog;
}

TEST(CatalogFiles, MapFileIsFoundWhateverTheCaseOfItsName) {
  struct Case {
    const char* name;
    std::vector<std::string> present;
    const char* read;  // the file whose line is read, by its content
  } cases[] = {
      {"exact first", {"/d/books.MAP", "/d/books.map"}, "/d/books.MAP"},
      {"lower-case extension", {"/d/books.map"}, "/d/books.map"},
      {"same name before the extension preferred", {"/d/BOOKS.MAP", "/d/books.Map", "/d/Books.map"}, "/d/books.Map"},
      {"else the first in byte order", {"/d/bOOKS.map", "/d/BOOKS.map"}, "/d/BOOKS.map"},
      {"other names do not match", {"/d/books.mapx", "/d/book.map", "/e/books.map"}, nullptr},
  };
  for (const Case& c : cases) {
    MemoryFiles files;
    // Each file holds its own path, so the line that is read tells which file was chosen. Among
    // the three spellings of the third case, byte order alone would pick BOOKS.MAP.
    for (const std::string& path : c.present) files.files[path] = "A01 " + path;
    const MapListContents maps = ReadMapListFile("/d/books.qrv");
    if (c.read == nullptr) {
      EXPECT_EQ(maps.Maps.Count(), 0) << c.name;
    } else {
      EXPECT_EQ(Texts(maps.Maps), Lines{std::string("A01 ") + c.read}) << c.name;
    }
  }

  MemoryFiles files;
  files.files["books.map"] = "A01 here";
  EXPECT_EQ(Texts(ReadMapListFile("books.qrv").Maps), Lines{"A01 here"});
  // A path without a directory searches the current one, and lists it once.
  EXPECT_EQ(files.listed, Lines{"."});
}

// For a catalog in /home/my.dir the first-dot path is /home/my.MAP, outside that directory. It is
// tried first; after it comes the catalog's own name with its extension replaced, each with the
// search that ignores case.
TEST(CatalogFiles, DottedDirectoryFallsBackToTheMapFileBesideTheCatalog) {
  struct Case {
    const char* name;
    std::vector<std::string> present;
    const char* read;
  } cases[] = {
      {"the path up to the first dot wins", {"/home/my.MAP", "/home/my.dir/books.MAP"}, "/home/my.MAP"},
      {"else the one beside the catalog", {"/home/my.dir/books.MAP"}, "/home/my.dir/books.MAP"},
      {"beside it, whatever its case", {"/home/my.dir/books.map"}, "/home/my.dir/books.map"},
      {"nothing anywhere", {"/home/my.dir/other.MAP"}, nullptr},
  };
  for (const Case& c : cases) {
    MemoryFiles files;
    for (const std::string& path : c.present) files.files[path] = "A01 " + path;
    const MapListContents maps = ReadMapListFile("/home/my.dir/books.QRV");
    if (c.read == nullptr) {
      EXPECT_EQ(maps.Maps.Count(), 0) << c.name;
    } else {
      EXPECT_EQ(Texts(maps.Maps), Lines{std::string("A01 ") + c.read}) << c.name;
    }
  }
}

TEST(CatalogFiles, MapListKeepsFirstLineOfEachCode) {
  MemoryFiles files;
  // Just the first three characters identify a map line, so "A01 again" is a repeat, while "a01
  // lower" is a code of its own.
  files.files["/d/x.MAP"] = "B02 second\r\nA01 first\r\nA01 again\r\na01 lower\r\n";
  EXPECT_EQ(Texts(ReadMapListFile("/d/x.QRV").Maps), (Lines{"A01 first", "B02 second", "a01 lower"}));
}

TEST(CatalogFiles, OverLongPathsAreRefusedNeverCut) {
  const std::string longPath = "/" + std::string(75, 'd') + "/x.QRV";  // 82 characters
  const std::string noDot = "/" + std::string(77, 'n');                // 78, its map path 82
  ASSERT_GT(longPath.size(), kMaxPathLength);
  MemoryFiles files;
  files.files[longPath] = "A\r\n";
  // A bait at the path cut to 79 characters: a reader that shortened the name would find this file
  // and return one entry instead of none.
  files.files[longPath.substr(0, kMaxPathLength)] = "CUT\r\n";
  files.files[noDot] = "B\r\n";
  EntryCollection entries;
  entries.InsertUnique("A");

  MessageBoxScript boxes;
  // Shows the outcomes and passes the contents on. They are moved into a value, not returned by
  // reference, so that the caller does not hold on to the temporary it passed in.
  const auto shown = [](auto&& contents) {
    catalog::ShowOutcomes(nullptr, contents.Outcomes);
    return std::move(contents);
  };
  EXPECT_EQ(shown(ReadCatalogFile(longPath)).Entries.Count(), 0);
  EXPECT_EQ(shown(ReadMapListFile(longPath)).Maps.Count(), 0);  // already said by the catalog reader
  // The catalog path itself has 78 characters and is read. Only adding ".MAP" takes it over the
  // limit, so the box comes from the map reader.
  EXPECT_EQ(shown(ReadCatalogFile(noDot)).Entries.Count(), 1);
  EXPECT_EQ(shown(ReadMapListFile(noDot)).Maps.Count(), 0);
  int written = 0;
  const FileOutcome saved = WriteCatalogFile(longPath, entries, [&] { ++written; });
  catalog::ShowOutcome(nullptr, saved);
  EXPECT_FALSE(saved.Ok());
  EXPECT_EQ(saved.What, Kind::PathTooLong);
  EXPECT_EQ(written, 0);
  EXPECT_EQ(files.writeCalls, 0);
  EXPECT_EQ(files.files[longPath], "A\r\n");

  ASSERT_EQ(boxes.Shown().size(), 3u);
  EXPECT_EQ(boxes.Shown()[0].text, "Path too long\r" + longPath + "\rPaths have at most 79 characters.");
  EXPECT_EQ(boxes.Shown()[1].text, "Map file path too long\r" + noDot + ".MAP\rPaths have at most 79 characters.");
  EXPECT_EQ(boxes.Shown()[2].text, boxes.Shown()[0].text);
}

// The map file's path counts as any path: 79 characters are read, 80 are
// not, whether it is the path up to the first dot or the name beside a
// catalog in a dotted directory. The catalog itself likewise.
TEST(CatalogFiles, MapPathsOf79CharactersAreReadAnd80AreNot) {
  // Fills the middle with n until the path has exactly the given length. That length must be at
  // least head and tail together, since the subtraction is unsigned.
  auto pad = [](const std::string& head, std::size_t length, const std::string& tail) {
    return head + std::string(length - head.size() - tail.size(), 'n') + tail;
  };
  struct Case {
    const char* what;
    std::string catalog;
    std::string map;  // the file that holds the map list
    bool read;
    std::string message;  // shown, when not read
  } cases[] = {
      {"no dot: map path 79", pad("/d/", 75, ""), pad("/d/", 75, "") + ".MAP", true, ""},
      {"no dot: map path 80", pad("/d/", 76, ""), pad("/d/", 76, "") + ".MAP", false,
       "Map file path too long\r" + pad("/d/", 76, "") + ".MAP\rPaths have at most 79 characters."},
      {"catalog of 79", pad("/d/", 79, ".QRV"), pad("/d/", 79, ".MAP"), true, ""},
      {"catalog of 80", pad("/d/", 80, ".QRV"), pad("/d/", 80, ".MAP"), false,
       "Path too long\r" + pad("/d/", 80, ".QRV") + "\rPaths have at most 79 characters."},
      // In a dotted directory, the one beside the catalog.
      {"beside, no dot in the name: 79", pad("/h.d/", 75, ""), pad("/h.d/", 75, "") + ".MAP", true, ""},
      {"beside, no dot in the name: 80", pad("/h.d/", 76, ""), pad("/h.d/", 76, "") + ".MAP", false, ""},
      {"beside, a short extension: 79", pad("/h.d/", 77, ".Q"), pad("/h.d/", 77, ".Q").substr(0, 75) + ".MAP", true,
       ""},
      {"beside, a short extension: 80", pad("/h.d/", 78, ".Q"), pad("/h.d/", 78, ".Q").substr(0, 76) + ".MAP", false,
       ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    MemoryFiles files;
    files.files[c.catalog] = "A        TXT A01\r\n";
    files.files[c.map] = "A01 here\r\n";
    MessageBoxScript boxes;
    catalog::ShowOutcomes(nullptr, ReadCatalogFile(c.catalog).Outcomes);
    const MapListContents maps = ReadMapListFile(c.catalog);
    catalog::ShowOutcomes(nullptr, maps.Outcomes);
    EXPECT_EQ(maps.Maps.Count(), c.read ? 1 : 0);
    // No message is expected in two situations: the list was read, or the long path is the one
    // beside the catalog. For /h.d/ the first-dot path is /h.MAP, which is short and merely
    // absent, and the second path is then passed over in silence. A catalog of 80 gives one box,
    // not a second one for its map.
    if (c.message.empty()) {
      EXPECT_TRUE(boxes.Shown().empty());
    } else {
      ASSERT_EQ(boxes.Shown().size(), 1u);
      EXPECT_EQ(boxes.Shown()[0].text, c.message);
    }
  }
}

// Pads the name to the 12 characters of the key, so different numbers give different entries.
std::string Numbered(int i) {
  std::string name = "F" + std::to_string(i);
  name.resize(12, ' ');
  return name + " A01";
}

TEST(CatalogFiles, TheEntryLimitWhenReading) {
  struct Case {
    const char* name;
    int distinct;
    int repeats;      // the whole list again, which must not count
    bool extraAtEnd;  // one more key behind all of it
    bool cut;
  } cases[] = {{"exactly full", kMaxCollectionItems, 0, false, false},
               {"exactly full, with duplicates past the gathering threshold", kMaxCollectionItems, 4, false, false},
               {"one more", kMaxCollectionItems + 1, 0, false, true},
               {"one more behind many duplicates", kMaxCollectionItems, 4, true, true}};
  for (const Case& c : cases) {
    MemoryFiles files;
    std::string content;
    // The repeats carry the same keys with "later" behind them. They must neither count towards
    // the limit nor replace the first text, which the lookup of number 3 below checks.
    for (int r = 0; r <= c.repeats; ++r)
      for (int i = 0; i < c.distinct; ++i) content += (r == 0 ? Numbered(i) : Numbered(i) + "later") + "\r\n";
    if (c.extraAtEnd) content += Numbered(c.distinct + 7) + "\r\n";
    files.files["/c/big.QRV"] = content;
    MessageBoxScript boxes;
    const CatalogFileContents read = ReadCatalogFile("/c/big.QRV");
    catalog::ShowOutcomes(nullptr, read.Outcomes);
    // Cut means that a new key was turned away. Lines that repeat a known key leave it false, even
    // when the collection is full.
    EXPECT_EQ(read.Cut, c.cut) << c.name;
    EXPECT_EQ(read.Entries.Count(), kMaxCollectionItems) << c.name;
    EXPECT_TRUE(read.Entries.FindPosition(Numbered(kMaxCollectionItems - 1)).Found) << c.name;
    EXPECT_EQ(*read.Entries.At(read.Entries.FindPosition(Numbered(3)).Index), Numbered(3)) << c.name;
    if (c.cut) {
      ASSERT_EQ(boxes.Shown().size(), 1u) << c.name;
      EXPECT_EQ(boxes.Shown()[0].text, "Too many entries\r/c/big.QRV\rOnly the first 16380 were read.");
    } else {
      EXPECT_TRUE(boxes.Shown().empty()) << c.name;
    }
  }
}

// Whatever the gathering does to save memory, the outcome is that of
// inserting every line in file order.
TEST(CatalogFiles, ReadingMatchesInsertingLineByLine) {
  std::mt19937 random(99);
  // Two of these numbers of possible keys fit under the limit of 16380 and one exceeds it.
  // Agreement with plain insertion is what counts, whether or not a key is refused.
  for (const int distinct : {500, 16000, 17000}) {
    std::string content;
    for (int i = 0; i < 70000; ++i) {
      std::string key = std::to_string(random() % static_cast<unsigned>(distinct));
      key.resize(12, '.');
      // The line number behind the key makes equal keys differ in text, so keeping the wrong one
      // shows. Each third line ends in LF alone and thus joins the one after it, under the first
      // one's key.
      content += key + std::to_string(i) + (i % 3 == 0 ? "\n" : "\r\n");
    }
    MemoryFiles files;
    files.files["/c/r.QRV"] = content;
    EntryCollection expected;
    bool refused = false;
    // The expected lines come from the same line reader, so a difference below can only come from
    // how the entries are gathered.
    for (const std::string& line : ReadAllLines(files, "/c/r.QRV"))
      if (!line.empty()) refused |= expected.InsertUnique(line).Outcome == InsertOutcome::Full;
    MessageBoxScript boxes;
    const CatalogFileContents read = ReadCatalogFile("/c/r.QRV");
    EXPECT_EQ(Texts(read.Entries), Texts(expected)) << distinct;
    EXPECT_EQ(read.Cut, refused) << distinct;
  }
}

TEST(CatalogFiles, WriteFailuresLeaveTheOldFileAndTheMark) {
  struct Case {
    const char* name;
    bool refuse;
    int failWriteAt;
    bool failCommit;
    const char* message;
  } cases[] = {{"cannot create", true, -1, false, "Open error\r/c/cat.QRV"},
               {"first line fails", false, 0, false, "Write error\r/c/cat.QRV"},
               {"second line fails", false, 1, false, "Write error\r/c/cat.QRV"},
               {"commit fails", false, -1, true, "Write error\r/c/cat.QRV"}};
  for (const Case& c : cases) {
    SomeWindow window;
    MemoryFiles files;
    files.files["/c/cat.QRV"] = "OLD\r\n";
    if (c.refuse) files.refuseCreate.insert("/c/cat.QRV");
    // Write calls are numbered from 0, and -1 lets all of them pass.
    files.failWriteAt = c.failWriteAt;
    files.failCommit = c.failCommit;
    EntryCollection entries;
    for (const char* t : {"A", "B", "C"}) entries.InsertUnique(t);
    MessageBoxScript boxes;
    bool modified = true;
    // The callback must run only after the commit. If it ran earlier, a failed save would look
    // saved, and the user could close the catalog and lose the changes.
    const FileOutcome saved = WriteCatalogFile("/c/cat.QRV", entries, [&] { modified = false; });
    catalog::ShowOutcome(&window, saved);
    EXPECT_EQ(saved.What, c.refuse ? Kind::NotCreated : Kind::WriteFailed) << c.name;
    EXPECT_EQ(saved.Path, "/c/cat.QRV");
    EXPECT_EQ(saved.Error, c.refuse ? platform::FileError::AccessDenied : platform::FileError::WriteFault) << c.name;
    EXPECT_TRUE(modified) << c.name;
    EXPECT_EQ(files.files["/c/cat.QRV"], "OLD\r\n") << c.name;
    ASSERT_EQ(boxes.Shown().size(), 1u) << c.name;
    EXPECT_EQ(boxes.Shown()[0].text, c.message) << c.name;
    EXPECT_EQ(boxes.Shown()[0].owner, &window);
    EXPECT_EQ(boxes.Shown()[0].style, 0x10u);
    if (c.failWriteAt >= 0) {
      EXPECT_EQ(files.writeCalls, c.failWriteAt + 1) << "no line after the failure";
    }
  }
}

// Files made line by line as they are read, so that a test can hand the
// reader far more than it should ever take; counts what was delivered.
class GeneratedFiles final : public platform::FileService {
 public:
  struct File {
    // Must end in two bytes of line end, which AllLines strips by length. AllLines also does not
    // cut at 255, so lines have to stay below that to match a real read.
    std::function<std::string(long long)> line;  // line i, with its line end
    long long lines = 0;
    long long delivered = 0;
  };
  // Installs itself and puts the previous service back on destruction, so such objects must end in
  // the reverse order of their making.
  GeneratedFiles() : previous_(platform::SetFileService(this)) {}
  ~GeneratedFiles() override { platform::SetFileService(previous_); }

  std::unique_ptr<platform::InputFile> OpenForReading(const std::string& path, platform::FileError* error) override {
    const auto it = files.find(path);
    if (it == files.end()) {
      if (error) *error = platform::FileError::FileNotFound;
      return nullptr;
    }
    // The input refers to the file's record in the map, where it adds up the bytes delivered.
    // References into a std::map survive later insertions, but the record must not be erased while
    // the input is in use.
    return std::make_unique<Input>(it->second);
  }
  std::unique_ptr<platform::OutputFile> CreateReplacing(const std::string&, platform::FileError*) override {
    return nullptr;
  }
  bool EntryExists(const std::string& path) override { return files.count(path) > 0; }

  // Every line of a file, as a whole read would give them.
  std::vector<std::string> AllLines(const std::string& path) {
    const File& f = files.at(path);
    std::vector<std::string> lines;
    for (long long i = 0; i < f.lines; ++i) {
      std::string l = f.line(i);
      lines.push_back(l.substr(0, l.size() - 2));
    }
    return lines;
  }

  std::map<std::string, File> files;

 private:
  class Input final : public platform::InputFile {
   public:
    explicit Input(File& file) : file_(file) {}
    long long Read(char* buffer, std::size_t size) override {
      std::size_t n = 0;
      // Lines are made one at a time and may be split between two calls, pending_ and at_ keeping
      // the remainder. The buffer is filled completely unless the lines run out; after that a call
      // returns 0, which means the end.
      while (n < size) {
        if (at_ == pending_.size()) {
          if (next_ == file_.lines) break;
          pending_ = file_.line(next_++);
          at_ = 0;
        }
        const std::size_t take = std::min(size - n, pending_.size() - at_);
        std::copy_n(pending_.data() + at_, take, buffer + n);
        at_ += take;
        n += take;
      }
      file_.delivered += static_cast<long long>(n);
      return static_cast<long long>(n);
    }
    platform::FileError LastError() const override { return platform::FileError::None; }

   private:
    File& file_;
    std::string pending_;
    std::size_t at_ = 0;
    long long next_ = 0;
  };
  platform::FileService* previous_;
};

// Once the catalog is full and a new key has been met, nothing later in the
// file can change what is kept: the reader stops there, and keeps exactly what
// reading everything would keep.
TEST(CatalogFiles, ReadingStopsOnceNothingLaterCanChangeTheResult) {
  const long long full = kMaxCollectionItems;
  // A map code of three bytes for every number up to 90^3.
  auto code = [](long long i) {
    // Counts in base 90 with digits from byte 33 to 122, which avoids blanks, CR, Ctrl-Z and bytes
    // above 127. Number 16380 is 2 * 8100 + 2 * 90 + 0, giving "##!".
    return std::string{static_cast<char>(33 + i / 8100), static_cast<char>(33 + i / 90 % 90),
                       static_cast<char>(33 + i % 90)};
  };
  struct Case {
    const char* name;
    bool mapList;
    std::function<std::string(long long)> line;
    long long lines;
    long long mostRead;  // bytes the reader may take at most
  } cases[] = {
      {"catalog: a new key right after the limit, then more", false,
       [](long long i) { return Numbered(static_cast<int>(i)) + "\r\n"; }, 600000, 4 << 20},
      {"catalog: duplicates past the gathering threshold, then one new key, then more", false,
       [full](long long i) {
         // The first 16380 lines fill the catalog and the next 200000 only repeat its keys, so the
         // reader may not stop there: it cannot yet know that something will be refused. The one
         // new key settles it, after about 5.1 million bytes of a file of some 16.7 million.
         if (i == full + 200000) return Numbered(static_cast<int>(i)) + "\r\n";
         return Numbered(static_cast<int>(i % full)) + (i < full ? "" : " again") + "\r\n";
       },
       700000, 8 << 20},
      {"map list: a new code right after the limit, then more", true,
       [code](long long i) { return code(i) + " Description " + std::to_string(i) + "\r\n"; }, 600000, 4 << 20},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    GeneratedFiles files;
    const std::string path = c.mapList ? "/c/big.MAP" : "/c/big.QRV";
    files.files[path] = {c.line, c.lines};
    // What inserting every line of the whole file gives.
    std::vector<std::string> expected;
    bool refused = false;
    if (c.mapList) {
      MapList all;
      // AllLines makes the lines directly and does not go through Read, so this full pass leaves
      // the count of delivered bytes at 0.
      for (const std::string& l : files.AllLines(path)) refused |= all.InsertUnique(l).Outcome == InsertOutcome::Full;
      expected = Texts(all);
    } else {
      EntryCollection all;
      for (const std::string& l : files.AllLines(path)) refused |= all.InsertUnique(l).Outcome == InsertOutcome::Full;
      expected = Texts(all);
    }
    // Without a refused key the reader would have no reason to stop, and the case would prove
    // nothing.
    ASSERT_TRUE(refused);
    MessageBoxScript boxes;
    if (c.mapList) {
      const MapListContents read = ReadMapListFile("/c/big.QRV");
      catalog::ShowOutcomes(nullptr, read.Outcomes);
      EXPECT_EQ(Texts(read.Maps), expected);
      EXPECT_TRUE(read.Cut);
    } else {
      const CatalogFileContents read = ReadCatalogFile(path);
      catalog::ShowOutcomes(nullptr, read.Outcomes);
      EXPECT_EQ(Texts(read.Entries), expected);
      EXPECT_TRUE(read.Cut);
    }
    ASSERT_EQ(boxes.Shown().size(), 1u);
    EXPECT_EQ(boxes.Shown()[0].text, std::string(c.mapList ? "Too many map codes\r" : "Too many entries\r") + path +
                                         "\rOnly the first 16380 were read.");
    // In the first case the file has 600000 lines of 18 bytes, 10.8 million in all, against
    // 4194304 allowed. The slack lets the reader gather in batches and finish its buffer.
    EXPECT_LE(files.files[path].delivered, c.mostRead);
  }
}

// The size a file tells is what the progress window expects, never where the
// reading stops: a file of /proc says 0, and a file can grow while it is read.
TEST(CatalogFiles, ASizeTheFileTellsDoesNotEndTheRead) {
  std::string content;
  for (int i = 0; i < 3000; ++i) content += Numbered(i) + "\r\n";
  // The content has 54000 bytes, so each of these sizes is too small. With chunks of 4096, a
  // reader that trusted the size would stop early and return fewer than 3000 entries.
  for (const long long told : {0LL, 100LL, static_cast<long long>(content.size()) / 2}) {
    SCOPED_TRACE(told);
    MemoryFiles files;
    files.readChunk = 4096;
    files.reportedSize = told;
    files.files["/c/a.QRV"] = content;
    testing_support::BusyRecorder busy;
    const CatalogFileContents read = ReadCatalogFile("/c/a.QRV");
    EXPECT_EQ(read.Entries.Count(), 3000);
    EXPECT_EQ(busy.Outline(), (Lines{"begin reading /c/a.QRV", "expect " + std::to_string(told), "end"}));
    // The last report is the true number of bytes, even though the size announced was smaller.
    EXPECT_EQ(busy.Reports().back(), static_cast<long long>(content.size()));
  }
}

// The reader and the writer tell the busy indicator what they do, and the
// indicator is done before any message is shown.
TEST(CatalogFiles, ReadingAndWritingReportTheirProgress) {
  MemoryFiles files;
  files.readChunk = 10000;
  std::string content;
  for (int i = 0; i < 9000; ++i) content += Numbered(i) + "\r\n";  // about 190 KB
  files.files["/c/a.QRV"] = content;
  files.files["/c/a.MAP"] = "A01 Tax papers\r\n";
  testing_support::BusyRecorder busy;
  // Boxes are noted in the same list as the busy events, which makes their order visible. The
  // function refers to busy, a local, so the previous operation has to be put back before the test
  // ends.
  const platform::MessageBoxOperation previous =
      platform::SetMessageBoxOperation([&](platform::Window*, const std::string& text, const std::string&, unsigned) {
        EXPECT_EQ(busy.depth, 0) << "a box under the busy pointer: " << text;
        busy.Note("box " + text);
        return platform::IDOK;
      });

  const CatalogFileContents read = ReadCatalogFile("/c/a.QRV");
  EXPECT_EQ(read.Entries.Count(), 9000);
  EXPECT_EQ(busy.Outline(), (Lines{"begin reading /c/a.QRV", "expect " + std::to_string(content.size()), "end"}));
  const std::vector<long long> reports = busy.Reports();
  ASSERT_GE(reports.size(), 3u) << "one report per piece read";
  EXPECT_TRUE(std::is_sorted(reports.begin(), reports.end()));
  EXPECT_EQ(reports.back(), static_cast<long long>(content.size()));

  busy.events.clear();
  // The map line has 14 characters and a line end, hence "expect 16". A missing file still begins
  // and ends, but without a size to expect.
  ReadMapListFile("/c/a.QRV");
  ReadCatalogFile("/c/missing.QRV");
  EXPECT_EQ(busy.Outline(),
            (Lines{"begin reading /c/a.MAP", "expect 16", "end", "begin reading /c/missing.QRV", "end"}));

  busy.events.clear();
  // Called without a callback, which is optional. Writing announces no expected size, yet its last
  // report equals the bytes written, the same number as in the file that was read.
  EXPECT_TRUE(WriteCatalogFile("/c/b.QRV", read.Entries).Ok());
  EXPECT_EQ(busy.Outline(), (Lines{"begin quick /c/b.QRV", "end"}));
  EXPECT_EQ(busy.Reports().back(), static_cast<long long>(content.size()));

  // Failures: the message comes after the indicator is done.
  busy.events.clear();
  files.failReadAfter = 50000;
  catalog::ShowOutcomes(nullptr, ReadCatalogFile("/c/a.QRV").Outcomes);
  // writeCalls still includes the earlier save, so the failure is set relative to it: the fourth
  // write from here fails.
  files.failWriteAt = files.writeCalls + 3;
  catalog::ShowOutcome(nullptr, WriteCatalogFile("/c/b.QRV", read.Entries));
  EXPECT_EQ(busy.Outline(),
            (Lines{"begin reading /c/a.QRV", "expect " + std::to_string(content.size()), "end",
                   "box Error reading file\r/c/a.QRV", "begin quick /c/b.QRV", "end", "box Write error\r/c/b.QRV"}));
  platform::SetMessageBoxOperation(previous);
}

}  // namespace
