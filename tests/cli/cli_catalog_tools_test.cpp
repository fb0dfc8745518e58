// qorvel's tools over many catalogs, through the real binary: sync a map with
// its disk, duplicates across catalogs, import of what export wrote, the map
// overview and DOS wildcards. Judged by stdout, stderr, the exit status and
// the files written.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "tests/cli/run_qorvel.h"
#include "tests/support/temp_dir.h"

namespace {

using cli_testing::Outcome;
using testing_support::TempDir;

// Runs the real binary inside a fresh temporary directory and compares its output, exit status and
// files with exact text. SetUp lays out a catalog C.QRV, its map file C.MAP and a small disk
// directory. The tests pass names relative to that directory and mostly add or rewrite catalogs of
// their own. gtest builds a new fixture object for each test, so a catalog that one test changes
// is not seen by the next. The exit statuses expected are 0 for done, 1 for a dry run with changes
// or a search that found nothing, and 2 for an error.
class CatalogToolsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Fixed columns: eight for the name, a blank, three for the extension, a blank, then the code.
    // Against the disk below, KEEP stays on A01, GONE has no file, and OTHER has a file but
    // belongs to B12.
    dir.Write("C.QRV", "AUTOEXEC BAT B12\r\nGONE     TXT A01\r\nKEEP     TXT A01\r\nOTHER    DOC B12\r\n");
    dir.Write("C.MAP", "A01 Tax papers\r\nB12 Boot disks\r\nC03 Spare box\r\n");
    ::mkdir((dir / "disk").c_str(), 0755);
    ::mkdir((dir / "disk/inner").c_str(), 0755);
    // The lower-case names must match upper-case entries. The blank in "sp ace.txt" cannot stand
    // in an entry, and DEEP.TXT is met only when the subdirectories are walked.
    for (const char* f : {"keep.txt", "new.txt", "other.doc", "sp ace.txt", "inner/DEEP.TXT"})
      dir.Write(std::string("disk/") + f, "x");
  }
  Outcome Qorvel(const std::vector<std::string>& args) { return cli_testing::RunQorvel(args, dir.Path()); }

  TempDir dir;
};

// The whole of stderr for the dry run. A skipped file is reported and counted, but does not by
// itself make the run fail.
const char kSkipped[] =
    "qorvel: 'disk/sp ace.txt': not a NAME[.EXT] file name (at most 8 and 3 of the allowed "
    "characters); skipped\n";

