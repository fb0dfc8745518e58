// qorvel as a shell user meets it, through the real binary: options read as
// every command reads them, texts fit for a terminal, spreadsheets that run
// nothing, and map files with LF line ends told apart.

#include <gtest/gtest.h>
#include <pty.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <vector>

#include "tests/cli/run_qorvel.h"
#include "tests/support/temp_dir.h"

namespace {

using cli_testing::Outcome;
using testing_support::TempDir;

// The binary with its standard output on a terminal of its own (output as
// written: no CR added before LF), in a UTF-8 locale.
Outcome RunOnTerminal(const std::vector<std::string>& args, const std::string& cwd) {
  Outcome run;
  int master = -1;
  const pid_t pid = forkpty(&master, nullptr, nullptr, nullptr);
  if (pid < 0) return run;
  if (pid == 0) {
    termios t{};
    tcgetattr(1, &t);
    t.c_oflag &= ~static_cast<tcflag_t>(OPOST);
    t.c_lflag &= ~static_cast<tcflag_t>(ECHO);
    tcsetattr(1, TCSANOW, &t);
    if (chdir(cwd.c_str()) != 0) _exit(127);
    setenv("LC_ALL", "C.UTF-8", 1);
    cli_testing::ExecQorvel(args);
  }
  char buffer[4096];
  for (;;) {
    const ssize_t n = read(master, buffer, sizeof buffer);
    if (n > 0) {
      run.out.append(buffer, static_cast<std::size_t>(n));
    } else if (n < 0 && errno == EINTR) {
      continue;
    } else {
      break;  // EIO once the program has closed its side
    }
  }
  int wstatus = 0;
  waitpid(pid, &wstatus, 0);
  close(master);
  run.status = WIFEXITED(wstatus) ? WEXITSTATUS(wstatus) : -1;
  return run;
}

class QorvelNativeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir.Write("A.QRV", "ZED      TXT A01\r\nABC      DOC B02\r\n");
    dir.Write("A.MAP", "A01 Tax papers\r\nB02 Boot disks\r\n");
    dir.Write("B.QRV", "NOTES    TXT A01\r\n");
  }
  Outcome Qorvel(const std::vector<std::string>& args) { return cli_testing::RunQorvel(args, dir.Path()); }

  TempDir dir;
};

TEST_F(QorvelNativeTest, OptionsReadAsEveryCommandReadsThem) {
  ::mkdir((dir / "deep").c_str(), 0755);
  dir.Write("deep/C.QRV", "ZED      TXT C03\r\n");
  // Bundled short options, a value joined to its option, --opt=value, and
  // options after operands.
  const Outcome bundled = Qorvel({"find", "-r0", "zed", "."});
  EXPECT_EQ(bundled.status, 0) << bundled.err;
  const std::string nul(1, '\0');
  EXPECT_EQ(bundled.out,
            "./A.QRV" + nul + "ZED      TXT A01 Tax papers" + nul + "./deep/C.QRV" + nul + "ZED      TXT C03 " + nul);
  EXPECT_EQ(Qorvel({"find", "zed", "--map=a1"}).status, Qorvel({"find", "--map", "A01", "zed"}).status);
  const Outcome joined = Qorvel({"sort", "-oOUT.QRV", "A.QRV"});
  EXPECT_EQ(joined.status, 0) << joined.err;
  EXPECT_EQ(dir.Read("OUT.QRV"), "ABC      DOC B02\r\nZED      TXT A01\r\n");

  // help COMMAND is COMMAND --help.
  for (const char* command : {"find", "list", "check", "add", "sort", "export"}) {
    const Outcome help = Qorvel({"help", command});
    EXPECT_EQ(help.status, 0);
    EXPECT_EQ(help.out, Qorvel({command, "--help"}).out) << command;
  }
  // Every line of the general help keeps to its columns.
  for (std::size_t start = 0, end; (end = Qorvel({"--help"}).out.find('\n', start)) != std::string::npos;
       start = end + 1)
    EXPECT_LE(end - start, 79u);

  // sort -o - writes to the standard output and leaves the catalog alone;
  // sort takes several catalogs, each in place; -o only with one.
  const Outcome toStdout = Qorvel({"sort", "-o", "-", "A.QRV"});
  EXPECT_EQ(toStdout.status, 0);
  EXPECT_EQ(toStdout.out, "ABC      DOC B02\r\nZED      TXT A01\r\n");
  EXPECT_FALSE(dir.Exists("-"));
  EXPECT_EQ(dir.Read("A.QRV"), "ZED      TXT A01\r\nABC      DOC B02\r\n");
  dir.Write("B.QRV", "ZZ       TXT A01\r\nAA       TXT A01\r\n");
  EXPECT_EQ(Qorvel({"sort", "A.QRV", "B.QRV"}).status, 0);
  EXPECT_EQ(dir.Read("A.QRV"), "ABC      DOC B02\r\nZED      TXT A01\r\n");
  EXPECT_EQ(dir.Read("B.QRV"), "AA       TXT A01\r\nZZ       TXT A01\r\n");

  struct Case {
    std::vector<std::string> args;
    std::string err;
  } errors[] = {
      {{"-x"}, "qorvel: unknown option '-x'\nTry 'qorvel --help'.\n"},
      {{"find", "-rx", "A"}, "qorvel: unknown option '-x'\nTry 'qorvel find --help'.\n"},
      {{"sort", "-o", "OUT.QRV", "A.QRV", "B.QRV"},
       "qorvel: -o takes exactly one catalog\nTry 'qorvel sort --help'.\n"},
      {{"list", "deep"}, "qorvel: deep: is a directory, not a catalog\n"},
      {{"sort", "deep"}, "qorvel: deep: is a directory, not a catalog\n"},
      {{"help", "frob"}, "qorvel: unknown command 'frob'\nTry 'qorvel --help'.\n"},
  };
  for (const Case& c : errors) {
    const Outcome r = Qorvel(c.args);
    EXPECT_EQ(r.status, 2) << c.err;
    EXPECT_EQ(r.err, c.err);
  }
}

