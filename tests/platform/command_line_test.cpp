// The program's arguments: help and version on stdout, a wrong option on
// stderr with exit code 2, and the catalogs named, byte for byte.

#include "platform/qt/command_line.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using platform::qt::CommandLine;
using platform::qt::ReadCommandLine;

// Builds the argument list as a program receives it, with its own path first. The list is taken by
// value, so the insertion leaves a case's args alone and they can still label a failure. The "1.6"
// passed here is the version the --version cases expect to read back.
CommandLine Read(std::vector<std::string> args) {
  args.insert(args.begin(), "/usr/libexec/quorvel/qorvelw");
  return ReadCommandLine(args, "1.6");
}

// The third case puts a catalog before --help: the help still wins, and the name already given
// must not stay in Catalogs.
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
    // Only the start is compared, so the rest of the help can change freely. If Out is shorter
    // than the expected start, substr returns what there is and the comparison fails without
    // throwing.
    EXPECT_EQ(line.Out.substr(0, c.startOfOut.size()), c.startOfOut) << c.args[0];
    EXPECT_TRUE(line.Err.empty()) << c.args[0];
    EXPECT_TRUE(line.Catalogs.empty()) << c.args[0];
  }
  const std::string help = Read({"--help"}).Out;
  EXPECT_NE(help.find("--version"), std::string::npos);
  EXPECT_NE(help.find("SETTING"), std::string::npos);
  EXPECT_EQ(help.find("--help-all"), std::string::npos);  // Qt's options are not taken
}

// An option has to match as a whole: "-reversed" is refused although "-reverse" is known, and
// "--help=yes" does not count as --help. An option that needs a value and comes last gets the
// "Missing value" message instead.
TEST(CommandLineTest, AWrongOptionIsNamedAsTypedWithTheUsageOnStderrAndExitsWithTwo) {
  struct Case {
    std::vector<std::string> args;
    std::string message;
  };
  const Case cases[] = {
      {{"A.QRV", "--bogus"}, "qorvelw: Unknown option '--bogus'.\n"},
      {{"A.QRV", "-x"}, "qorvelw: Unknown option '-x'.\n"},
      {{"-bogus"}, "qorvelw: Unknown option '-bogus'.\n"},  // not b, o, g, u, s
      {{"--help=yes"}, "qorvelw: Unknown option '--help=yes'.\n"},
      {{"-platform=xcb"}, "qorvelw: Unknown option '-platform=xcb'.\n"},  // Qt takes its value apart only
      {{"-reversed"}, "qorvelw: Unknown option '-reversed'.\n"},
      {{"A.QRV", "-platform"}, "qorvelw: Missing value after '-platform'.\n"},
      {{"-style"}, "qorvelw: Missing value after '-style'.\n"},
  };
  for (const Case& c : cases) {
    const CommandLine line = Read(c.args);
    // The wrong option is the last argument in each case, so back() names it in a failure.
    EXPECT_TRUE(line.Exit) << c.args.back();
    EXPECT_EQ(line.ExitCode, 2) << c.args.back();
    EXPECT_TRUE(line.Out.empty()) << c.args.back();
    EXPECT_EQ(line.Err.substr(0, c.message.size()), c.message) << line.Err;
    EXPECT_NE(line.Err.find("Usage: qorvelw"), std::string::npos) << c.args.back();
    // A.QRV stands before the wrong option in some cases, so this also checks that names read
    // earlier are dropped.
    EXPECT_TRUE(line.Catalogs.empty() && line.ToolkitArguments.empty()) << c.args.back();
  }
}

// An option with a value takes the next argument whatever it looks like: of the two A.QRV after
// -qwindowtitle, the first goes to the toolkit and the second is a catalog. Flags such as -reverse
// take nothing, so B.QRV after it stays a catalog. Arguments are passed on as typed, with one dash
// or two, and "-style=Fusion" stays one argument.
TEST(CommandLineTest, TheToolkitsOptionsGoToTheToolkitWithTheirValuesAndAreNoCatalogs) {
  struct Case {
    std::vector<std::string> args;
    std::vector<std::string> toolkit;
    std::vector<std::string> catalogs;
  };
  const Case cases[] = {
      {{"-platform", "xcb", "A.QRV"}, {"-platform", "xcb"}, {"A.QRV"}},
      {{"--platform", "offscreen"}, {"--platform", "offscreen"}, {}},
      {{"-style", "Fusion", "-reverse", "B.QRV"}, {"-style", "Fusion", "-reverse"}, {"B.QRV"}},
      {{"-style=Fusion"}, {"-style=Fusion"}, {}},
      {{"-stylesheet", "a.qss", "-stylesheet=b.qss"}, {"-stylesheet", "a.qss", "-stylesheet=b.qss"}, {}},
      {{"-display", ":3", "-geometry", "640x480", "-session", "s1"},
       {"-display", ":3", "-geometry", "640x480", "-session", "s1"},
       {}},
      {{"-qwindowtitle", "A.QRV", "A.QRV"}, {"-qwindowtitle", "A.QRV"}, {"A.QRV"}},  // the value is no name
      {{"-platformtheme", "gtk3", "-widgetcount", "-nograb"},
       {"-platformtheme", "gtk3", "-widgetcount", "-nograb"},
       {}},
      {{"--", "-reverse", "-style", "Fusion"}, {}, {"-reverse", "-style", "Fusion"}},  // names after "--", not Qt's
  };
  for (const Case& c : cases) {
    const CommandLine line = Read(c.args);
    EXPECT_FALSE(line.Exit) << c.args[0] << " " << line.Err;
    EXPECT_EQ(line.ToolkitArguments, c.toolkit) << c.args[0];
    EXPECT_EQ(line.Catalogs, c.catalogs) << c.args[0];
  }
  // The values of -platform and -display are also reported by themselves, and giving both must not
  // make one displace the other.
  EXPECT_EQ(Read({"-platform", "wayland", "-display", ":7"}).Platform, "wayland");
  EXPECT_EQ(Read({"-platform", "wayland", "-display", ":7"}).Display, ":7");
}

TEST(CommandLineTest, NewInstanceIsAnOptionOfItsOwn) {
  EXPECT_FALSE(Read({"A.QRV"}).NewInstance);
  const CommandLine line = Read({"--new-instance", "A.QRV"});
  EXPECT_FALSE(line.Exit);
  EXPECT_TRUE(line.NewInstance);
  EXPECT_EQ(line.Catalogs, std::vector<std::string>{"A.QRV"});
  // After "--" the same text is a catalog name and must not set the flag.
  EXPECT_FALSE(Read({"--", "--new-instance"}).NewInstance);
  EXPECT_NE(Read({"--help"}).Out.find("--new-instance"), std::string::npos);
}

// Names must not pass through a text conversion: "\xE9t\xE9.QRV" is not valid UTF-8 and would come
// back changed.
TEST(CommandLineTest, CatalogsAreTheNamesGivenInTheirOrderAndBytes) {
  struct Case {
    std::vector<std::string> args;
    std::vector<std::string> catalogs;
  };
  // A lone "-" is a name. The first "--" ends the options and is dropped, while a second one is a
  // name, so "A.QRV", "--", "--" gives "A.QRV" and "--".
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
    // No args[0] label here, since the first case has no arguments and indexing its empty list
    // would be undefined.
    EXPECT_FALSE(line.Exit);
    EXPECT_TRUE(line.Out.empty() && line.Err.empty());
    EXPECT_EQ(line.Catalogs, c.catalogs);
  }
}

}  // namespace