TEST_F(CatalogToolsTest, SyncMakesOneMapMatchItsDisk) {
  const std::string before = dir.Read("C.QRV");
  // A dry run tells each change and writes nothing; 1 says something would change.
  const Outcome dry = Qorvel({"sync", "--dry-run", "--map", "a1", "C.QRV", "disk"});
  EXPECT_EQ(dry.status, 1);
  // The typed a1 is read as A01. Without -r the file in inner is not seen, so only NEW is added;
  // the skipped one is "sp ace.txt".
  EXPECT_EQ(dry.out,
            "OTHER.DOC: on map B12\n"
            "- GONE     TXT A01\n"
            "+ NEW      TXT A01\n"
            "+1 added, -1 removed, 1 kept, 1 on other maps, 1 skipped\n");
  EXPECT_EQ(dry.err, kSkipped);
  EXPECT_EQ(dir.Read("C.QRV"), before);

  // Saved: the other map's entries as they were.
  const Outcome saved = Qorvel({"sync", "-r", "--map", "A01", "C.QRV", "disk"});
  EXPECT_EQ(saved.status, 0) << saved.err;
  // -r also finds inner/DEEP.TXT, so two are added where the dry run had one. The + and - lines
  // are gone: a plain save prints only the clash and the totals.
  EXPECT_EQ(saved.out, "OTHER.DOC: on map B12\n+2 added, -1 removed, 1 kept, 1 on other maps, 1 skipped\n");
  EXPECT_EQ(dir.Read("C.QRV"),
            "AUTOEXEC BAT B12\r\nDEEP     TXT A01\r\nKEEP     TXT A01\r\nNEW      TXT A01\r\n"
            "OTHER    DOC B12\r\n");

  // In sync now: nothing written, 0 also for a dry run; --move takes the name over.
  EXPECT_EQ(Qorvel({"sync", "-rn", "--map", "A01", "C.QRV", "disk"}).status, 0);  // a name on another map is no change
  const Outcome moved = Qorvel({"sync", "-rv", "--move", "--map", "A01", "C.QRV", "disk"});
  EXPECT_EQ(moved.status, 0);
  // A move counts as added, since A01 gains the entry, and not as removed. The three kept are
  // DEEP, KEEP and NEW.
  EXPECT_EQ(moved.out, "> OTHER    DOC A01 (from B12)\n+1 added, -0 removed, 3 kept, 0 on other maps, 1 skipped\n");
  EXPECT_EQ(dir.Read("C.QRV"),
            "AUTOEXEC BAT B12\r\nDEEP     TXT A01\r\nKEEP     TXT A01\r\nNEW      TXT A01\r\n"
            "OTHER    DOC A01\r\n");
  const Outcome same = Qorvel({"sync", "-rn", "--map", "A01", "C.QRV", "disk"});
  EXPECT_EQ(same.status, 0);
  EXPECT_EQ(same.out, "+0 added, -0 removed, 4 kept, 0 on other maps, 1 skipped\n");

  // A new catalog is made; a missing directory changes nothing.
  EXPECT_EQ(Qorvel({"sync", "--map", "b2", "NEW.QRV", "disk/inner"}).status, 0);
  // The short code b2 is stored in its full form, B02.
  EXPECT_EQ(dir.Read("NEW.QRV"), "DEEP     TXT B02\r\n");
  const Outcome missing = Qorvel({"sync", "--map", "A01", "C.QRV", "nodisk"});
  // A missing directory has to be an error: taken for an empty disk, it would remove every entry
  // of the map.
  EXPECT_EQ(missing.status, 2);
  EXPECT_EQ(missing.err, "qorvel: nodisk: not a directory\n");
}

TEST_F(CatalogToolsTest, SyncKeepsTheOldFileWhenTheSaveFails) {
  // A directory the writer may not write in: as root the writer runs as
  // nobody, who may read the catalog but not replace it.
  ::mkdir((dir / "ro").c_str(), 0755);
  dir.Write("ro/C.QRV", "GONE     TXT A01\r\n");
  ::chmod((dir / "ro/C.QRV").c_str(), 0644);
  ::chmod((dir / "ro").c_str(), 0555);
  ::chmod(dir.Path().c_str(), 0755);
  // The privileges are dropped in a child, because the test process could not take root back after
  // setuid.
  const pid_t pid = fork();
  if (pid == 0) {
    // The group goes first, since setgid would be refused once the user is no longer root. Status
    // 3 keeps a failed setup apart from the 2 expected of qorvel, and _exit leaves the parent's
    // copied buffers and exit handlers alone.
    if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) _exit(3);
    if (chdir(dir.Path().c_str()) != 0) _exit(3);
    cli_testing::ExecQorvel({"sync", "--map", "A01", "ro/C.QRV", "disk"});
  }
  int status = 0;
  waitpid(pid, &status, 0);
  ::chmod((dir / "ro").c_str(), 0755);
  // The directory is made writable again before this line, because a failing ASSERT leaves the
  // function at once and the clean-up could then not delete what is in it. WEXITSTATUS means
  // something only after a normal exit.
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 2);
  // GONE has no file on the disk, so a save that got through would have dropped this line.
  EXPECT_EQ(dir.Read("ro/C.QRV"), "GONE     TXT A01\r\n");
}

