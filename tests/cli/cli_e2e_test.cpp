// qorvel end to end: the real binary on small catalogs, judged by its output,
// its errors, its exit status and the files it leaves.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "tests/cli/run_qorvel.h"
#include "tests/support/temp_dir.h"

namespace {

using cli_testing::Outcome;
using testing_support::TempDir;

// Mixed case, a duplicate, an empty line, an unknown map code, a long line,
// a Ctrl-Z with bytes after it.
const std::string kBooks = std::string("README   TXT A01\r\n") + "notes    txt A01\r\n" + "NOTES    TXT B12\r\n" +
                           "AUTOEXEC BAT B12\r\n" + "README   TXT Q99\r\n" + "\r\n" + "NOTES    TAB Z77\r\n" +
                           std::string(260, 'L') + "\r\n" + "ZIP      ZIP A01\r\n" + "\x1A" + "garbage";
const std::string kBooksMap = "B12 Boot disks\r\nA01 Tax papers\r\n";
// What opening and saving the books catalog writes.
const std::string kBooksSorted = std::string("AUTOEXEC BAT B12\r\n") + std::string(255, 'L') + "\r\n" +
                                 "NOTES    TAB Z77\r\n" + "NOTES    TXT B12\r\n" + "README   TXT A01\r\n" +
                                 "ZIP      ZIP A01\r\n" + "notes    txt A01\r\n";

class QorvelTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir.Write("BOOKS.QRV", kBooks);
    dir.Write("BOOKS.MAP", kBooksMap);
    dir.Write("notes.txt", "README   TXT A01\r\n");  // not a catalog by its name
    ::mkdir((dir / "sub").c_str(), 0755);
    dir.Write("sub/MORE.qrv", "README   TXT C03\r\n");
  }
  Outcome Qorvel(const std::vector<std::string>& args) { return cli_testing::RunQorvel(args, dir.Path()); }

  TempDir dir;
};

TEST_F(QorvelTest, HelpVersionAndUsageErrors) {
  const Outcome help = Qorvel({"--help"});
  EXPECT_EQ(help.status, 0);
  EXPECT_EQ(help.out.rfind("Usage: qorvel COMMAND", 0), 0u) << help.out;
  for (const char* command : {"find", "list", "check", "add", "sort", "export"}) {
    const Outcome r = Qorvel({command, "--help"});
    EXPECT_EQ(r.status, 0) << command;
    EXPECT_EQ(r.out.rfind(std::string("Usage: qorvel ") + command, 0), 0u) << r.out;
    EXPECT_EQ(r.err, "");
  }
  const Outcome version = Qorvel({"--version"});
  EXPECT_EQ(version.status, 0);
  EXPECT_EQ(version.out.rfind("qorvel ", 0), 0u);

  struct Case {
    std::vector<std::string> args;
    std::string err;
  } cases[] = {
      {{}, "qorvel: no command given\nTry 'qorvel --help'.\n"},
      {{"frob"}, "qorvel: unknown command 'frob'\nTry 'qorvel --help'.\n"},
      {{"find", "--bogus", "X"}, "qorvel: unknown option '--bogus'\nTry 'qorvel find --help'.\n"},
      {{"find"}, "qorvel: no file name given\nTry 'qorvel find --help'.\n"},
      {{"find", "two.dots.x"},
       "qorvel: invalid file name 'TWO.DOTS.X': need NAME[.EXT], at most 8 and 3 characters\n"
       "Try 'qorvel find --help'.\n"},
      {{"find", "--map", "ABCD"}, "qorvel: a map code has at most 3 characters\nTry 'qorvel find --help'.\n"},
      {{"list"}, "qorvel: exactly one catalog expected\nTry 'qorvel list --help'.\n"},
      {{"export", "BOOKS.QRV"}, "qorvel: --format csv or --format json expected\nTry 'qorvel export --help'.\n"},
      {{"export", "--format", "xml", "BOOKS.QRV"}, "qorvel: unknown format 'xml'\nTry 'qorvel export --help'.\n"},
      {{"add", "BOOKS.QRV", "sub"}, "qorvel: --map CODE expected\nTry 'qorvel add --help'.\n"},
      {{"sort", "-o"}, "qorvel: option '-o' needs a value\nTry 'qorvel sort --help'.\n"},
  };
  for (const Case& c : cases) {
    const Outcome r = Qorvel(c.args);
    EXPECT_EQ(r.status, 2) << c.err;
    EXPECT_EQ(r.err, c.err);
    EXPECT_EQ(r.out, "");
  }
}

