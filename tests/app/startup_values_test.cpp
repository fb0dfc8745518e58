/*
 * Checks how the program's names and settings path are derived from four startup inputs: the
 * executable path, the environment, the current directory and a function that tells whether a path
 * exists. A helper builds these inputs from plain values and answers the existence question from a
 * set, so a case can name directories that are on no disk. The parameterised cases vary only the
 * environment and that set, and compare the one settings path that comes out.
 */
#include "app/startup_values.h"

#include <gtest/gtest.h>

#include <set>

namespace {

app::StartupInputs Inputs(std::string exe, std::vector<std::string> env, std::set<std::string> existing = {},
                          std::string cwd = "/home/ann") {
  app::StartupInputs in;
  in.ExecutablePath = std::move(exe);
  in.Environment = std::move(env);
  in.CurrentDirectory = std::move(cwd);
  // The set is moved into the function, so the inputs own it after the arguments are gone. The
  // match is on the exact string: "/etc/cfg/" would not find "/etc/cfg", so the code under test
  // has to ask without the trailing slash.
  in.EntryExists = [existing = std::move(existing)](const std::string& p) { return existing.count(p) > 0; };
  return in;
}

TEST(StartupValues, IdentityOfTheUsualExecutable) {
  const platform::ProgramIdentity id = app::ComputeIdentity(Inputs("/opt/apps/qorvelw", {"HOME=/root"}));
  EXPECT_EQ(id.ProgramName, "QORVELW");
  EXPECT_EQ(id.ProgramDir, "/opt/apps/");
  EXPECT_EQ(id.VersionTitle, "QORVELW v1.6");
  EXPECT_EQ(id.SettingsSignature, std::string("QORVELW v1.6 settings\x1A"));
  // 7 for the name, 1 blank, 4 for "v1.6", 1 blank, 8 for "settings" and 1 for the closing \x1A
  // byte make 22.
  EXPECT_EQ(id.SettingsSignature.size(), 22u);
  EXPECT_EQ(id.SettingsPath, "/opt/apps/QORVELW.SET");
}

TEST(StartupValues, ProgramNameIsUpperCaseWithoutExtensionAndDirectoryKeepsItsCase) {
  const platform::ProgramIdentity id = app::ComputeIdentity(Inputs("/Work/Bin/archiv2.exe", {}));
  EXPECT_EQ(id.ProgramName, "ARCHIV2");
  EXPECT_EQ(id.ProgramDir, "/Work/Bin/");
  EXPECT_EQ(id.VersionTitle, "ARCHIV2 v1.6");
  EXPECT_EQ(id.SettingsSignature, std::string("ARCHIV2 v1.6 settings\x1A"));
  EXPECT_EQ(id.SettingsPath, "/Work/Bin/ARCHIV2.SET");
}

TEST(StartupValues, RelativeExecutableIsExpandedAgainstTheCurrentDirectory) {
  // The relative path is joined to /home/ann/src, ".." drops src and "." vanishes, which leaves
  // /home/ann/bin/ with its closing slash.
  EXPECT_EQ(app::ProgramDirOf("../bin/./qorvelw", "/home/ann/src"), "/home/ann/bin/");
  EXPECT_EQ(app::ProgramDirOf("qorvelw", "/home/ann"), "/home/ann/");
}

struct SettingCase {
  const char* name;
  std::vector<std::string> env;
  std::set<std::string> existing;
  const char* expected;
};

// Test names must not change from run to run: print the case by its name.
void PrintTo(const SettingCase& c, std::ostream* os) { *os << c.name; }

class SettingsDirectory : public ::testing::TestWithParam<SettingCase> {};

TEST_P(SettingsDirectory, Chooses) {
  const SettingCase& c = GetParam();
  EXPECT_EQ(app::ComputeIdentity(Inputs("/opt/q/qorvelw", c.env, c.existing)).SettingsPath, c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SettingsDirectory,
    ::testing::Values(
        SettingCase{"NoVariable", {"PATH=/bin"}, {}, "/opt/q/QORVELW.SET"},
        SettingCase{"EmptyValue", {"SETTING="}, {"/"}, "/opt/q/QORVELW.SET"},
        SettingCase{"ExistingDirWithTrailingSlash", {"SETTING=/etc/cfg/"}, {"/etc/cfg"}, "/etc/cfg/QORVELW.SET"},
        SettingCase{"CaseOfTheValueIsKept", {"SETTING=/Etc/Cfg"}, {"/Etc/Cfg"}, "/Etc/Cfg/QORVELW.SET"},
        SettingCase{"MissingDirFallsBack", {"SETTING=/nowhere"}, {}, "/opt/q/QORVELW.SET"},
        SettingCase{"RelativeIsBelowCurrentDir", {"SETTING=cfg"}, {"/home/ann/cfg"}, "/home/ann/cfg/QORVELW.SET"},
        SettingCase{"LowerCaseNameIsFound", {"setting=/etc/cfg"}, {"/etc/cfg"}, "/etc/cfg/QORVELW.SET"},
        SettingCase{"FirstMatchingEntryWins", {"SeTTinG=/a", "SETTING=/b"}, {"/a", "/b"}, "/a/QORVELW.SET"},
        SettingCase{"PrefixNamesDoNotMatch", {"SETTINGS=/a", "XSETTING=/a"}, {"/a"}, "/opt/q/QORVELW.SET"},
        SettingCase{"DotsAreResolved", {"SETTING=/etc/x/../cfg/."}, {"/etc/cfg"}, "/etc/cfg/QORVELW.SET"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(StartupValues, ExpandPathResolvesDotsAndSlashes) {
  EXPECT_EQ(app::ExpandPath("/a//b/./c/../d", "/x"), "/a/b/d");
  // Two steps up from /x/y reach the root, and the third stays there.
  EXPECT_EQ(app::ExpandPath("../../..", "/x/y"), "/");
  EXPECT_EQ(app::ExpandPath("d/", "/x"), "/x/d/");
}

}  // namespace