TEST_F(CatalogToolsTest, DupesGroupsANameHeldByMoreThanOneCatalog) {
  // KEEP is here on another map than in C.QRV, OTHER on the same one, and NEW is in no other
  // catalog. There is no D.MAP, so the expected lines for D.QRV end in a blank after the code.
  dir.Write("D.QRV", "KEEP     TXT C03\r\nNEW      TXT A01\r\nOTHER    DOC B12\r\n");
  ::mkdir((dir / "sub").c_str(), 0755);
  dir.Write("sub/E.QRV", "KEEP     TXT A01\r\n");
  const Outcome byName = Qorvel({"dupes", "C.QRV", "D.QRV", "C.QRV"});  // a catalog named twice is one
  EXPECT_EQ(byName.status, 0) << byName.err;
  EXPECT_EQ(byName.out,
            "KEEP.TXT\n  C.QRV: A01 Tax papers\n  D.QRV: C03 \n"
            "OTHER.DOC\n  C.QRV: B12 Boot disks\n  D.QRV: B12 \n");
  // With no path given, -r searches from the working directory. With --map the code must agree
  // too: KEEP on C03 in D.QRV drops out, while KEEP on A01 in sub/E.QRV joins C.QRV.
  const Outcome byMap = Qorvel({"dupes", "-r", "--map"});
  EXPECT_EQ(byMap.status, 0);
  EXPECT_EQ(byMap.out,
            "KEEP.TXT\n  C.QRV: A01 Tax papers\n  sub/E.QRV: A01 \nOTHER.DOC\n  C.QRV: B12 Boot disks\n"
            "  D.QRV: B12 \n");
  // A directory given as an argument is searched for its catalogs, here without -r.
  const Outcome none = Qorvel({"dupes", "--map", "C.QRV", "sub"});
  EXPECT_EQ(none.status, 0);  // KEEP.TXT on A01 in both
  EXPECT_EQ(Qorvel({"dupes", "C.QRV"}).status, 1);
  EXPECT_EQ(Qorvel({"dupes", "C.QRV"}).out, "");
}

