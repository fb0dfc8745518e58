// qorvel end to end: the real binary on small catalogs, judged by its output,
// its errors, its exit status and the files it leaves.

#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <functional>
#include <memory>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "cli/buffered_files.h"
#include "cli/commands.h"
#include "cli/console.h"
#include "platform/file_service.h"
#include "platform/posix/directory_lister_posix.h"
#include "platform/posix/file_service_posix.h"
#include "tests/cli/run_qorvel.h"
#include "tests/faults/mounted_file_system.h"
#include "tests/support/forwarding_files.h"
#include "tests/support/temp_dir.h"

namespace {

using cli_testing::Outcome;
using testing_support::TempDir;

// Mixed case, a duplicate, an empty line, an unknown map code, a long line,
// a Ctrl-Z with bytes after it.
const std::string kBooks = std::string("README   TXT A01\r\n") + "notes    txt A01\r\n" + "NOTES    TXT B12\r\n" +
                           "AUTOEXEC BAT B12\r\n" + "README   TXT Q99\r\n" + "\r\n" + "NOTES    TAB Z77\r\n" +
                           std::string(260, 'L') + "\r\n" + "ZIP      ZIP A01\r\n" + "\x1A" + "garbage";
// Z77 and Q99 are left out on purpose of the fixture's effect: find prints such an entry with
// nothing after its code, and check reports Z77 as not in the map file. The two lines are also not
// in code order, so a lookup cannot lean on sorted input.
const std::string kBooksMap = "B12 Boot disks\r\nA01 Tax papers\r\n";
// What opening and saving the books catalog writes.
const std::string kBooksSorted = std::string("AUTOEXEC BAT B12\r\n") + std::string(255, 'L') + "\r\n" +
                                 "NOTES    TAB Z77\r\n" + "NOTES    TXT B12\r\n" + "README   TXT A01\r\n" +
                                 "ZIP      ZIP A01\r\n" + "notes    txt A01\r\n";

// Each test gets a fresh temporary directory holding the same small catalogs, and qorvel runs with
// that directory as its working directory. Relative names in arguments and in expected messages
// therefore refer to files under dir, and a test may overwrite or chmod them without touching
// another test.
class QorvelTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir.Write("BOOKS.QRV", kBooks);
    dir.Write("BOOKS.MAP", kBooksMap);
    dir.Write("notes.txt", "README   TXT A01\r\n");  // not a catalog by its name
    ::mkdir((dir / "sub").c_str(), 0755);
    // This catalog has its extension in lower case and no map file beside it. It is seen by a
    // recursive find or when sub is named, and its entry prints with an empty description, so the
    // expected line ends in a space.
    dir.Write("sub/MORE.qrv", "README   TXT C03\r\n");
  }
  Outcome Qorvel(const std::vector<std::string>& args) { return cli_testing::RunQorvel(args, dir.Path()); }

  TempDir dir;
};

TEST_F(QorvelTest, HelpVersionAndUsageErrors) {
  const Outcome help = Qorvel({"--help"});
  EXPECT_EQ(help.status, 0);
  // rfind with position 0 can match at the start of the string and nowhere else, so this is a
  // starts-with test; the rest of the help text may change freely.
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

  // Usage errors share one shape: exit status 2, nothing on standard output, and a hint that names
  // the sub-command's own help once the sub-command is known. With no command or an unknown one,
  // the hint falls back to the general help.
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
    // The status is 0 when something matched, 1 when nothing did, and 2 on an error. An error wins
    // over a match: with gone.QRV in the list, the match in BOOKS.QRV is still printed but the
    // status is 2.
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
    // The cases here have at least two arguments each, so args[1] exists and can label a failure.
    // A case with a bare sub-command would read past the end.
    EXPECT_EQ(r.status, c.status) << c.args[1];
    EXPECT_EQ(r.out, c.out) << c.args[1];
    EXPECT_EQ(r.err, c.err) << c.args[1];
  }
}