TEST_F(QorvelTest, FindNamesAndMapsInEveryCatalog) {
  struct Case {
    std::vector<std::string> args;
    int status;
    std::string out;
    std::string err;
  } cases[] = {
      {{"find", "readme"}, 0, "BOOKS.QRV:README   TXT A01 Tax papers\n", ""},
      // Every NOTES*, but not the lower-case entry, which the window does not find either.
      {{"find", "NOTES"}, 0, "BOOKS.QRV:NOTES    TAB Z77 \nBOOKS.QRV:NOTES    TXT B12 Boot disks\n", ""},
      // With a dot: where Find lands; Find again finds nothing after it.
      {{"find", "notes.t"}, 0, "BOOKS.QRV:NOTES    TAB Z77 \n", ""},
      {{"find", "notes.txt"}, 0, "BOOKS.QRV:NOTES    TXT B12 Boot disks\n", ""},
      {{"find", "-r", "readme"}, 0, "BOOKS.QRV:README   TXT A01 Tax papers\nsub/MORE.qrv:README   TXT C03 \n", ""},
      {{"find", "readme", "sub", "."},
       0,
       "sub/MORE.qrv:README   TXT C03 \n./BOOKS.QRV:README   TXT A01 Tax papers\n",
       ""},
      {{"find", "--map", "a1"},
       0,
       "BOOKS.QRV:README   TXT A01 Tax papers\nBOOKS.QRV:ZIP      ZIP A01 Tax papers\n"
       "BOOKS.QRV:notes    txt A01 Tax papers\n",
       ""},
      {{"find", "--tab", "--map", "B12", "BOOKS.QRV"},
       0,
       "BOOKS.QRV\tAUTOEXEC BAT B12\tBoot disks\nBOOKS.QRV\tNOTES    TXT B12\tBoot disks\n",
       ""},
      {{"find", "garbage"}, 1, "", ""},  // after the Ctrl-Z
      {{"find", "xyz"}, 1, "", ""},
      {{"find", "readme", "gone.QRV", "BOOKS.QRV"},
       2,
       "BOOKS.QRV:README   TXT A01 Tax papers\n",
       "qorvel: gone.QRV: no such file or directory\n"},
  };
  for (const Case& c : cases) {
    const Outcome r = Qorvel(c.args);
    EXPECT_EQ(r.status, c.status) << c.args[1];
    EXPECT_EQ(r.out, c.out) << c.args[1];
    EXPECT_EQ(r.err, c.err) << c.args[1];
  }
}

TEST_F(QorvelTest, ListShowsRowsAndRefusesWhatItCannotRead) {
  const Outcome r = Qorvel({"list", "BOOKS.QRV"});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out.substr(0, 28), "AUTOEXEC BAT B12 Boot disks\n");
  const Outcome gone = Qorvel({"list", "gone.QRV"});
  EXPECT_EQ(gone.status, 2);
  EXPECT_EQ(gone.err, "qorvel: gone.QRV: cannot open: no such file\n");
  const std::string tooLong = std::string(80, 'x') + ".QRV";
  const Outcome longPath = Qorvel({"list", tooLong});
  EXPECT_EQ(longPath.status, 2);
  EXPECT_EQ(longPath.err, "qorvel: " + tooLong + ": path longer than 79 characters\n");
}

TEST_F(QorvelTest, CheckTellsWhatOpenAndSaveWouldChange) {
  const Outcome r = Qorvel({"check", "BOOKS.QRV"});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out,
            "BOOKS.QRV:2: file-name field \"notes    txt\" is not one the file-name check lets through\n"
            "BOOKS.QRV:3: out of file-name order; saving sorts the lines\n"
            "BOOKS.QRV:5: same file-name field as line 1, dropped\n"
            "BOOKS.QRV:6: empty line, dropped\n"
            "BOOKS.QRV:7: map code \"Z77\" is not in the map file\n"
            "BOOKS.QRV:8: cut at 255 characters (it has 260)\n"
            "BOOKS.QRV:8: file-name field \"LLLLLLLLLLLL\" is not one the file-name check lets through\n"
            "BOOKS.QRV:8: map code \"LLL\" is not in the map file\n"
            "BOOKS.QRV:10: Ctrl-Z: it and the 7 bytes after it are dropped\n");
  EXPECT_EQ(r.err, "");

  dir.Write("CLEAN.QRV", "AUTOEXEC BAT B12\r\nREADME   TXT A01\r\n");
  dir.Write("CLEAN.MAP", kBooksMap);
  dir.Write("ENDS.QRV", "A            B12\rB            B12");
  dir.Write("ENDS.MAP", kBooksMap);
  const Outcome clean = Qorvel({"check", "CLEAN.QRV"});
  EXPECT_EQ(clean.status, 0);
  EXPECT_EQ(clean.out, "");
  const Outcome ends = Qorvel({"check", "CLEAN.QRV", "ENDS.QRV", "gone.QRV"});
  EXPECT_EQ(ends.status, 2);
  EXPECT_EQ(ends.out,
            "ENDS.QRV:1: ends without CR LF; saving ends it with CR LF\n"
            "ENDS.QRV:2: ends without CR LF; saving ends it with CR LF\n");
  EXPECT_EQ(ends.err, "qorvel: gone.QRV: cannot open: no such file\n");
}