// Many catalogs, names of every first byte the reader allows and many held
// twice or more, with catalogs that cannot be read among them: the groups in
// name order (with --map by code next), the catalogs in the order given, the
// messages in that order too, whichever thread read what.
TEST_F(CatalogToolsTest, DupesOfManyCatalogsComeInOrder) {
  const std::string firsts = "!#$%&'()-0123456789@ABCDEFGHIJKLMNOPQRSTUVWXYZ^_`{}~";
  const std::string rests = "AB_";
  const std::vector<std::string> codes = {"A01", "B12", "C03"};
  std::uint32_t seed = 7;
  // A fixed seed gives the same catalogs on every run, so a failure can be repeated. The unsigned
  // product wraps by definition, and the shift drops the low bits, which are the least random in
  // such a generator. The argument must not be 0.
  auto next = [&](std::size_t below) {
    seed = seed * 1103515245u + 12345u;
    return static_cast<std::size_t>(seed >> 8) % below;
  };
  using Field = std::string;  // the 12 bytes of the name field
  // The ordered maps supply the expected order by themselves: names by their bytes, then catalogs
  // by their index, which is the order of the arguments.
  std::map<Field, std::map<std::size_t, std::string>> byName;              // catalog -> code
  std::map<std::pair<Field, std::string>, std::set<std::size_t>> byCode;  // name and code -> catalogs
  std::vector<std::string> args = {"dupes"};
  std::vector<std::string> shown;  // each catalog's path as given
  for (std::size_t c = 0; c < 40; ++c) {
    std::string path = "D" + std::to_string(100 + c) + ".QRV";
    // 72 letters, a slash and the 8 characters of D111.QRV make 81, past the limit of 79. The file
    // exists and holds a good line, so only the length of its path can be the reason for refusing
    // it.
    if (c == 11 || c == 23) {  // a path longer than a catalog's may be
      path = std::string(72, 'L') + "/" + path;
      ::mkdir((dir / path.substr(0, 72)).c_str(), 0755);
      dir.Write(path, "LONG     TXT A01\r\n");
    }
    args.push_back(path);
    shown.push_back(path);
    // These two stay out of both models, so their entry LONG may not turn up in any group.
    if (c == 11 || c == 23) continue;
    std::map<Field, std::string> entries;
    // 52 first characters, 13 endings of up to two characters and 2 extensions allow 1352 names.
    // With 300 draws for each catalog, many names fall into several of them.
    for (std::size_t e = 0; e < 300; ++e) {
      std::string name(1, firsts[next(firsts.size())]);
      for (std::size_t k = next(3); k > 0; --k) name += rests[next(rests.size())];
      const std::string ext = next(2) == 0 ? "TXT" : "DOC";
      Field field = name + std::string(8 - name.size(), ' ') + " " + ext;
      // emplace keeps the first code when a name is drawn again, so no catalog holds the same name
      // twice.
      entries.emplace(field, codes[next(codes.size())]);
    }
    std::string text;
    // The map yields the fields in order, so each catalog is written already sorted.
    for (const auto& [field, code] : entries) {
      text += field + " " + code + "\r\n";
      byName[field][c] = code;
      byCode[{field, code}].insert(c);
    }
    dir.Write(path, text);
    // Catalogs with an even index get a map file, which leaves out B12. The others get none, so
    // both ways of lacking a description occur.
    if (c % 2 == 0) dir.Write("D" + std::to_string(100 + c) + ".MAP", "A01 first " + std::to_string(c) + "\r\nC03 third\r\n");
  }
  auto description = [](std::size_t c, const std::string& code) -> std::string {
    if (c % 2 != 0) return "";
    return code == "A01" ? "first " + std::to_string(c) : code == "C03" ? "third" : "";
  };
  // Takes a name field apart by its columns: "A_       TXT" gives "A_.TXT". The first character is
  // never a blank, so the search for the last non-blank always finds one.
  auto nameOf = [](const Field& field) {
    std::string name = field.substr(0, 8);
    name.erase(name.find_last_not_of(' ') + 1);
    return name + "." + field.substr(9);
  };
  std::string expected;
  for (const auto& [field, held] : byName) {
    if (held.size() < 2) continue;
    expected += nameOf(field) + "\n";
    for (const auto& [c, code] : held) expected += "  " + shown[c] + ": " + code + " " + description(c, code) + "\n";
  }
  std::string expectedByCode;
  for (const auto& [key, held] : byCode) {
    if (held.size() < 2) continue;
    expectedByCode += nameOf(key.first) + "\n";
    for (std::size_t c : held) expectedByCode += "  " + shown[c] + ": " + key.second + " " + description(c, key.second) + "\n";
  }
  // Some names must be shared under different codes, or the run with --map would prove nothing
  // that the plain one does not.
  ASSERT_GT(expected.size(), expectedByCode.size());
  const std::string messages = "qorvel: " + shown[11] + ": path longer than 79 characters\nqorvel: " + shown[23] +
                               ": path longer than 79 characters\n";
  const Outcome all = Qorvel(args);
  // The two refused paths set the status, yet the groups from the other catalogs are still printed
  // in full.
  EXPECT_EQ(all.status, 2);
  EXPECT_EQ(all.out, expected);
  // The option goes in after the command word, so the order of the catalogs stays as it was.
  args.insert(args.begin() + 1, "--map");
  const Outcome sameCode = Qorvel(args);
  EXPECT_EQ(sameCode.status, 2);
  EXPECT_EQ(sameCode.out, expectedByCode);
  EXPECT_EQ(sameCode.err, all.err);
  EXPECT_EQ(all.err, messages);
}