TEST_F(QorvelTest, ListShowsRowsAndRefusesWhatItCannotRead) {
  const Outcome r = Qorvel({"list", "BOOKS.QRV"});
  EXPECT_EQ(r.status, 0);
  // The first row is 16 characters of entry, a space, 10 of description and the newline, 28 in
  // all. AUTOEXEC is the fourth line of the file, so finding it first shows that list prints the
  // sorted catalog.
  EXPECT_EQ(r.out.substr(0, 28), "AUTOEXEC BAT B12 Boot disks\n");
  const Outcome gone = Qorvel({"list", "gone.QRV"});
  EXPECT_EQ(gone.status, 2);
  EXPECT_EQ(gone.err, "qorvel: gone.QRV: cannot open: no such file\n");
  // 80 characters and the four of .QRV make 84, over the limit of 79. The file does not exist
  // either, so the expected message also shows that the length is judged before the open.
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
  // The first line ends in a lone CR and the second in nothing at all. Both count as complete
  // lines, and both are reported, because saving would give each of them CR LF.
  dir.Write("ENDS.QRV", "A            B12\rB            B12");
  dir.Write("ENDS.MAP", kBooksMap);
  const Outcome clean = Qorvel({"check", "CLEAN.QRV"});
  EXPECT_EQ(clean.status, 0);
  EXPECT_EQ(clean.out, "");
  // The three catalogs would give three different results: no findings, findings, and a failed
  // open. The highest status, 2, is returned, and the findings for ENDS.QRV are printed all the
  // same.
  const Outcome ends = Qorvel({"check", "CLEAN.QRV", "ENDS.QRV", "gone.QRV"});
  EXPECT_EQ(ends.status, 2);
  EXPECT_EQ(ends.out,
            "ENDS.QRV:1: ends without CR LF; saving ends it with CR LF\n"
            "ENDS.QRV:2: ends without CR LF; saving ends it with CR LF\n");
  EXPECT_EQ(ends.err, "qorvel: gone.QRV: cannot open: no such file\n");
}

TEST_F(QorvelTest, SortWritesWhatOpenAndSaveWouldAndKeepsTheOldFileOnFailure) {
  // With -o the result goes to the other file and the source keeps its bytes, including the
  // duplicate, the empty line and the text after the Ctrl-Z. This has to run before the in-place
  // sort below, which replaces the source.
  const Outcome toOther = Qorvel({"sort", "BOOKS.QRV", "-o", "OUT.QRV"});
  EXPECT_EQ(toOther.status, 0) << toOther.err;
  EXPECT_EQ(dir.Read("OUT.QRV"), kBooksSorted);
  EXPECT_EQ(dir.Read("BOOKS.QRV"), kBooks);

  ::chmod((dir / "BOOKS.QRV").c_str(), 0444);  // refused by the save, even for root
  // A read-only file can still be read, so this failure comes from the writing step. The bytes are
  // compared afterwards because the message promises that nothing was changed.
  const Outcome refused = Qorvel({"sort", "BOOKS.QRV"});
  EXPECT_EQ(refused.status, 2);
  EXPECT_EQ(refused.err, "qorvel: BOOKS.QRV: cannot be written: permission denied; nothing was changed\n");
  EXPECT_EQ(dir.Read("BOOKS.QRV"), kBooks);

  ::chmod((dir / "BOOKS.QRV").c_str(), 0644);
  const Outcome inPlace = Qorvel({"sort", "BOOKS.QRV"});
  EXPECT_EQ(inPlace.status, 0) << inPlace.err;
  EXPECT_EQ(dir.Read("BOOKS.QRV"), kBooksSorted);
  EXPECT_EQ(dir.Read("BOOKS.MAP"), kBooksMap);  // never written

  // Sorting a missing catalog is an error and must not leave an empty file under that name.
  const Outcome gone = Qorvel({"sort", "gone.QRV"});
  EXPECT_EQ(gone.status, 2);
  EXPECT_FALSE(dir.Exists("gone.QRV"));
}

