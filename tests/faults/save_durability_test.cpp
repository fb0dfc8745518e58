// A save's durability, observed in a system-call trace of the real programs:
// the new content is synced before the rename makes it the file, the
// directory is synced after the rename, and only then does the program report
// success (its exit status 0). Traced for qorvel sort and for the writer the
// window uses (the save driver), with the unnamed temporary file and with a
// named one.

#include <gtest/gtest.h>

#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/temp_dir.h"

namespace {

// Runs argv under strace; the trace's lines, or none when strace could not run.
// With -y each descriptor shows its file: 4</dir/T.QRV>, or for an unnamed
// file 4</dir/#123>(deleted).
std::vector<std::string> Trace(const std::vector<std::string>& argv, const std::string& log) {
  // A sanitized build's leak check stops a traced program (it cannot run
  // under ptrace): off for the traced run.
  std::string command = "ASAN_OPTIONS=\"${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0\" strace -o '" + log +
                        "' -y -e trace=openat,write,fsync,fdatasync,linkat,renameat,renameat2,rename";
  for (const std::string& a : argv) command += " '" + a + "'";
  command += " >/dev/null 2>&1";
  const int status = std::system(command.c_str());
  if (status == -1 || !WIFEXITED(status) || WEXITSTATUS(status) != 0) return {};
  std::ifstream in(log);
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

bool StartsWith(const std::string& line, const std::string& head) { return line.compare(0, head.size(), head) == 0; }

// The call returned 0 (strace pads the result to a column: ")     = 0").
bool Succeeded(const std::string& line) {
  const std::size_t close = line.rfind(')');
  if (close == std::string::npos) return false;
  const std::size_t result = line.find_first_not_of(' ', close + 1);
  return result != std::string::npos && line.compare(result, std::string::npos, "= 0") == 0;
}

// An fsync or fdatasync of the descriptor fd ("4<" for descriptor 4) that succeeded.
bool IsSyncOf(const std::string& line, const std::string& fd) {
  return (StartsWith(line, "fsync(" + fd) || StartsWith(line, "fdatasync(" + fd)) && Succeeded(line);
}

struct Writer {
  const char* name;
  std::vector<std::string> args;  // "CAT" is the catalog saved
  std::string firstLine;          // of the file it writes
};

void PrintTo(const Writer& w, std::ostream* os) { *os << w.name; }

class SaveDurability : public ::testing::TestWithParam<Writer> {};

TEST_P(SaveDurability, NewFileThenDirectoryAreSyncedBeforeSuccessIsReported) {
  if (std::system("strace -V >/dev/null 2>&1") != 0) GTEST_SKIP() << "strace is not installed";
  testing_support::TempDir dir;
  char* real = ::realpath(dir.Path().c_str(), nullptr);
  ASSERT_NE(real, nullptr);
  const std::string directory = real;
  std::free(real);
  std::string old;
  char line[32];
  for (int i = 455; i >= 0; --i) {
    std::snprintf(line, sizeof line, "N%07d TXT B02\r\n", i);
    old += line;
  }
  dir.Write("T.QRV", old);
  std::vector<std::string> args = GetParam().args;
  for (std::string& a : args)
    if (a == "CAT") a = directory + "/T.QRV";
  const std::vector<std::string> trace = Trace(args, dir / "trace");
  ASSERT_FALSE(trace.empty()) << "the traced save failed";

  // Where each step stands in the trace; -1 when it is not there.
  int rename = -1;
  for (int i = 0; i < static_cast<int>(trace.size()); ++i)
    if (StartsWith(trace[i], "rename") && Succeeded(trace[i]) && trace[i].find("\"T.QRV\")") != std::string::npos)
      rename = i;
  ASSERT_GE(rename, 0) << "no rename onto T.QRV";

  // The new file: the descriptor its content starts on, and its last write before the rename.
  std::string fd;
  for (int i = 0; i < rename && fd.empty(); ++i)
    if (StartsWith(trace[i], "write(") && trace[i].find(", \"N0000000 TXT") != std::string::npos &&
        trace[i].find('<') != std::string::npos)
      fd = trace[i].substr(6, trace[i].find('<') - 6);
  ASSERT_FALSE(fd.empty()) << "the new content was not written before the rename";
  int lastWrite = -1;
  for (int i = 0; i < rename; ++i)
    if (StartsWith(trace[i], "write(" + fd + "<")) lastWrite = i;
  int fileSync = -1;
  for (int i = lastWrite + 1; i < rename; ++i)
    if (IsSyncOf(trace[i], fd + "<")) fileSync = i;
  EXPECT_GE(fileSync, 0) << "the new file is not synced between its last write and the rename";

  int dirSync = -1;
  for (int i = rename + 1; i < static_cast<int>(trace.size()) && dirSync < 0; ++i) {
    const std::size_t at = trace[i].find('<');
    if (at != std::string::npos && trace[i].compare(at, directory.size() + 3, "<" + directory + ">)") == 0 &&
        IsSyncOf(trace[i], trace[i].substr(trace[i].find('(') + 1, at - trace[i].find('(') - 1) + "<"))
      dirSync = i;
  }
  EXPECT_GT(dirSync, rename) << "the directory is not synced after the rename";

  // Success is reported last: the exit with 0 comes after both syncs.
  EXPECT_EQ(trace.back(), "+++ exited with 0 +++");
  std::string shown;
  for (const std::string& line : trace) shown += line + "\n";
  if (HasFailure()) ADD_FAILURE() << "the trace:\n" << shown;
  EXPECT_EQ(dir.Read("T.QRV").substr(0, 18), GetParam().firstLine);
}

INSTANTIATE_TEST_SUITE_P(
    Writers, SaveDurability,
    ::testing::Values(Writer{"qorvel_sort", {QORVEL_BINARY, "sort", "CAT"}, "N0000000 TXT B02\r\n"},
                      Writer{"window_writer", {QORVEL_SAVE_DRIVER, "CAT", "456", "1", "0"}, "N0000000 TXT A01\r\n"},
                      Writer{"window_writer_named_temporary", {QORVEL_SAVE_DRIVER, "CAT", "456", "1", "0", "named"},
                             "N0000000 TXT A01\r\n"}),
    [](const ::testing::TestParamInfo<Writer>& info) { return std::string(info.param.name); });

}  // namespace