TEST_F(CatalogToolsTest, ImportReadsWhatExportWroteAndWhatASpreadsheetWrites) {
  // Round trips through both formats, a code-page letter, a formula-like name
  // and an empty extension and code included.
  dir.Write("R.QRV", "-DASH    TXT A01\r\nABC      DOC B02\r\nCAF\xC9     TXT A01\r\nNOEXT        \r\n");
  for (const char* format : {"csv", "json"}) {
    const Outcome exported = Qorvel({"export", "--format", format, "R.QRV"});
    dir.Write(std::string("R.") + format, exported.out);
    const Outcome imported =
        Qorvel({"import", "--format", format, std::string("I") + format + ".QRV", std::string("R.") + format});
    EXPECT_EQ(imported.status, 0) << imported.err;
    // Compared byte for byte, so the padding, the CRLF line ends, the \xC9 and the line with
    // neither extension nor code must all survive.
    EXPECT_EQ(dir.Read(std::string("I") + format + ".QRV"), dir.Read("R.QRV")) << format;
  }
  // Columns in another order and one more, a byte-order mark, LF line ends,
  // quoting only where needed, an export's quote before a formula.
  dir.Write("sheet.csv", "\xEF\xBB\xBFmap,Name,extension,notes\nb2,ok,TXT,\"a, b\"\n\"A01\",'=SUM,X,\n");
  const Outcome sheet = Qorvel({"import", "--format", "csv", "-n", "S.QRV", "sheet.csv"});
  EXPECT_EQ(sheet.status, 0);
  // The columns are found by their headings in any letter case, and the unknown notes column is
  // passed over, comma and all. The lines come out in name order, with '=' before the letters, and
  // b2 becomes B02.
  EXPECT_EQ(sheet.out, "=SUM     X   A01\nok       TXT B02\n");
  EXPECT_EQ(sheet.err,
            "qorvel: sheet.csv:2: ok.TXT is not a name the Add dialog makes; kept as it is\n"
            "qorvel: sheet.csv:3: =SUM.X is not a name the Add dialog makes; kept as it is\n");
  EXPECT_FALSE(dir.Exists("S.QRV"));
  const Outcome strict = Qorvel({"import", "--format=csv", "--strict", "S.QRV", "sheet.csv"});
  EXPECT_EQ(strict.status, 2);
  EXPECT_FALSE(dir.Exists("S.QRV"));
}

TEST_F(CatalogToolsTest, ImportRefusesWhatALineCannotHoldAndWritesNothing) {
  dir.Write("OLD.QRV", "OLD      TXT A01\r\n");
  // The first six records stand at and one past the widths of a line: 8 for the name, 3 for the
  // code, 3 for the extension. U+4E2D is well-formed UTF-8 but not in the code page, while a lone
  // \xE9 is not UTF-8 at all.
  struct Case {
    std::string record;  // name,extension,map
    std::string err;     // "" when it is taken
  } cases[] = {
      {"ABCDEFGH,TXT,A01", ""},
      {"ABCDEFGHI,TXT,A01", "a name of more than 8 characters"},
      {"A,TXT,ABC", ""},
      {"A,TXT,ABCD", "a map code of more than 3 characters"},
      {"A,ABC,A01", ""},
      {"A,ABCD,A01", "an extension of more than 3 characters"},
      {"\"A\rB\",X,A01", "a CR inside the name"},
      {"\"A\nB\",X,A01", "an LF inside the name"},
      {"A\x1A,X,A01", "a Ctrl-Z inside the name"},
      {"A B,X,A01", "a blank inside the name"},
      {"A\tB,X,A01", "a tab or control character inside the name"},
      {"\xE4\xB8\xAD,X,A01", "the name: the character U+4E2D has no place in the Windows code page"},
      {"\xE9,X,A01", "the name: not UTF-8"},
      {",X,A01", "no file name"},
  };
  for (const Case& c : cases) {
    dir.Write("in.csv", "name,extension,map\r\n" + c.record + "\r\n");
    const Outcome r = Qorvel({"import", "--format", "csv", "OLD.QRV", "in.csv"});
    if (c.err.empty()) {
      EXPECT_EQ(r.status, 0) << c.record << r.err;
      // An accepted import has replaced the catalog, so the old content is put back for the
      // refused cases to be compared with.
      dir.Write("OLD.QRV", "OLD      TXT A01\r\n");
      continue;
    }
    EXPECT_EQ(r.status, 2) << c.record;
    EXPECT_EQ(r.err, "qorvel: in.csv:2: " + c.err + "\nqorvel: OLD.QRV: 1 record cannot be held; nothing was written\n")
        << c.record;
    EXPECT_EQ(dir.Read("OLD.QRV"), "OLD      TXT A01\r\n");
  }
  // Duplicates name both lines; --skip-bad writes the rest.
  dir.Write("in.json",
            "[{\"name\": \"A\", \"extension\": \"X\", \"map\": \"b2\"},\n"
            " {\"name\": \"B\", \"extension\": \"X\", \"map\": \"A01\"},\n"
            " {\"name\": \"A\", \"extension\": \"X\", \"map\": \"C03\"}]\n");
  const Outcome dup = Qorvel({"import", "--format", "json", "OLD.QRV", "in.json"});
  EXPECT_EQ(dup.status, 2);
  EXPECT_EQ(dup.err,
            "qorvel: in.json:3: the same file name as line 1\n"
            "qorvel: OLD.QRV: 1 record cannot be held; nothing was written\n");
  const Outcome skip = Qorvel({"import", "--format", "json", "--skip-bad", "OLD.QRV", "in.json"});
  EXPECT_EQ(skip.status, 0);
  // The first record of a name wins, so A keeps b2, written as B02, and not C03. OLD is gone:
  // import replaces the catalog's entries and does not add to them.
  EXPECT_EQ(dir.Read("OLD.QRV"), "A        X   B02\r\nB        X   A01\r\n");
  // A broken file says where.
  dir.Write("bad.json", "[{\"name\": \"A\",\n \"map\" 1}]");
  EXPECT_EQ(Qorvel({"import", "--format", "json", "OLD.QRV", "bad.json"}).err,
            "qorvel: bad.json:2: ':' expected after a member's name; nothing was written\n");
}