TEST_F(QorvelTest, AddMakesTheEntriesTheAddDialogWouldAndSkipsTheRest) {
  ::mkdir((dir / "disk").c_str(), 0755);
  ::mkdir((dir / "disk/inner").c_str(), 0755);
  // The first three names fit the 8 and 3 scheme and become entries. The next five, from
  // toolongname.txt to the one with a non-ASCII letter, each break it in another way and are
  // skipped with a message. INNER.TXT is valid but lies one level down, so it is reached with -r
  // only.
  for (const char* name : {"readme.txt", "AUTOEXEC.BAT", "NOEXT", "toolongname.txt", "two.dots.txt", "sp ace.txt",
                           ".hidden", "\xC3\x84PFEL.TXT", "inner/INNER.TXT"})
    dir.Write(std::string("disk/") + name, "x");
  ASSERT_EQ(::symlink(".", (dir / "disk/loop").c_str()), 0);  // -r must not go round it

  // NEW.QRV does not exist yet, and add creates it. The code a1 is stored as A01, names are stored
  // in upper case, and inner is not entered because -r is missing. Skipped names do not spoil the
  // status, which stays 0.
  const Outcome made = Qorvel({"add", "NEW.QRV", "--map", "a1", "disk"});
  EXPECT_EQ(made.status, 0) << made.err;
  EXPECT_EQ(dir.Read("NEW.QRV"), "AUTOEXEC BAT A01\r\nNOEXT        A01\r\nREADME   TXT A01\r\n");
  const std::string skipped = "not a NAME[.EXT] file name (at most 8 and 3 of the allowed characters); skipped\n";
  // The messages come in byte order of the names: the dot first, then the letters, and last the
  // name starting with byte C3. The path with a space in it is shown in quotes, the others are
  // not.
  EXPECT_EQ(made.err, "qorvel: disk/.hidden: " + skipped + "qorvel: 'disk/sp ace.txt': " + skipped +
                          "qorvel: disk/toolongname.txt: " + skipped + "qorvel: disk/two.dots.txt: " + skipped +
                          "qorvel: disk/\xC3\x84PFEL.TXT: " + skipped);

  const std::string before = dir.Read("NEW.QRV");
  // A dry run prints the entries it would add on standard output and leaves the catalog alone.
  // Just INNER is new; AUTOEXEC.BAT is already there with A01, and the new code b2 does not
  // replace that.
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
  // The same command as the refused one, now with write permission. The three old entries keep
  // A01, and INNER is inserted at its sorted place rather than appended.
  const Outcome added = Qorvel({"add", "-r", "NEW.QRV", "--map", "b2", "disk"});
  EXPECT_EQ(added.status, 0) << added.err;
  EXPECT_EQ(dir.Read("NEW.QRV"), "AUTOEXEC BAT A01\r\nINNER    TXT B02\r\nNOEXT        A01\r\nREADME   TXT A01\r\n");

  // INNER.TXT is in the catalog by now, so there is nothing to add. That gives status 1, apart
  // from the 2 of a real failure such as the missing directory below.
  const Outcome nothing = Qorvel({"add", "NEW.QRV", "--map", "b2", "disk/inner"});
  EXPECT_EQ(nothing.status, 1);
  EXPECT_EQ(dir.Read("NEW.QRV"), "AUTOEXEC BAT A01\r\nINNER    TXT B02\r\nNOEXT        A01\r\nREADME   TXT A01\r\n");

  const Outcome notDir = Qorvel({"add", "NEW.QRV", "--map", "b2", "gone"});
  EXPECT_EQ(notDir.status, 2);
  EXPECT_EQ(notDir.err, "qorvel: gone: not a directory\n");
}

TEST_F(QorvelTest, ExportGivesUtf8RecordsWithEveryFieldEscaped) {
  // CONFIG has no map code, so its map and description must come out as empty fields instead of
  // being left out. It also stands second in the file but first in the export, which follows the
  // sorted order.
  dir.Write("EXP.QRV", "README   TXT A01\r\nCONFIG   SYS \r\n");
  // The description holds what each format has to treat specially: quotes, a comma, a tab and the
  // single byte E9, which must come out as the UTF-8 pair C3 A9.
  dir.Write("EXP.MAP", "A01 Tax \"papers\",\tcaf\xE9\r\n");
  const Outcome csv = Qorvel({"export", "--format", "csv", "EXP.QRV"});
  EXPECT_EQ(csv.status, 0) << csv.err;
  // CSV puts every field in quotes, doubles the quotes inside a field, leaves the tab as it is and
  // ends records with CR LF.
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
  // An empty catalog is still a valid JSON document, an empty array on one line, and not empty
  // output.
  dir.Write("EMPTY.QRV", "");
  EXPECT_EQ(Qorvel({"export", "--format", "json", "EMPTY.QRV"}).out, "[]\n");
}

