// qorvel sort and qorvel add on real, small file systems that are full: before
// the write, during it, at its very end, when the cache is written out at
// sync, and out of inodes. The message names the full disk, the exit status is
// 2, and every file is as it was, with nothing left beside it. Exactly room
// enough still saves.
//
// Each case mounts its own file system and needs root; without it they skip.

#include <gtest/gtest.h>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "tests/cli/run_qorvel.h"
#include "tests/faults/filling.h"
#include "tests/faults/mounted_file_system.h"
#include "tests/support/temp_dir.h"

namespace {

using testing_support::FillLeaving;
using testing_support::MountedFileSystem;
using testing_support::Put;
using testing_support::UseAllInodes;

// 456 lines of 18 bytes in reverse order, so that sort writes every byte anew:
// 8208 bytes, the last line alone in a third page.
std::string OldCatalog() {
  std::string bytes;
  char line[32];
  for (int i = 455; i >= 0; --i) {
    std::snprintf(line, sizeof line, "N%07d TXT A01\r\n", i);
    bytes += line;
  }
  return bytes;
}

// Every name in the directory with its bytes.
std::map<std::string, std::string> Files(const std::string& directory) {
  std::map<std::string, std::string> files;
  DIR* dir = ::opendir(directory.c_str());
  if (dir == nullptr) return files;
  while (const dirent* e = ::readdir(dir)) {
    const std::string name = e->d_name;
    if (name == "." || name == ".." || name == "filler" || name == "lost+found") continue;
    files[name] = cli_testing::Slurp(directory + "/" + name);
  }
  ::closedir(dir);
  return files;
}

enum class Fill { PagesFree, Inodes, AtSync };

struct Case {
  const char* name;
  Fill fill;
  std::size_t pages = 0;  // free pages, for PagesFree
  bool saved = false;
};

const Case kCases[] = {
    {"full before the write", Fill::PagesFree, 0},
    {"full during the write", Fill::PagesFree, 1},
    {"full at the very end of the write", Fill::PagesFree, 2},
    {"exactly room enough", Fill::PagesFree, 3, true},
    {"full when the cache is written out", Fill::AtSync},
    {"no inodes left", Fill::Inodes},
};

struct Command {
  const char* name;
  std::vector<std::string> args;  // "CAT" is the catalog, "DIR" the directory to add
  std::string added;               // the line add puts in
};

const Command kCommands[] = {
    {"sort", {"sort", "CAT"}, ""},
    {"add", {"add", "--map", "B02", "CAT", "DIR"}, "M0000000 TXT B02\r\n"},
};

void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }
void PrintTo(const Command& c, std::ostream* os) { *os << c.name; }

class CliFullDisk : public ::testing::TestWithParam<std::tuple<Case, Command>> {};

TEST_P(CliFullDisk, TheMessageNamesTheFullDiskAndTheOldFileIsWhole) {
  const auto& [c, command] = GetParam();
  MountedFileSystem fs = c.fill == Fill::AtSync ? MountedFileSystem::Ext4OnSmallDisk("16m", "1m")
                                                : MountedFileSystem::Tmpfs(c.fill == Fill::Inodes ? "size=64k,nr_inodes=8"
                                                                                                  : "size=64k,nr_inodes=64");
  if (!fs.Ready()) GTEST_SKIP() << fs.Why();
  const std::string old = OldCatalog();
  Put(fs / "T.QRV", old);
  if (HasFatalFailure()) return;
  switch (c.fill) {
    case Fill::PagesFree: FillLeaving(fs / "filler", c.pages); break;
    case Fill::Inodes: UseAllInodes(fs.Root()); break;
    case Fill::AtSync:
      ::sync();
      // The image's own disk is full: the file system takes the new file into
      // its cache and fails to write it out.
      FillLeaving(fs.Backing() + "/filler", 0);
      break;
  }
  if (HasFatalFailure()) return;
  testing_support::TempDir source;  // the files add catalogues, elsewhere
  source.Write("M0000000.TXT", "x");
  const std::map<std::string, std::string> before = Files(fs.Root());

  std::vector<std::string> args = command.args;
  for (std::string& a : args) {
    if (a == "CAT") a = fs / "T.QRV";
    if (a == "DIR") a = source.Path();
  }
  const cli_testing::Outcome r = cli_testing::RunQorvel(args);

  std::map<std::string, std::string> expected = before;
  if (c.saved) {
    std::string sorted;
    char line[32];
    for (int i = 0; i < 456; ++i) {
      std::snprintf(line, sizeof line, "N%07d TXT A01\r\n", i);
      sorted += line;
    }
    expected["T.QRV"] = command.added + sorted;
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");
  } else {
    EXPECT_EQ(r.status, 2);
    const std::string path = fs / "T.QRV";
    EXPECT_EQ(r.err, c.fill == Fill::Inodes ? "qorvel: " + path + ": cannot be written: disk full; nothing was changed\n"
                                            : "qorvel: " + path + ": disk full; the file on disk is as it was\n");
  }
  EXPECT_EQ(Files(fs.Root()), expected);  // the old file whole, nothing left beside it
}

std::string CaseName(const ::testing::TestParamInfo<std::tuple<Case, Command>>& info) {
  std::string name = std::string(std::get<1>(info.param).name) + "_";
  for (const char ch : std::string(std::get<0>(info.param).name)) name += std::isalnum(static_cast<unsigned char>(ch)) ? ch : '_';
  return name;
}

INSTANTIATE_TEST_SUITE_P(All, CliFullDisk, ::testing::Combine(::testing::ValuesIn(kCases), ::testing::ValuesIn(kCommands)),
                         CaseName);

}  // namespace
