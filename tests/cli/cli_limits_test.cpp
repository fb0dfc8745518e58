// qorvel at its limits, through the real binary: catalog paths of 79 and 80
// characters (typed in full, or relative with a full path of that length),
// lines of 255 and 256 characters, map codes of one to four characters, a
// file name that fills the whole field, and Ctrl-Z wherever it can stand.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>
#include <vector>

#include "tests/cli/run_qorvel.h"
#include "tests/support/temp_dir.h"

namespace {

using cli_testing::Outcome;
using testing_support::TempDir;

const std::string kUnsorted = "ZIP      ZIP A01\r\nREADME   TXT A01\r\n";
const std::string kSorted = "README   TXT A01\r\nZIP      ZIP A01\r\n";
const std::string kMap = "A01 Tax papers\r\n";

// A catalog name that makes the full path under dir exactly `length` characters.
std::string NameFor(const TempDir& dir, std::size_t length) {
  const std::size_t base = (dir / "").size();
  if (base + 5 > length) {
    ADD_FAILURE() << "the temporary directory is too long for the length cases: " << dir.Path();
    return "x.QRV";
  }
  return std::string(length - base - 4, 'n') + ".QRV";
}

// Each sub-command on a catalog whose full path has 79 characters works; at
// 80 it is refused before anything is read or written, whether the path is
// typed in full or relative to the working directory: the window holds every
// catalog by its full path, and so does the limit.
TEST(QorvelLimits, CatalogPathsOf79CharactersAreTakenAnd80Refused) {
  struct Command {
    const char* what;
    std::vector<std::string> args;  // "CAT" stands for the catalog's path
    int status;                     // when the path fits
    std::string written;            // the catalog's bytes afterwards, when it fits
  };
  const std::vector<Command> commands = {
      {"find", {"find", "readme", "CAT"}, 0, kUnsorted},
      {"find in the directory", {"find", "readme"}, 0, kUnsorted},
      {"find --map", {"find", "--map", "A01", "CAT"}, 0, kUnsorted},
      {"list", {"list", "CAT"}, 0, kUnsorted},
      {"check", {"check", "CAT"}, 1, kUnsorted},
      {"export", {"export", "--format", "csv", "CAT"}, 0, kUnsorted},
      {"sort", {"sort", "CAT"}, 0, kSorted},
      {"sort -o", {"sort", "-o", "CAT", "disk/SRC.QRV"}, 0, kSorted},
      {"add", {"add", "--map", "A01", "CAT", "disk"}, 0, "NEW      TXT A01\r\n" + kSorted},
      {"dupes", {"dupes", "--map", "CAT"}, 1, kUnsorted},  // one catalog: no name held twice
  };
  for (const Command& command : commands) {
    for (const std::size_t length : {std::size_t{79}, std::size_t{80}}) {
      for (const bool relative : {false, true}) {
        // "find" without a path goes through the working directory: relative only.
        if (command.args.size() == 2 && !relative) continue;
        SCOPED_TRACE(std::string(command.what) + ", " + std::to_string(length) + (relative ? ", relative" : ""));
        TempDir dir;
        const std::string name = NameFor(dir, length);
        const std::string full = dir / name;
        ASSERT_EQ(full.size(), length);
        dir.Write(name, kUnsorted);
        dir.Write(name.substr(0, name.size() - 4) + ".MAP", kMap);
        ::mkdir((dir / "disk").c_str(), 0755);
        dir.Write("disk/NEW.TXT", "x");
        if (command.what == std::string("sort -o")) dir.Write("disk/SRC.QRV", kUnsorted);
        const std::string typed = relative ? name : full;
        std::vector<std::string> args = command.args;
        for (std::string& a : args)
          if (a == "CAT") a = typed;

        const Outcome r = cli_testing::RunQorvel(args, dir.Path());
        if (length == 79) {
          EXPECT_EQ(r.status, command.status) << r.err;
          EXPECT_EQ(r.err.find("longer than"), std::string::npos) << r.err;
          EXPECT_EQ(dir.Read(name), command.written);
          if (command.what == std::string("find --map") || command.what == std::string("list")) {
            EXPECT_NE(r.out.find("Tax papers"), std::string::npos) << r.out;  // the map file beside it was read
          }
          continue;
        }
        EXPECT_EQ(r.status, 2);
        const std::string shown = command.args.size() == 2 ? name : typed;
        EXPECT_EQ(r.err, relative ? "qorvel: " + shown + ": full path " + full + " longer than 79 characters\n"
                                  : "qorvel: " + shown + ": path longer than 79 characters\n");
        EXPECT_EQ(r.out, "");
        EXPECT_EQ(dir.Read(name), kUnsorted);  // nothing written
      }
    }
  }
}

// Sorting several catalogs: the one whose full path is too long is refused,
// the others are written all the same, and the exit status tells.
TEST(QorvelLimits, SortOfSeveralRefusesOnlyThePathThatIsTooLong) {
  TempDir dir;
  const std::string fits = NameFor(dir, 79);
  const std::string tooLong = NameFor(dir, 80);
  dir.Write(fits, kUnsorted);
  dir.Write(tooLong, kUnsorted);
  const Outcome r = cli_testing::RunQorvel({"sort", tooLong, fits}, dir.Path());
  EXPECT_EQ(r.status, 2);
  EXPECT_EQ(r.err, "qorvel: " + tooLong + ": full path " + (dir / tooLong) + " longer than 79 characters\n");
  EXPECT_EQ(dir.Read(fits), kSorted);
  EXPECT_EQ(dir.Read(tooLong), kUnsorted);
}

// A relative name is measured as the window would hold it: "." and ".."
// count by where they lead, not by how they are typed.
TEST(QorvelLimits, ARelativeNameCountsByTheFullPathItStandsFor) {
  TempDir dir;
  const std::string name = NameFor(dir, 79);
  dir.Write(name, kUnsorted);
  ::mkdir((dir / "sub").c_str(), 0755);
  for (const std::string& typed : {"./" + name, "sub/../" + name, "sub/./../" + name}) {
    const Outcome r = cli_testing::RunQorvel({"sort", typed}, dir.Path());
    EXPECT_EQ(r.status, 0) << typed << ": " << r.err;
  }
  EXPECT_EQ(dir.Read(name), kSorted);
  const Outcome deeper = cli_testing::RunQorvel({"list", "../sub/" + name}, dir / "sub");
  EXPECT_EQ(deeper.status, 2);
  EXPECT_NE(deeper.err.find("full path " + dir.Path() + "/sub/" + name + " longer than 79"), std::string::npos)
      << deeper.err;
}

// The map file is found from the catalog's full path, as the window finds it:
// up to the first dot of the full path, whatever the name typed.
TEST(QorvelLimits, TheMapFileIsFoundFromTheFullPath) {
  TempDir dir;
  ::mkdir((dir / "my.dir").c_str(), 0755);
  ::mkdir((dir / "my.dir/sub").c_str(), 0755);
  dir.Write("my.dir/BOOKS.QRV", "README   TXT A01\r\n");
  dir.Write("my.dir/BOOKS.MAP", kMap);
  // Where the first dot of the full path points, as the window reads it.
  dir.Write("my.MAP", "A01 By the first dot\r\n");
  const Outcome inside = cli_testing::RunQorvel({"list", "BOOKS.QRV"}, dir / "my.dir");
  EXPECT_EQ(inside.status, 0) << inside.err;
  EXPECT_EQ(inside.out, "README   TXT A01 By the first dot\n");
  const Outcome beside = cli_testing::RunQorvel({"list", "sub/../BOOKS.QRV"}, dir / "my.dir");
  EXPECT_EQ(beside.out, inside.out);
}

// A line keeps its first 255 characters: one of 255 is whole, one of 256 is
// cut by one, and check says so.
TEST(QorvelLimits, LinesOf255AreWholeAnd256AreCut) {
  struct Case {
    std::size_t length;
    int checkStatus;
    std::string checkOut;
  } cases[] = {
      {255, 0, ""},
      {256, 1, "L.QRV:1: cut at 255 characters (it has 256)\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.length);
    TempDir dir;
    const std::string entry = "README   TXT A01";
    const std::string line = entry + std::string(c.length - entry.size(), 'x');
    dir.Write("L.QRV", line + "\r\nZIP      ZIP A01\r\n");
    dir.Write("L.MAP", kMap);
    const Outcome checked = cli_testing::RunQorvel({"check", "L.QRV"}, dir.Path());
    EXPECT_EQ(checked.status, c.checkStatus);
    EXPECT_EQ(checked.out, c.checkOut);
    const Outcome listed = cli_testing::RunQorvel({"list", "L.QRV"}, dir.Path());
    EXPECT_EQ(listed.out, line.substr(0, 255) + " Tax papers\nZIP      ZIP A01 Tax papers\n");
    ASSERT_EQ(cli_testing::RunQorvel({"sort", "L.QRV"}, dir.Path()).status, 0);
    EXPECT_EQ(dir.Read("L.QRV"), line.substr(0, 255) + "\r\nZIP      ZIP A01\r\n");
  }
}

// A Ctrl-Z ends the file wherever it stands: inside a line (the line is cut
// before it), at the end of a line before its CR LF, as the last byte, and
// after the last line end.
TEST(QorvelLimits, CheckTellsOfACtrlZInsideALineAndAtItsEnd) {
  const std::string z = "\x1A";
  struct Case {
    const char* what;
    std::string content;
    std::string out;
  } cases[] = {
      {"inside a line", "README   TXT A01\r\nZIP    " + z + "  ZIP A01\r\nMORE     TXT A01\r\n",
       "Z.QRV:2: Ctrl-Z: it and the 29 bytes after it are dropped\n"
       "Z.QRV:2: file-name field \"ZIP    \" is not one the file-name check lets through\n"},
      {"at the end of a line", "README   TXT A01\r\nZIP      ZIP A01" + z + "\r\n",
       "Z.QRV:2: Ctrl-Z: it and the 2 bytes after it are dropped\n"},
      {"the last byte", "README   TXT A01\r\nZIP      ZIP A01" + z,
       "Z.QRV:2: Ctrl-Z: it and the 0 bytes after it are dropped\n"},
      {"after the last line end", "README   TXT A01\r\nZIP      ZIP A01\r\n" + z + "x",
       "Z.QRV:3: Ctrl-Z: it and the 1 bytes after it are dropped\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    dir.Write("Z.QRV", c.content);
    dir.Write("Z.MAP", kMap);
    const Outcome r = cli_testing::RunQorvel({"check", "Z.QRV"}, dir.Path());
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, c.out);
    EXPECT_EQ(r.err, "");
  }
}

// A map code has at most three characters; two get the 0 in the middle.
TEST(QorvelLimits, AddTakesMapCodesOfOneTwoAndThreeCharactersAndRefusesFour) {
  struct Case {
    std::string code;
    std::string entry;  // empty when refused
  } cases[] = {
      {"b", "NEW      TXT B"},
      {"b2", "NEW      TXT B02"},
      {"b23", "NEW      TXT B23"},
      {"b234", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    TempDir dir;
    ::mkdir((dir / "disk").c_str(), 0755);
    dir.Write("disk/new.txt", "x");
    const Outcome r = cli_testing::RunQorvel({"add", "--map", c.code, "C.QRV", "disk"}, dir.Path());
    if (c.entry.empty()) {
      EXPECT_EQ(r.status, 2);
      EXPECT_EQ(r.err, "qorvel: a map code has at most 3 characters\nTry 'qorvel add --help'.\n");
      EXPECT_FALSE(dir.Exists("C.QRV"));
      continue;
    }
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(dir.Read("C.QRV"), c.entry + "\r\n");
  }
}

// A name that fills the whole field (8, a dot, 3): Find lands on the entry
// the dialog would make of it, and Find again matches a hand-made line whose
// first twelve characters are the name itself, dot and all.
TEST(QorvelLimits, FindWithAFull83NameMatchesAllTwelveCharacters) {
  TempDir dir;
  dir.Write("F.QRV", "ABCDEFGH TXT A01\r\nABCDEFGH.TXT A01\r\nABCDEFGH.TX  A01\r\nABCDEFGH.TXX A01\r\n");
  dir.Write("F.MAP", kMap);
  const Outcome full = cli_testing::RunQorvel({"find", "abcdefgh.txt", "F.QRV"}, dir.Path());
  EXPECT_EQ(full.status, 0) << full.err;
  EXPECT_EQ(full.out, "F.QRV:ABCDEFGH TXT A01 Tax papers\nF.QRV:ABCDEFGH.TXT A01 Tax papers\n");
  const Outcome shorter = cli_testing::RunQorvel({"find", "abcdefgh.tx", "F.QRV"}, dir.Path());
  EXPECT_EQ(shorter.out,
            "F.QRV:ABCDEFGH TXT A01 Tax papers\nF.QRV:ABCDEFGH.TX  A01 Tax papers\n"
            "F.QRV:ABCDEFGH.TXT A01 Tax papers\nF.QRV:ABCDEFGH.TXX A01 Tax papers\n");
}

}  // namespace