// Searched side by side, catalogs give what one thread gives, in the same
// order, messages included: catalogs that match (with and without a map
// file), that do not, that need the store (too many entries), that end at a
// Ctrl-Z before the name, with CR-only lines, that are missing, or too large
// for the one pass.
TEST_F(QorvelTest, FindGivesTheSameWithAnyNumberOfThreads) {
  ::mkdir((dir / "many").c_str(), 0755);
  std::vector<std::string> args = {"find", "readme"};
  std::string expected;
  std::string big;
  // 16381 distinct names, one more than a catalog holds. Starting at 100000 keeps all numbers at
  // six digits, so each name has seven characters and six spaces bring the map code to its column.
  for (int i = 0; i < 16381; ++i) big += "F" + std::to_string(100000 + i) + "      A01\r\n";
  for (int n = 0; n < 400; ++n) {  // more than the threads run ahead
    char name[32];
    std::snprintf(name, sizeof name, "many/C%03d.QRV", n);
    std::string content = "AUTOEXEC BAT B12\r\n";
    // The remainder picks the kind of catalog, so the kinds alternate along the argument list and
    // neighbouring threads meet different work. Remainders 4, 5 and 6 hold no README and must
    // print nothing.
    switch (n % 7) {
      case 0: content += "README   TXT A01\r\n"; break;
      case 1: content += "README   TXT B12\rNOTES    TXT A01\r"; break;  // CR-only lines
      case 2: content += "\x1AREADME   TXT A01\r\n"; break;              // after the Ctrl-Z
      case 3: content = big + "README   TXT A01\r\n"; break;             // the store decides
      case 4:
        if (n == 4) content += std::string(17u << 20, 'L');  // past the one pass
        break;
      default: break;
    }
    dir.Write(name, content);
    // The first nine characters of the name are the path without its extension, many/C000 for
    // example. Even numbers get a map file, odd ones do not, so C000 shows Tax papers and C001 an
    // empty description.
    if (n % 2 == 0) dir.Write(std::string(name, 9) + ".MAP", kBooksMap);
    args.push_back(name);
    // The missing file stands in the middle of the list, between C075 and C076, so its message has
    // to take its place among the results around it.
    if (n == 75) args.push_back("many/GONE.QRV");
  }
  // The single-threaded run is checked against known text first. The comparisons below prove only
  // that runs agree, and they would also pass if all of them were wrong in the same way.
  const Outcome one = Qorvel([&] {
    std::vector<std::string> a = args;
    a.insert(a.begin() + 1, "-j1");
    return a;
  }());
  EXPECT_EQ(one.status, 2);
  EXPECT_NE(one.out.find("many/C000.QRV:README   TXT A01 Tax papers\nmany/C001.QRV:README   TXT B12 \n"),
            std::string::npos)
      << one.out;
  EXPECT_EQ(one.out.find("many/C002.QRV"), std::string::npos);
  EXPECT_NE(one.err.find("qorvel: many/C003.QRV: more than 16380 entries"), std::string::npos) << one.err;
  EXPECT_NE(one.err.find("qorvel: many/GONE.QRV: no such file or directory"), std::string::npos) << one.err;
  // Files only (the threads keep what they started on), with a path that is
  // none (they start over), a directory.
  std::vector<std::string> files = args;
  // The name was pushed when n was 75, so find cannot return end() here; erasing end() would be
  // undefined.
  files.erase(std::find(files.begin(), files.end(), "many/GONE.QRV"));
  for (const std::vector<std::string>& given : {args, files, std::vector<std::string>{"find", "readme", "many"}}) {
    std::vector<std::string> single = given;
    single.insert(single.begin() + 1, "-j1");
    const Outcome alone = Qorvel(single);
    // Without this, two runs that both printed nothing would count as equal.
    EXPECT_NE(alone.out, "");
    // The empty string means that no option is inserted, so the default number of threads is
    // compared as well. The sizes printed on failure, 403, 402 and 3, tell which argument list was
    // in use.
    for (const char* jobs : {"-j2", "-j7", "-j256", "--jobs=3", ""}) {
      std::vector<std::string> a = given;
      if (*jobs != '\0') a.insert(a.begin() + 1, jobs);
      const Outcome r = Qorvel(a);
      EXPECT_EQ(r.status, alone.status) << jobs << " " << given.size();
      EXPECT_EQ(r.out, alone.out) << jobs << " " << given.size();
      EXPECT_EQ(r.err, alone.err) << jobs << " " << given.size();
    }
  }
  // 0 and 257 lie just outside the allowed range. 2x must not be read as 2, and the empty string
  // is passed as a real, empty argument after -j.
  for (const char* jobs : {"0", "257", "2x", "", "-1"}) {
    const Outcome r = Qorvel({"find", "-j", jobs, "readme"});
    EXPECT_EQ(r.status, 2) << jobs;
    EXPECT_EQ(r.err, std::string("qorvel: -j takes a number of threads from 1 to 256, not '") + jobs +
                         "'\nTry 'qorvel find --help'.\n");
    EXPECT_EQ(r.out, "");
  }
}