TEST_F(CatalogToolsTest, ImportHoldsAtMostAFullCatalog) {
  // The most a catalog holds, and one more.
  for (const int count : {16380, 16381}) {
    std::string csv = "name,extension,map\n";
    // Counting from 100000 keeps each name at seven characters and distinct, so only the number of
    // records can cause a refusal.
    for (int i = 0; i < count; ++i) csv += "F" + std::to_string(100000 + i) + ",TXT,A01\n";
    dir.Write("many.csv", csv);
    const Outcome r = Qorvel({"import", "--format", "csv", "M.QRV", "many.csv"});
    EXPECT_EQ(r.status, count == 16380 ? 0 : 2) << count;
    EXPECT_EQ(dir.Exists("M.QRV"), count == 16380);
    if (count == 16381) {
      EXPECT_EQ(r.err, "qorvel: M.QRV: a catalog holds at most 16380 entries; nothing was written\n");
    }
    // The catalog of the first round must go, or the second would find it and take it for its own.
    // Removing a file that is not there is no error.
    std::filesystem::remove(dir / "M.QRV");
  }
}

TEST_F(CatalogToolsTest, ExportThenImportGivesEveryReadableCatalogOfTheFuzzCorpusBack) {
  // A catalog is readable when sort leaves it as it is and each of its lines
  // is one import makes: a name of up to 8 and an extension of up to 3
  // characters without blanks or separators, and a code of 3 characters or one
  // the dialogs would not change.
  auto representable = [](const std::string& line) {
    // The line comes without its CRLF: 12 columns of name and extension, a blank, and a code of 0
    // to 3 characters make 13 to 16.
    if (line.size() < 13 || line.size() > 16 || line[12] != ' ') return false;
    // The name is cut with the column after it, so a name running into that column, as in
    // REPORT123TXT, has nine characters and is turned down below.
    std::string name = line.substr(0, 9), extension = line.substr(9, 3), code = line.substr(13);
    while (!name.empty() && name.back() == ' ') name.pop_back();
    while (!extension.empty() && extension.back() == ' ') extension.pop_back();
    if (name.empty() || name.size() > 8) return false;
    for (const std::string& part : {name, extension, code}) {
      for (const char c : part) {
        const auto u = static_cast<unsigned char>(c);
        // Trailing blanks are already off the name and extension, so a blank found there lies
        // inside. The code was not trimmed and may hold none.
        if (u == ' ' || (u >= 9 && u <= 19) || u == 26 || u == 0) return false;
      }
      // In CSV a quote before one of these characters is read as the export's own and taken off,
      // so a name such as '=A would come back as =A.
      if (part.size() >= 2 && part[0] == '\'' && std::string("=+-@\t\r").find(part[1]) != std::string::npos)
        return false;
    }
    if (code.size() == 3 || code.empty()) return true;
    // Two characters are refused because import fills them up: b2 would come back as B02.
    return code.size() == 1 && !(code[0] >= 'a' && code[0] <= 'z');
  };
  int tried = 0;
  for (const char* folder : {"readers", "cli", "large", "import"}) {
    const std::filesystem::path seeds = std::filesystem::path(QORVEL_SOURCE_DIR) / "fuzz" / folder / "seeds";
    if (!std::filesystem::is_directory(seeds)) continue;
    for (const auto& seed : std::filesystem::directory_iterator(seeds)) {
      // X.QRV is left over from the seed before, and copy_file would throw without leave to
      // overwrite.
      std::filesystem::copy_file(seed.path(), dir / "X.QRV", std::filesystem::copy_options::overwrite_existing);
      // Sorting brings a seed into the form qorvel itself saves, and passes over those it cannot
      // read as a catalog.
      if (Qorvel({"sort", "X.QRV"}).status != 0) continue;
      const std::string saved = dir.Read("X.QRV");
      bool readable = !saved.empty();
      for (std::size_t at = 0, end; readable && (end = saved.find("\r\n", at)) != std::string::npos; at = end + 2)
        readable = representable(saved.substr(at, end - at));
      if (!readable) {
        // What can be held of it: its representable lines alone.
        std::string kept;
        // Picking whole lines keeps their sorted order, so what import writes can still be
        // compared byte for byte.
        for (std::size_t at = 0, end; (end = saved.find("\r\n", at)) != std::string::npos; at = end + 2)
          if (representable(saved.substr(at, end - at))) kept += saved.substr(at, end - at + 2);
        if (kept.empty()) continue;
        dir.Write("X.QRV", kept);
      }
      for (const char* format : {"csv", "json"}) {
        dir.Write("x.out", Qorvel({"export", "--format", format, "X.QRV"}).out);
        // Y.QRV may remain from an earlier round; that does no harm, since import replaces all its
        // entries.
        const Outcome back = Qorvel({"import", "--format", format, "Y.QRV", "x.out"});
        EXPECT_EQ(back.status, 0) << seed.path() << " " << format << ": " << back.err;
        EXPECT_EQ(dir.Read("Y.QRV"), dir.Read("X.QRV")) << seed.path() << " " << format;
      }
      ++tried;
    }
  }
  EXPECT_GT(tried, 5);  // the corpus holds catalogs, not only other inputs
}

