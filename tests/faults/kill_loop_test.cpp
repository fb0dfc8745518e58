// The real writer, saving a large catalog again and again, killed with
// SIGKILL at random moments. After every kill the catalog is one of the two
// contents it alternates between, whole; the only other name in the directory
// may be the temporary name of the save that was killed between giving its
// file a name and the rename, and the next save removes it.

#include <gtest/gtest.h>

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "platform/posix/file_service_posix.h"
#include "tests/support/temp_dir.h"

extern char** environ;

namespace {

constexpr int kLines = 16000;  // close to the most a catalog holds
constexpr int kKills = 60;

std::string Content(const char* code) {
  std::string bytes;
  char line[32];
  for (int i = 0; i < kLines; ++i) {
    std::snprintf(line, sizeof line, "N%07d TXT %s\r\n", i, code);
    bytes += line;
  }
  return bytes;
}

// count saves (0: without end), the first of them with "B02" when second.
pid_t StartDriver(const std::string& path, bool named, int count, bool second = false) {
  const std::string lines = std::to_string(kLines);
  const std::string saves = std::to_string(count);
  char* args[] = {const_cast<char*>(QORVEL_SAVE_DRIVER),
                  const_cast<char*>(path.c_str()),
                  const_cast<char*>(lines.c_str()),
                  const_cast<char*>(saves.c_str()),
                  const_cast<char*>(second ? "1" : "0"),
                  const_cast<char*>(named ? "named" : "unnamed"),
                  nullptr};
  pid_t pid = -1;
  if (posix_spawn(&pid, QORVEL_SAVE_DRIVER, nullptr, nullptr, args, environ) != 0) return -1;
  return pid;
}

int Wait(pid_t pid) {
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  return status;
}

// With the unnamed file the service uses where it can, and with the named
// temporary file of file systems that have none (whose name then stands for
// the whole save, so kills leave it far more often).
class KillLoop : public ::testing::TestWithParam<bool> {};

TEST_P(KillLoop, EveryKillLeavesTheOldOrTheNewCatalogWhole) {
  const bool named = GetParam();
  testing_support::TempDir dir;
  ASSERT_FALSE(dir.Path().empty());
  const std::string path = dir / "K.QRV";
  const std::string a = Content("A01");
  const std::string b = Content("B02");

  // One whole save first, timed, so that the kills spread over whole saves.
  const auto started = std::chrono::steady_clock::now();
  ASSERT_EQ(Wait(StartDriver(path, named, 1)), 0);
  const auto oneSave = std::chrono::steady_clock::now() - started;
  ASSERT_EQ(dir.Read("K.QRV"), a);
  const long long spread =
      std::max<long long>(2000, 3 * std::chrono::duration_cast<std::chrono::microseconds>(oneSave).count());

  std::mt19937 random(std::random_device{}());
  std::uniform_int_distribution<long long> delay(0, spread);
  platform::posix::PosixFileService files;
  int wrong = 0, sawOld = 0, sawNew = 0, leftovers = 0;
  for (int kill = 0; kill < kKills; ++kill) {
    const std::string before = dir.Read("K.QRV");
    // The first save of each run changes the content.
    const pid_t pid = StartDriver(path, named, 0, before == a);
    ASSERT_GT(pid, 0);
    std::this_thread::sleep_for(std::chrono::microseconds(delay(random)));
    ::kill(pid, SIGKILL);
    const int status = Wait(pid);
    ASSERT_TRUE(WIFSIGNALED(status)) << "the driver ended before it was killed, status " << status;

    const std::string now = dir.Read("K.QRV");
    if (now != a && now != b) {
      ++wrong;
      ADD_FAILURE() << "kill " << kill << ": the catalog holds " << now.size() << " bytes of neither content";
    }
    (now == before ? sawOld : sawNew)++;
    std::vector<std::string> others;
    for (const std::string& name : files.DirectoryNames(dir.Path()))
      if (name != "K.QRV") others.push_back(name);
    if (others.empty()) continue;
    ++leftovers;
    ASSERT_EQ(others.size(), 1u) << "kill " << kill;
    EXPECT_TRUE(platform::posix::IsTemporaryNameOf(others[0], "K.QRV")) << others[0];
    // The next save removes it.
    ASSERT_EQ(Wait(StartDriver(path, named, 1)), 0);
    EXPECT_EQ(files.DirectoryNames(dir.Path()), std::vector<std::string>{"K.QRV"}) << "kill " << kill;
    EXPECT_EQ(dir.Read("K.QRV"), a);
  }
  ASSERT_EQ(Wait(StartDriver(path, named, 1)), 0);
  EXPECT_EQ(files.DirectoryNames(dir.Path()), std::vector<std::string>{"K.QRV"});
  EXPECT_EQ(wrong, 0);
  RecordProperty("kills", kKills);
  RecordProperty("catalog_unchanged", sawOld);
  RecordProperty("catalog_replaced", sawNew);
  RecordProperty("temporary_names_left", leftovers);
  std::printf(
      "kills %d, old content %d, new content %d, neither %d, temporary names left %d (all removed by the next save)\n",
      kKills, sawOld, sawNew, wrong, leftovers);
}

INSTANTIATE_TEST_SUITE_P(Both, KillLoop, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) { return info.param ? "Named" : "Unnamed"; });

}  // namespace