TEST_F(QorvelNativeTest, ATerminalGetsCharactersAndEscapesAPipeTheBytes) {
  // A code-page letter, an escape sequence that would retitle the window, an
  // LF inside a line; the description holds a byte with no character.
  const std::string line = std::string("CAF\xC9     TXT A01 \x1b]0;owned\x07 and\nmore");
  dir.Write("T.QRV", line + "\r\n" + "\x1b[2J     TXT A01\r\n");
  dir.Write("T.MAP", std::string("A01 Box \x81 one\r\n"));
  const std::string shown = "CAF\xC3\x89     TXT A01 \\x1b]0;owned\\x07 and\\nmore Box \\x81 one";

  const Outcome list = RunOnTerminal({"list", "T.QRV"}, dir.Path());
  EXPECT_EQ(list.status, 0);
  EXPECT_EQ(list.out, "\\x1b[2J     TXT A01 Box \\x81 one\n" + shown + "\n");
  const Outcome find = RunOnTerminal({"find", "caf", "T.QRV"}, dir.Path());
  EXPECT_EQ(find.out, "T.QRV:" + shown + "\n");
  const Outcome raw = RunOnTerminal({"list", "--raw", "T.QRV"}, dir.Path());
  EXPECT_EQ(raw.out, "\x1b[2J     TXT A01 Box \x81 one\n" + line + " Box \x81 one\n");
  const Outcome check = RunOnTerminal({"check", "T.QRV"}, dir.Path());
  EXPECT_EQ(check.out.find('\x1b'), std::string::npos) << check.out;
  EXPECT_NE(check.out.find("T.QRV:2: file-name field \"\\x1b[2J     TXT\""), std::string::npos) << check.out;

  // To a pipe, as scripts have always read it; -0 ends each record with a NUL.
  const std::string first = "\x1b[2J     TXT A01 Box \x81 one";
  EXPECT_EQ(Qorvel({"list", "T.QRV"}).out, first + "\n" + line + " Box \x81 one\n");
  EXPECT_EQ(Qorvel({"list", "-0", "T.QRV"}).out, first + '\0' + line + " Box \x81 one" + '\0');
}

TEST_F(QorvelNativeTest, NamesInMessagesAreQuotedAsLsQuotesThem) {
  ::mkdir((dir / "disk").c_str(), 0755);
  for (const char* name : {"new\nline.txt", "it's x.txt", "ctl\x1b.txt", "caf\xe9.txt"})
    dir.Write(std::string("disk/") + name, "x");
  const Outcome r = Qorvel({"add", "--map", "a1", "N.QRV", "disk"});
  EXPECT_EQ(r.err.find('\x1b'), std::string::npos) << r.err;
  for (const char* quoted : {"qorvel: 'disk/new'$'\\n''line.txt': ", "qorvel: 'disk/it'\\''s x.txt': ",
                             "qorvel: 'disk/ctl'$'\\033''.txt': ", "qorvel: 'disk/caf'$'\\351''.txt': "})
    EXPECT_NE(r.err.find(quoted), std::string::npos) << quoted << " in\n" << r.err;
}

TEST_F(QorvelNativeTest, CsvFieldsThatASpreadsheetWouldRunGetAQuote) {
  dir.Write("F.QRV", "ABC      DOC B02\r\nDEF      DOC A01\r\nGHI      DOC C03\r\n");
  dir.Write("F.MAP", "B02 =HYPERLINK(\"http://x\",\"y\")\r\nA01 -1+2\r\nC03 plain = fine\r\n");
  const Outcome csv = Qorvel({"export", "--format", "csv", "F.QRV"});
  EXPECT_EQ(csv.out,
            "\"name\",\"extension\",\"map\",\"description\"\r\n"
            "\"ABC\",\"DOC\",\"B02\",\"'=HYPERLINK(\"\"http://x\"\",\"\"y\"\")\"\r\n"
            "\"DEF\",\"DOC\",\"A01\",\"'-1+2\"\r\n"
            "\"GHI\",\"DOC\",\"C03\",\"plain = fine\"\r\n");
  const Outcome raw = Qorvel({"export", "--format=csv", "--raw-csv", "F.QRV"});
  EXPECT_NE(raw.out.find("\"=HYPERLINK("), std::string::npos) << raw.out;
  // JSON is data to every reader: left as it is.
  EXPECT_NE(Qorvel({"export", "--format", "json", "F.QRV"}).out.find("\"=HYPERLINK("), std::string::npos);
}

TEST_F(QorvelNativeTest, CheckTellsOfMapFileLinesEndedByLfOnly) {
  dir.Write("A.MAP", "A01 Tax papers\r\nB02 Boot disks\nC03 Spare\r\n");
  const Outcome r = Qorvel({"check", "A.QRV"});
  EXPECT_NE(r.out.find("A.QRV: map file line 2 ends in LF only; map \"B02\" gets the description "
                       "\"Boot disks\\nC03 Spare\"\n"),
            std::string::npos)
      << r.out;
  dir.Write("A.MAP", "A01 Tax papers\r\nB02 Boot disks\r\n");
  EXPECT_EQ(Qorvel({"check", "A.QRV"}).out.find("LF only"), std::string::npos);
}

}  // namespace
