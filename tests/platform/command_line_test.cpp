// The program's arguments: help and version on stdout, a wrong option on
// stderr with exit code 2, and the catalogs named, byte for byte.

#include "platform/qt/command_line.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using platform::qt::CommandLine;
using platform::qt::ReadCommandLine;

// Puts a program path in front, as argv has it, so the cases list just what a user types. The
// insert changes a copy, since args is taken by value, and "1.6" is the version the --version rows
// expect.
CommandLine Read(std::vector<std::string> args) {
  args.insert(args.begin(), "/usr/libexec/quorvel/qorvelw");
  return ReadCommandLine(args, "1.6");
}

TEST(CommandLineTest, HelpAndVersionEndTheProgramWithTheirTextOnStdout) {
  struct Case {
    std::vector<std::string> args;
    std::string startOfOut;
  };
  const Case cases[] = {
      {{"--help"}, "Usage: qorvelw [options] [CATALOG...]\n"},
      {{"-h"}, "Usage: qorvelw [options] [CATALOG...]\n"},
      {{"A.QRV", "--help"}, "Usage: qorvelw [options] [CATALOG...]\n"},
      {{"--version"}, "qorvelw (Quorvel) 1.6\n"},
      {{"-v"}, "qorvelw (Quorvel) 1.6\n"},
  };
  for (const Case& c : cases) {
    const CommandLine line = Read(c.args);
    EXPECT_TRUE(line.Exit) << c.args[0];
    EXPECT_EQ(line.ExitCode, 0) << c.args[0];
    // Compares the opening text alone, so the option list below the usage line can change freely.
    // An Out shorter than startOfOut fails here, because substr then returns all of it.
    EXPECT_EQ(line.Out.substr(0, c.startOfOut.size()), c.startOfOut) << c.args[0];
    EXPECT_TRUE(line.Err.empty()) << c.args[0];
    // Matters for {"A.QRV", "--help"}: the name given before the option is dropped too.
    EXPECT_TRUE(line.Catalogs.empty()) << c.args[0];
  }
  const std::string help = Read({"--help"}).Out;
  EXPECT_NE(help.find("--version"), std::string::npos);
  EXPECT_NE(help.find("SETTING"), std::string::npos);
  EXPECT_EQ(help.find("--help-all"), std::string::npos);  // Qt's options are not taken
}

TEST(CommandLineTest, AWrongOptionPrintsTheUsageOnStderrAndExitsWithTwo) {
  // "-style=fusion" is an option QApplication itself would accept, and "--help=yes" gives a value
  // to a flag.
  for (const char* wrong : {"--bogus", "-x", "-style=fusion", "--help=yes"}) {
    const CommandLine line = Read({"A.QRV", wrong});
    EXPECT_TRUE(line.Exit) << wrong;
    EXPECT_EQ(line.ExitCode, 2) << wrong;
    EXPECT_TRUE(line.Out.empty()) << wrong;
    // rfind from position 0 can match only at the very start, so this is a prefix test.
    EXPECT_EQ(line.Err.rfind("qorvelw: ", 0), 0u) << line.Err;
    EXPECT_NE(line.Err.find("Usage: qorvelw"), std::string::npos) << wrong;
  }
}

TEST(CommandLineTest, CatalogsAreTheNamesGivenInTheirOrderAndBytes) {
  struct Case {
    std::vector<std::string> args;
    std::vector<std::string> catalogs;
  };
  // The first "--" ends the options and is dropped; a later one is a name, so {"A.QRV", "--",
  // "--"} gives {"A.QRV", "--"}. A lone \xE9 is invalid UTF-8 and would not survive decoding to
  // QString and back.
  const Case cases[] = {
      {{}, {}},
      {{"A.QRV", "dir/B.QRV", "/abs/C.qrv"}, {"A.QRV", "dir/B.QRV", "/abs/C.qrv"}},
      {{"\xE9t\xE9.QRV", "caf\xC3\xA9.QRV"}, {"\xE9t\xE9.QRV", "caf\xC3\xA9.QRV"}},  // Latin-1 and UTF-8 names
      {{"-", "A.QRV"}, {"-", "A.QRV"}},
      {{"--", "-B.QRV", "--help"}, {"-B.QRV", "--help"}},
      {{"A.QRV", "--", "--"}, {"A.QRV", "--"}},
      {{"my catalog.QRV"}, {"my catalog.QRV"}},
  };
  for (const Case& c : cases) {
    const CommandLine line = Read(c.args);
    // No args[0] in the message here: the first case has no arguments.
    EXPECT_FALSE(line.Exit);
    EXPECT_TRUE(line.Out.empty() && line.Err.empty());
    EXPECT_EQ(line.Catalogs, c.catalogs);
  }
}

}  // namespace