// A file with more entries than a catalog holds: searched as the window holds
// it, and never written back with lines lost.
TEST_F(QorvelTest, TooManyEntriesAreSaidAndNothingIsLost) {
  std::string big;
  for (int i = 0; i < 16381; ++i) big += "F" + std::to_string(100000 + i) + "      A01\r\n";
  dir.Write("BIG.QRV", big);
  const std::string limit = "more than 16380 entries";

  // The search still answers from the 16380 entries it holds, but the status is 2, since a name
  // beyond the limit could have been missed.
  const Outcome found = Qorvel({"find", "F100000", "BIG.QRV"});
  EXPECT_EQ(found.status, 2);
  EXPECT_EQ(found.out, "BIG.QRV:F100000      A01 \n");
  EXPECT_NE(found.err.find(limit), std::string::npos) << found.err;
  EXPECT_EQ(Qorvel({"find", "F116380", "BIG.QRV"}).out, "");  // the one key the window does not keep

  const Outcome checked = Qorvel({"check", "BIG.QRV"});
  EXPECT_EQ(checked.status, 1);
  EXPECT_NE(checked.out.find("BIG.QRV:16381: past the limit of 16380 entries, dropped\n"), std::string::npos);

  // Both commands would write the catalog back from the 16380 entries in memory and lose one line.
  // They have to refuse, and the file must keep its exact bytes.
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"sort", "BIG.QRV"}, std::vector<std::string>{"add", "BIG.QRV", "--map", "a", "sub"}}) {
    const Outcome r = Qorvel(args);
    EXPECT_EQ(r.status, 2) << args[0];
    EXPECT_NE(r.err.find(limit), std::string::npos) << r.err;
    EXPECT_EQ(dir.Read("BIG.QRV"), big) << args[0];
  }
}