TEST_F(QorvelTest, SortWritesWhatOpenAndSaveWouldAndKeepsTheOldFileOnFailure) {
  const Outcome toOther = Qorvel({"sort", "BOOKS.QRV", "-o", "OUT.QRV"});
  EXPECT_EQ(toOther.status, 0) << toOther.err;
  EXPECT_EQ(dir.Read("OUT.QRV"), kBooksSorted);
  EXPECT_EQ(dir.Read("BOOKS.QRV"), kBooks);

  ::chmod((dir / "BOOKS.QRV").c_str(), 0444);  // refused by the save, even for root
  const Outcome refused = Qorvel({"sort", "BOOKS.QRV"});
  EXPECT_EQ(refused.status, 2);
  EXPECT_EQ(refused.err, "qorvel: BOOKS.QRV: cannot be written: permission denied; nothing was changed\n");
  EXPECT_EQ(dir.Read("BOOKS.QRV"), kBooks);

  ::chmod((dir / "BOOKS.QRV").c_str(), 0644);
  const Outcome inPlace = Qorvel({"sort", "BOOKS.QRV"});
  EXPECT_EQ(inPlace.status, 0) << inPlace.err;
  EXPECT_EQ(dir.Read("BOOKS.QRV"), kBooksSorted);
  EXPECT_EQ(dir.Read("BOOKS.MAP"), kBooksMap);  // never written

  const Outcome gone = Qorvel({"sort", "gone.QRV"});
  EXPECT_EQ(gone.status, 2);
  EXPECT_FALSE(dir.Exists("gone.QRV"));
}

TEST_F(QorvelTest, AddMakesTheEntriesTheAddDialogWouldAndSkipsTheRest) {
  ::mkdir((dir / "disk").c_str(), 0755);
  ::mkdir((dir / "disk/inner").c_str(), 0755);
  for (const char* name : {"readme.txt", "AUTOEXEC.BAT", "NOEXT", "toolongname.txt", "two.dots.txt", "sp ace.txt",
                           ".hidden", "\xC3\x84PFEL.TXT", "inner/INNER.TXT"})
    dir.Write(std::string("disk/") + name, "x");
  ASSERT_EQ(::symlink(".", (dir / "disk/loop").c_str()), 0);  // -r must not go round it

  const Outcome made = Qorvel({"add", "NEW.QRV", "--map", "a1", "disk"});
  EXPECT_EQ(made.status, 0) << made.err;
  EXPECT_EQ(dir.Read("NEW.QRV"), "AUTOEXEC BAT A01\r\nNOEXT        A01\r\nREADME   TXT A01\r\n");
  const std::string skipped = "not a NAME[.EXT] file name (at most 8 and 3 of the allowed characters); skipped\n";
  EXPECT_EQ(made.err, "qorvel: disk/.hidden: " + skipped + "qorvel: 'disk/sp ace.txt': " + skipped +
                          "qorvel: disk/toolongname.txt: " + skipped + "qorvel: disk/two.dots.txt: " + skipped +
                          "qorvel: disk/\xC3\x84PFEL.TXT: " + skipped);

  const std::string before = dir.Read("NEW.QRV");
  const Outcome dry = Qorvel({"add", "-r", "--dry-run", "NEW.QRV", "--map", "b2", "disk"});
  EXPECT_EQ(dry.status, 0);
  EXPECT_EQ(dry.out, "INNER    TXT B02\n");
  EXPECT_NE(dry.err.find("qorvel: disk/AUTOEXEC.BAT: AUTOEXEC.BAT is already in the catalog as "
                         "\"AUTOEXEC BAT A01\"; skipped\n"),
            std::string::npos)
      << dry.err;
  EXPECT_EQ(dir.Read("NEW.QRV"), before);

  ::chmod((dir / "NEW.QRV").c_str(), 0444);
  const Outcome refused = Qorvel({"add", "-r", "NEW.QRV", "--map", "b2", "disk"});
  EXPECT_EQ(refused.status, 2);
  EXPECT_NE(refused.err.find("qorvel: NEW.QRV: cannot be written: permission denied; nothing was changed\n"),
            std::string::npos)
      << refused.err;
  EXPECT_EQ(dir.Read("NEW.QRV"), before);

  ::chmod((dir / "NEW.QRV").c_str(), 0644);
  const Outcome added = Qorvel({"add", "-r", "NEW.QRV", "--map", "b2", "disk"});
  EXPECT_EQ(added.status, 0) << added.err;
  EXPECT_EQ(dir.Read("NEW.QRV"), "AUTOEXEC BAT A01\r\nINNER    TXT B02\r\nNOEXT        A01\r\nREADME   TXT A01\r\n");

  const Outcome nothing = Qorvel({"add", "NEW.QRV", "--map", "b2", "disk/inner"});
  EXPECT_EQ(nothing.status, 1);
  EXPECT_EQ(dir.Read("NEW.QRV"), "AUTOEXEC BAT A01\r\nINNER    TXT B02\r\nNOEXT        A01\r\nREADME   TXT A01\r\n");

  const Outcome notDir = Qorvel({"add", "NEW.QRV", "--map", "b2", "gone"});
  EXPECT_EQ(notDir.status, 2);
  EXPECT_EQ(notDir.err, "qorvel: gone: not a directory\n");
}