TEST_F(CatalogToolsTest, MapsShowsEachMapWithItsEntries) {
  // C.MAP stays as SetUp wrote it. It does not list Q99, NOMAP has no code at all, and no entry
  // carries C03.
  dir.Write("C.QRV",
            "AUTOEXEC BAT B12\r\nGONE     TXT Q99\r\nKEEP     TXT A01\r\nOTHER    DOC B12\r\nNOMAP    TXT \r\n");
  const Outcome text = Qorvel({"maps", "C.QRV"});
  EXPECT_EQ(text.status, 0);
  // Listed maps come first, even with 0 entries. Codes the map file lacks follow in order, the
  // empty one first and shown as (none).
  EXPECT_EQ(text.out,
            "C.QRV:\n"
            "  A01 Tax papers                               1\n"
            "  B12 Boot disks                               2\n"
            "  C03 Spare box                                0\n"
            "  not in the map file:\n"
            "  (none): 1 entry\n"
            "  Q99: 1 entry\n"
            "  carried by no entry: C03\n");
  EXPECT_EQ(Qorvel({"maps", "--format", "csv", "C.QRV"}).out,
            "\"catalog\",\"map\",\"description\",\"entries\",\"listed\"\r\n"
            "\"C.QRV\",\"A01\",\"Tax papers\",\"1\",\"yes\"\r\n"
            "\"C.QRV\",\"B12\",\"Boot disks\",\"2\",\"yes\"\r\n"
            "\"C.QRV\",\"C03\",\"Spare box\",\"0\",\"yes\"\r\n"
            "\"C.QRV\",\"\",\"\",\"1\",\"no\"\r\n"
            "\"C.QRV\",\"Q99\",\"\",\"1\",\"no\"\r\n");
  const std::string json = Qorvel({"maps", "--format", "json", "C.QRV"}).out;
  // rfind from position 0 can match only at the start, so this checks how the output begins.
  // Unlike in the CSV, the count is a number and listed a boolean.
  EXPECT_EQ(
      json.rfind("[\n  {\"catalog\": \"C.QRV\", \"map\": \"A01\", \"description\": \"Tax papers\", \"entries\": 1, "
                 "\"listed\": true},\n",
                 0),
      0u)
      << json;
  // The closing bracket is part of the text sought, so the unlisted Q99 must be the last record.
  EXPECT_NE(
      json.find(
          "{\"catalog\": \"C.QRV\", \"map\": \"Q99\", \"description\": \"\", \"entries\": 1, \"listed\": false}\n]\n"),
      std::string::npos)
      << json;
  EXPECT_EQ(Qorvel({"maps", "--format", "xml", "C.QRV"}).status, 2);
}