// No sub-command reads more than 256 MB of a file: one that never ends
// (/proc/self/pagemap reads as some hundred GB) ends in the size message, and
// sort holds no more than that in memory. A sparse file of exactly 256 MB is
// still read; one byte more is not.
TEST_F(QorvelTest, NoCommandReadsMoreThan256MB) {
  const std::string size = "more than 256 MB: too large for a catalog\n";
  // The wording differs by command: sort also says that nothing was written, check has its own
  // text, and the commands that load a catalog share the message in size.
  struct Case {
    std::vector<std::string> args;
    std::string err;
  } cases[] = {
      {{"sort", "-o", "OUT.QRV", "/proc/self/pagemap"},
       "qorvel: /proc/self/pagemap: too large to hold; nothing was written\n"},
      {{"check", "/proc/self/pagemap"}, "qorvel: /proc/self/pagemap: too large to check\n"},
      {{"list", "/proc/self/pagemap"}, "qorvel: /proc/self/pagemap: " + size},
      {{"find", "X", "/proc/self/pagemap"}, "qorvel: /proc/self/pagemap: " + size},
      {{"find", "--map", "A01", "/proc/self/pagemap"}, "qorvel: /proc/self/pagemap: " + size},
      {{"maps", "/proc/self/pagemap"}, "qorvel: /proc/self/pagemap: " + size},
      {{"dupes", "/proc/self/pagemap"}, "qorvel: /proc/self/pagemap: " + size},
      {{"export", "--format", "csv", "/proc/self/pagemap"}, "qorvel: /proc/self/pagemap: " + size},
  };
  for (const Case& c : cases) {
    const Outcome r = Qorvel(c.args);
    EXPECT_EQ(r.status, 2) << c.args[0];
    EXPECT_EQ(r.err, c.err) << c.args[0];
    EXPECT_EQ(r.out, "") << c.args[0];
  }
  EXPECT_FALSE(dir.Exists("OUT.QRV"));
  // The largest of the children so far: every one of them stayed below. The
  // address sanitizer's shadow and quarantine hold freed memory on purpose,
  // so the bound means nothing in such a build.
#if !defined(__SANITIZE_ADDRESS__)
  struct rusage used {};
  // RUSAGE_CHILDREN gives the peak of the largest child that was waited for, not a sum, and Linux
  // counts it in kB. The bound is 300 MB, which leaves 44 MB above the 256 MB of data. It is taken
  // before the loop below, so the runs on HUGE.QRV are not part of it.
  ASSERT_EQ(::getrusage(RUSAGE_CHILDREN, &used), 0);
  EXPECT_LT(used.ru_maxrss, 300L * 1024) << "kB";
#endif

  for (const long long bytes : {256LL << 20, (256LL << 20) + 1}) {
    // O_TRUNC empties the file between the two passes, and ftruncate then sets the exact size:
    // 268435456 bytes first, 268435457 second.
    const int fd = ::open((dir / "HUGE.QRV").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::ftruncate(fd, bytes), 0);  // zeros without the disk: one long line
    ::close(fd);
    const bool fits = bytes == (256LL << 20);
    const Outcome listed = Qorvel({"list", "HUGE.QRV"});
    EXPECT_EQ(listed.status, fits ? 0 : 2) << bytes << listed.err;
    EXPECT_EQ(listed.err, fits ? "" : "qorvel: HUGE.QRV: " + size) << bytes;
    const Outcome sorted = Qorvel({"sort", "-o", "OUT.QRV", "HUGE.QRV"});
    EXPECT_EQ(sorted.status, fits ? 0 : 2) << bytes << sorted.err;
    // OUT.QRV is removed at the end of each pass. Otherwise the copy from the pass that fits would
    // still be there when the larger file is refused, and this check would fail.
    EXPECT_EQ(dir.Exists("OUT.QRV"), fits) << bytes;
    ::unlink((dir / "OUT.QRV").c_str());
  }
  ::unlink((dir / "HUGE.QRV").c_str());
}

// A FIFO or a device is named as what it is; a FIFO is never opened (that
// would wait for a writer).
TEST_F(QorvelTest, AFifoOrADeviceIsSaidToBeOne) {
  ASSERT_EQ(::mkfifo((dir / "PIPE.QRV").c_str(), 0644), 0);
  const std::string fifo = "cannot open: a FIFO (named pipe), not a file\n";
  const std::string device = "cannot open: a device, not a file\n";
  // Each argument list ends with the path that is refused. For sort and import that is the source,
  // so OUT.QRV must not exist afterwards.
  struct Case {
    std::vector<std::string> args;
    std::string err;
  } cases[] = {
      {{"list", "PIPE.QRV"}, "qorvel: PIPE.QRV: " + fifo},
      {{"sort", "-o", "OUT.QRV", "PIPE.QRV"}, "qorvel: PIPE.QRV: " + fifo},
      {{"check", "PIPE.QRV"}, "qorvel: PIPE.QRV: " + fifo},
      {{"list", "/dev/null"}, "qorvel: /dev/null: " + device},
      {{"sort", "-o", "OUT.QRV", "/dev/zero"}, "qorvel: /dev/zero: " + device},
      {{"import", "--format", "csv", "OUT.QRV", "/dev/zero"}, "qorvel: /dev/zero: " + device},
  };
  for (const Case& c : cases) {
    const Outcome r = Qorvel(c.args);
    EXPECT_EQ(r.status, 2) << c.args[0] << " " << c.args.back();
    EXPECT_EQ(r.err, c.err) << c.args[0] << " " << c.args.back();
  }
  EXPECT_FALSE(dir.Exists("OUT.QRV"));
}