TEST_F(QorvelTest, ExportGivesUtf8RecordsWithEveryFieldEscaped) {
  dir.Write("EXP.QRV", "README   TXT A01\r\nCONFIG   SYS \r\n");
  dir.Write("EXP.MAP", "A01 Tax \"papers\",\tcaf\xE9\r\n");
  const Outcome csv = Qorvel({"export", "--format", "csv", "EXP.QRV"});
  EXPECT_EQ(csv.status, 0) << csv.err;
  EXPECT_EQ(csv.out,
            "\"name\",\"extension\",\"map\",\"description\"\r\n"
            "\"CONFIG\",\"SYS\",\"\",\"\"\r\n"
            "\"README\",\"TXT\",\"A01\",\"Tax \"\"papers\"\",\tcaf\xC3\xA9\"\r\n");
  const Outcome json = Qorvel({"export", "--format=json", "EXP.QRV"});
  EXPECT_EQ(json.status, 0) << json.err;
  EXPECT_EQ(json.out,
            "[\n"
            "  {\"name\": \"CONFIG\", \"extension\": \"SYS\", \"map\": \"\", \"description\": \"\"},\n"
            "  {\"name\": \"README\", \"extension\": \"TXT\", \"map\": \"A01\", "
            "\"description\": \"Tax \\\"papers\\\",\\u0009caf\xC3\xA9\"}\n"
            "]\n");
  dir.Write("EMPTY.QRV", "");
  EXPECT_EQ(Qorvel({"export", "--format", "json", "EMPTY.QRV"}).out, "[]\n");
}

// A file with more entries than a catalog holds: searched as the window holds
// it, and never written back with lines lost.
TEST_F(QorvelTest, TooManyEntriesAreSaidAndNothingIsLost) {
  std::string big;
  for (int i = 0; i < 16381; ++i) big += "F" + std::to_string(100000 + i) + "      A01\r\n";
  dir.Write("BIG.QRV", big);
  const std::string limit = "more than 16380 entries";

  const Outcome found = Qorvel({"find", "F100000", "BIG.QRV"});
  EXPECT_EQ(found.status, 2);
  EXPECT_EQ(found.out, "BIG.QRV:F100000      A01 \n");
  EXPECT_NE(found.err.find(limit), std::string::npos) << found.err;
  EXPECT_EQ(Qorvel({"find", "F116380", "BIG.QRV"}).out, "");  // the one key the window does not keep

  const Outcome checked = Qorvel({"check", "BIG.QRV"});
  EXPECT_EQ(checked.status, 1);
  EXPECT_NE(checked.out.find("BIG.QRV:16381: past the limit of 16380 entries, dropped\n"), std::string::npos);

  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"sort", "BIG.QRV"}, std::vector<std::string>{"add", "BIG.QRV", "--map", "a", "sub"}}) {
    const Outcome r = Qorvel(args);
    EXPECT_EQ(r.status, 2) << args[0];
    EXPECT_NE(r.err.find(limit), std::string::npos) << r.err;
    EXPECT_EQ(dir.Read("BIG.QRV"), big) << args[0];
  }
}

}  // namespace