TEST_F(CatalogToolsTest, FindGlobTakesDosWildcards) {
  dir.Write("G.QRV",
            "REPORT   DOC A01\r\nREPORT1  TXT A01\r\nREPORT12 DOC B12\r\nREPORT123TXT A01\r\nNOEXT        A01\r\n"
            "README   TXT B12\r\nreport   doc A01\r\n");
  struct Case {
    std::string pattern;
    std::vector<std::string> extra;
    std::string names;  // the file-name fields found, by ','
  } cases[] = {
      {"*.DOC", {}, "REPORT   DOC,REPORT12 DOC"},
      {"report??.*", {}, "REPORT   DOC,REPORT1  TXT,REPORT12 DOC"},
      {"REPORT?.TXT", {}, "REPORT1  TXT"},
      {"*", {}, "NOEXT       "},  // no dot: no extension
      {"*.*", {"--map", "b12"}, "README   TXT,REPORT12 DOC"},
      {"R*.T?T", {}, "README   TXT,REPORT1  TXT"},
      {"?????.", {}, "NOEXT       "},
  };
  for (const Case& c : cases) {
    std::vector<std::string> args = {"find", "--glob", c.pattern};
    args.insert(args.end(), c.extra.begin(), c.extra.end());
    args.push_back("G.QRV");
    const Outcome r = Qorvel(args);
    std::string names;
    // Each output line starts with G.QRV and one separator, six characters, and the 12 of the name
    // field follow with their padding.
    for (std::size_t at = 0, end; (end = r.out.find('\n', at)) != std::string::npos; at = end + 1)
      names += (names.empty() ? "" : ",") + r.out.substr(at + 6, 12);
    EXPECT_EQ(names, c.names) << c.pattern;
    EXPECT_EQ(r.status, c.names.empty() ? 1 : 0) << c.pattern;
  }
  const Outcome bad = Qorvel({"find", "--glob", "A.B.C", "G.QRV"});
  EXPECT_EQ(bad.status, 2);
  EXPECT_EQ(bad.err.rfind("qorvel: invalid pattern 'A.B.C'", 0), 0u) << bad.err;
  EXPECT_EQ(Qorvel({"find", "--glob", "ABCDEFGHI", "G.QRV"}).status, 2);  // nine before the dot
}

}  // namespace