// add -r over the directory the catalog is in does not make an entry of the
// catalog itself (nor sync), however the catalog is named.
TEST_F(QorvelTest, AddAndSyncLeaveOutTheCatalogTheyWrite) {
  ::mkdir((dir / "d").c_str(), 0755);
  dir.Write("d/A.TXT", "x");
  // CAT.QRV is itself a valid 8 and 3 name, so a catalog that was not left out would show up as an
  // entry of its own.
  dir.Write("d/CAT.QRV", "");
  ASSERT_EQ(::symlink("d/CAT.QRV", (dir / "VIA.QRV").c_str()), 0);
  const Outcome added = Qorvel({"add", "-r", "--map", "A1", "d/CAT.QRV", "d"});
  EXPECT_EQ(added.status, 0) << added.err;
  EXPECT_EQ(dir.Read("d/CAT.QRV"), "A        TXT A01\r\n");
  // The catalog is now named through a symbolic link and the walk starts one directory higher.
  // Neither CAT.QRV nor the link VIA.QRV becomes an entry, A.TXT keeps A01, and the new entries
  // land in the file the link points to.
  const Outcome again = Qorvel({"add", "-r", "--map", "B2", "VIA.QRV", "."});
  EXPECT_EQ(dir.Read("d/CAT.QRV"),
            "A        TXT A01\r\nBOOKS    MAP B02\r\nBOOKS    QRV B02\r\nMORE     QRV B02\r\n"
            "NOTES    TXT B02\r\n")
      << again.err;
  // The catalog is emptied so that sync starts from nothing, and the result cannot come from the
  // add runs before it.
  dir.Write("d/CAT.QRV", "");
  const Outcome synced = Qorvel({"sync", "--map", "A1", "d/CAT.QRV", "d"});
  EXPECT_EQ(dir.Read("d/CAT.QRV"), "A        TXT A01\r\n") << synced.err;
}

// A full disk is said as such, and a new -o file that could not be written is
// not said to be "as it was": there is none.
TEST(QorvelOnAFullDisk, SaysDiskFullAndWhatIsLeft) {
  // Mounting may not be possible where the tests run; the test is then skipped with the reason
  // instead of failing.
  testing_support::MountedFileSystem fs = testing_support::MountedFileSystem::Tmpfs("size=64k");
  if (!fs.Ready()) GTEST_SKIP() << fs.Why();
  // The sources live outside the small file system, so reading them still works once it is full
  // and just the writes can fail.
  TempDir work;
  work.Write("BOOKS.QRV", kBooks);
  ::mkdir((work / "many").c_str(), 0755);
  for (int i = 0; i < 200; ++i) work.Write("many/F" + std::to_string(i) + ".TXT", "x");
  {
    // The inner scope closes the file before the disk is filled. The text sits in the stream's
    // buffer until fclose, and a later flush would find no room.
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> old(std::fopen((fs / "T.QRV").c_str(), "wb"), &std::fclose);
    std::fputs("OLD      TXT A01\r\n", old.get());
  }
  // Full, to the last block.
  const int fill = ::open((fs / "filler").c_str(), O_WRONLY | O_CREAT, 0644);
  ASSERT_GE(fill, 0);
  const std::string block(4096, 'F');
  // A write may be cut short when little room is left, so the loop goes on until a write stores
  // nothing at all.
  while (::write(fill, block.data(), block.size()) > 0) {
  }
  ::close(fill);
  const Outcome sorted = cli_testing::RunQorvel({"sort", "-o", fs / "NEW.QRV", "BOOKS.QRV"}, work.Path());
  EXPECT_EQ(sorted.status, 2);
  EXPECT_EQ(sorted.err, "qorvel: " + fs / "NEW.QRV" + ": disk full; nothing was written\n");
  const Outcome added = cli_testing::RunQorvel({"add", "--map", "A1", fs / "T.QRV", "many"}, work.Path());
  EXPECT_EQ(added.status, 2);
  EXPECT_EQ(added.err, "qorvel: " + fs / "T.QRV" + ": disk full; the file on disk is as it was\n");
  const Outcome imported =
      cli_testing::RunQorvel({"import", "--format", "csv", fs / "I.QRV", "/dev/null"}, work.Path());
  // The failed add must leave the old catalog whole, neither emptied nor half written.
  EXPECT_EQ(cli_testing::Slurp(fs / "T.QRV"), "OLD      TXT A01\r\n");
  struct stat st {};
  // NEW.QRV did not exist before, so a failed sort must not leave an empty or partial file behind.
  EXPECT_NE(::stat((fs / "NEW.QRV").c_str(), &st), 0);
}

// Another program changes the catalog between qorvel's read and its write:
// the write is refused and the other program's change stays.
class BetweenReadAndWrite final : public testing_support::ForwardingFiles {
 public:
  // The real service is held by reference in the base class, so it must outlive this object.
  BetweenReadAndWrite(platform::FileService& real, std::function<void()> act)
      : ForwardingFiles(real), act_(std::move(act)) {}
  // CreateReplacing is the point where the catalog has been read and its replacement is about to
  // begin. Running act_ before forwarding puts the foreign change exactly into that gap, without
  // threads or timing.
  std::unique_ptr<platform::OutputFile> CreateReplacing(const std::string& p, platform::FileError* e) override {
    act_();
    return real_.CreateReplacing(p, e);
  }

 private:
  std::function<void()> act_;
};

// These runs call cli::RunQorvel inside the test process instead of starting the binary, because
// the file service has to be swapped for one that interferes. What the process shares, the service
// and the working directory, is therefore set and put back in each pass.
TEST_F(QorvelTest, ACatalogChangedSinceItWasReadIsNotOverwritten) {
  ::mkdir((dir / "disk").c_str(), 0755);
  // Gives add and sync a new entry, so that they have something to write and reach the hook.
  dir.Write("disk/NEWFILE.TXT", "x");
  const std::string other = "OTHER    TXT A01\r\n";
  for (const std::vector<std::string>& args : {std::vector<std::string>{"add", "--map", "A1", "BOOKS.QRV", "disk"},
                                               std::vector<std::string>{"sync", "--map", "A1", "BOOKS.QRV", "disk"},
                                               std::vector<std::string>{"sort", "BOOKS.QRV"}}) {
    // The previous pass left the other program's line in the file, so each command starts again
    // from the same bytes.
    dir.Write("BOOKS.QRV", kBooks);
    platform::posix::PosixFileService posix;
    BetweenReadAndWrite meanwhile(posix, [&] {
      // The stream is closed when the lambda returns, so the added line has left its buffer before
      // the write goes on.
      std::unique_ptr<std::FILE, int (*)(std::FILE*)> f(std::fopen((dir / "BOOKS.QRV").c_str(), "ab"), &std::fclose);
      std::fputs(other.c_str(), f.get());
    });
    cli::BufferedFiles files(meanwhile);
    // The installed service is a local of this pass. The previous one must be put back before the
    // pass ends, or the global pointer would refer to a destroyed object.
    platform::FileService* before = platform::SetFileService(&files);
    platform::posix::PosixDirectoryLister directories;
    char* errText = nullptr;
    std::size_t errSize = 0;
    // open_memstream sets errText and errSize on a flush or close, so they are read after fclose
    // below. The buffer comes from malloc and is freed by hand once it has been copied.
    std::FILE* err = ::open_memstream(&errText, &errSize);
    std::FILE* out = std::tmpfile();
    cli::Console console;
    console.Directories = &directories;
    console.Err = err;
    console.Out = out;
    const std::string cwd = std::filesystem::current_path().string();
    std::filesystem::current_path(dir.Path());
    std::vector<std::string> argv = {"qorvel"};
    argv.insert(argv.end(), args.begin(), args.end());
    std::vector<char*> pointers;
    // The pointers are taken when argv is complete; adding a string later could move the others
    // and leave these dangling. The closing null follows the usual argv form and is not counted in
    // the size passed on.
    for (std::string& a : argv) pointers.push_back(a.data());
    pointers.push_back(nullptr);
    const int status = cli::RunQorvel(static_cast<int>(argv.size()), pointers.data(), console);
    std::filesystem::current_path(cwd);
    std::fclose(err);
    std::fclose(out);
    const std::string said(errText, errSize);
    std::free(errText);
    platform::SetFileService(before);

    EXPECT_EQ(status, 2) << args[0];
    EXPECT_EQ(said, "qorvel: BOOKS.QRV: changed on disk since it was read; nothing was written\n") << args[0];
    // The hook appends its line on each call, so this exact content also shows that it ran once:
    // no run would leave the line out, and two would add it twice.
    EXPECT_EQ(dir.Read("BOOKS.QRV"), kBooks + other) << args[0];
  }
}

}  // namespace
