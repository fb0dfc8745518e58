// One program per settings file: the message a later start sends, the
// socket's place, the lock, and a hand-over to a program that listens.

#include "platform/qt/instance_link.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QTest>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <future>
#include <memory>
#include <string>
#include <vector>

#include "tests/support/temp_dir.h"

namespace {

using platform::qt::Decoded;
using platform::qt::DecodeHandOver;
using platform::qt::EncodeHandOver;
using platform::qt::HandOverMessage;
using platform::qt::HandOverResult;
using platform::qt::InstanceLock;
using platform::qt::InstanceServer;
using platform::qt::InstanceSocketPath;
using testing_support::TempDir;

// DecodeHandOver takes the buffer by reference and removes the message it reads, so each pass
// works on its own copy and an empty rest shows that nothing was left over. The cases cover a
// message with no names at all, a newline inside a name, a byte that is not valid UTF-8 (\xE9),
// and long strings.
TEST(HandOverMessageTest, NamesAndTokensComeBackByteForByte) {
  const HandOverMessage cases[] = {
      {},
      {{"/a/B.QRV"}, "", ""},
      {{"/a/my catalog.QRV", "/a/caf\xE9.QRV", "/line\nend.QRV", "/a/B.QRV"}, "token-1", "id_TIME123"},
      {{std::string(4096, 'x')}, std::string(300, 't'), ""},
  };
  for (const HandOverMessage& message : cases) {
    std::string data = EncodeHandOver(message);
    HandOverMessage got;
    ASSERT_EQ(DecodeHandOver(data, &got), Decoded::Complete);
    EXPECT_EQ(got, message);
    EXPECT_TRUE(data.empty());
  }
}

TEST(HandOverMessageTest, APartOfAMessageWaitsForTheRestAndTwoComeApart) {
  const HandOverMessage first{{"/a/A.QRV", "/a/B.QRV"}, "t", ""};
  const HandOverMessage second{{"/c/C.QRV"}, "", "s"};
  const std::string whole = EncodeHandOver(first) + EncodeHandOver(second);
  std::string data;
  HandOverMessage got;
  std::size_t i = 0;
  // One byte at a time, since a stream socket may cut a message anywhere: until its last byte is
  // there, the decoder must say Incomplete and not Bad, or a slow sender would be turned away.
  for (; i < whole.size(); ++i) {
    data.push_back(whole[i]);
    const Decoded d = DecodeHandOver(data, &got);
    if (d == Decoded::Complete) break;
    ASSERT_EQ(d, Decoded::Incomplete) << i;
  }
  // The break skips ++i, so i is still the index of the byte that completed the first message and
  // i + 1 is its length.
  EXPECT_EQ(i + 1, EncodeHandOver(first).size());
  EXPECT_EQ(got, first);
  // The second message decodes correctly only if the first one's bytes are gone from data;
  // otherwise the first would come out again.
  data += whole.substr(i + 1);
  ASSERT_EQ(DecodeHandOver(data, &got), Decoded::Complete);
  EXPECT_EQ(got, second);
}

TEST(HandOverMessageTest, WhatIsNoMessageOfOursIsBad) {
  // Strings with zeros inside need the explicit length, as the constructor from a plain literal
  // stops at the first zero. The count follows the eight-letter mark with its zero and two empty
  // fields: 8 + 3 bytes, then for "-1" two characters and a zero, 14 in all. The first case holds
  // no zero at all, yet must be Bad at once instead of waiting for more.
  const std::string cases[] = {
      std::string("GET / HTTP/1.1\r\n"),
      std::string("QORVELW2\0", 9),
      std::string("QORVELW1\0\0\0x\0", 13),  // no count
      std::string("QORVELW1\0\0\0\0", 12),   // an empty count
      std::string("QORVELW1\0\0\0-1\0", 14),
      std::string("QORVELW1\0\0\0"
                  "99999999\0",
                  20),  // more names than any start gives
  };
  for (const std::string& c : cases) {
    std::string data = c;
    HandOverMessage got;
    EXPECT_EQ(DecodeHandOver(data, &got), Decoded::Bad) << c;
  }
}

class SocketPathTest : public ::testing::Test {
 protected:
  SocketPathTest() {
    runtime = dir / "run";
    std::filesystem::create_directory(runtime);
    // A new directory's mode depends on the umask and may let group or others in, which
    // InstanceSocketPath refuses; the tests start from a directory it accepts.
    chmod(runtime.c_str(), 0700);
  }
  // A server at path, listening, that keeps every message it takes in taken.
  static std::unique_ptr<InstanceServer> Serve(const std::string& path, std::vector<HandOverMessage>& taken) {
    // The handler keeps a reference to taken, so the caller must declare the vector before the
    // server, which is then destroyed first.
    auto server =
        std::make_unique<InstanceServer>(InstanceLock::TryTake(path), path, [&taken](const HandOverMessage& m) {
          taken.push_back(m);
          return true;
        });
    std::string error;
    if (!server->Listen(&error)) {
      // ASSERT macros work only in functions returning void, so the failure is recorded here and
      // the caller checks for null.
      ADD_FAILURE() << "cannot listen: " << error;
      return nullptr;
    }
    return server;
  }
  TempDir dir;
  std::string runtime;
};

TEST_F(SocketPathTest, OnlyAPrivateRuntimeDirectoryOfTheUserServes) {
  const std::string settings = dir / "cfg/QORVELW.SET";
  // rfind with position 0 looks only at the start of the path: 0 means that it begins with this
  // prefix, npos that it does not.
  EXPECT_EQ(InstanceSocketPath(settings, runtime.c_str()).rfind(runtime + "/quorvel-", 0), 0u);
  EXPECT_EQ(InstanceSocketPath(settings, nullptr), "");
  EXPECT_EQ(InstanceSocketPath(settings, "relative/run"), "");
  EXPECT_EQ(InstanceSocketPath(settings, (dir / "missing").c_str()), "");
  dir.Write("file", "");
  EXPECT_EQ(InstanceSocketPath(settings, (dir / "file").c_str()), "");
  // Each mode grants something to the group, to others or to both; reading alone is already too
  // much.
  for (mode_t open : {0750, 0705, 0770, 0777}) {
    chmod(runtime.c_str(), open);
    EXPECT_EQ(InstanceSocketPath(settings, runtime.c_str()), "") << std::oct << open;
  }
}

TEST_F(SocketPathTest, OneSettingsDirectoryOneSocketHoweverItIsSpelled) {
  // Taken while cfg does not exist yet. A first start may come before the directory is made and a
  // later one after it, and both must arrive at the same socket.
  const std::string before = InstanceSocketPath(dir / "cfg/QORVELW.SET", runtime.c_str());
  std::filesystem::create_directory(dir / "cfg");
  std::filesystem::create_directory_symlink(dir / "cfg", dir / "link");
  EXPECT_EQ(InstanceSocketPath(dir / "cfg/QORVELW.SET", runtime.c_str()), before);  // made meanwhile
  EXPECT_EQ(InstanceSocketPath(dir / "link/QORVELW.SET", runtime.c_str()), before);
  EXPECT_EQ(InstanceSocketPath(dir / "cfg/../cfg/QORVELW.SET", runtime.c_str()), before);
  // Here the last directory, sub, is missing under both spellings, so the link has to be resolved
  // in the part of the path that exists.
  EXPECT_EQ(InstanceSocketPath(dir / "link/sub/QORVELW.SET", runtime.c_str()),
            InstanceSocketPath(dir / "cfg/sub/QORVELW.SET", runtime.c_str()));
  EXPECT_NE(InstanceSocketPath(dir / "other/QORVELW.SET", runtime.c_str()), before);
  EXPECT_NE(InstanceSocketPath(dir / "cfg/OTHER.SET", runtime.c_str()), before);
}

// A socket's address holds 107 bytes and the ending zero.
TEST_F(SocketPathTest, TheSocketsPathFitsAnAddressOrThereIsNone) {
  const std::size_t room = sizeof(sockaddr_un{}.sun_path) - 1;
  // The prefix has 9 characters and 16 more follow it, 25 in all. With room at 107 the directory
  // is filled up to 82 characters, and 82 + 25 is just 107; the second round gives 108, one too
  // many.
  const std::size_t suffix = std::string("/quorvel-").size() + 16;
  for (const std::size_t length : {room, room + 1}) {
    std::string deep = runtime + "/";
    // The subtraction is unsigned: the temporary directory's own path must be short enough to
    // leave at least one character to fill.
    deep += std::string(length - suffix - deep.size(), 'r');
    ASSERT_TRUE(std::filesystem::create_directory(deep)) << deep;
    // Private again, so that only the length can be the reason for an empty path.
    chmod(deep.c_str(), 0700);
    const std::string path = InstanceSocketPath(dir / "QORVELW.SET", deep.c_str());
    if (length == room)
      EXPECT_EQ(path.size(), room);
    else
      EXPECT_EQ(path, "");
  }
}

TEST_F(SocketPathTest, TheLockIsHeldByOneAtATimeAndLetGoWithItsHolder) {
  const std::string path = InstanceSocketPath(dir / "QORVELW.SET", runtime.c_str());
  auto first = InstanceLock::TryTake(path);
  ASSERT_NE(first, nullptr);
  // The second try comes from the same process, so the lock must shut out its own process too;
  // fcntl record locks alone would not.
  EXPECT_EQ(InstanceLock::TryTake(path), nullptr);
  struct stat st {};
  ASSERT_EQ(stat((path + ".lock").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  first.reset();
  EXPECT_NE(InstanceLock::TryTake(path), nullptr);
}

TEST_F(SocketPathTest, WithNoProgramRunningTheStartIsTheFirst) {
  const std::string path = InstanceSocketPath(dir / "QORVELW.SET", runtime.c_str());
  // A socket left by a killed program: nobody listens there.
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
  const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
  ASSERT_EQ(bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof(address)), 0);
  // Closing a bound socket leaves its file in place, and connecting to it is then refused.
  close(fd);
  HandOverResult result = platform::qt::HandOver(path, {{"/a/A.QRV"}, "", ""});
  EXPECT_EQ(result.Result, HandOverResult::Kind::First);
  ASSERT_NE(result.Lock, nullptr);
  // The result still holds the lock, so no other start can become the first between this answer
  // and the moment this one listens.
  EXPECT_EQ(InstanceLock::TryTake(path), nullptr);
}

TEST_F(SocketPathTest, WhereNoLockCanBeMadeTheStartRunsAlone) {
  const std::string path = InstanceSocketPath(dir / "QORVELW.SET", runtime.c_str());
  // Something that no one opens for writing, whoever it is.
  ASSERT_TRUE(std::filesystem::create_directory(path + ".lock"));
  bool unusable = false;
  // A null lock alone could also mean that another program holds it; the flag tells the two apart,
  // and HandOver answers Alone instead of looking for a program to take the names.
  EXPECT_EQ(InstanceLock::TryTake(path, &unusable), nullptr);
  EXPECT_TRUE(unusable);
  EXPECT_EQ(platform::qt::HandOver(path, {}).Result, HandOverResult::Kind::Alone);
}

TEST_F(SocketPathTest, ARunningProgramTakesTheNamesOnceItCanAndTheSenderWaitsForIt) {
  const std::string path = InstanceSocketPath(dir / "QORVELW.SET", runtime.c_str());
  // What a killed program left there.
  { std::ofstream(path) << ""; }
  std::vector<HandOverMessage> taken;
  // bind fails on a path that exists, so Listen has to clear the leftover file first; S_ISSOCK
  // below shows that a socket took its place.
  const std::unique_ptr<InstanceServer> server = Serve(path, taken);
  ASSERT_NE(server, nullptr);
  struct stat st {};
  ASSERT_EQ(stat(path.c_str(), &st), 0);
  EXPECT_TRUE(S_ISSOCK(st.st_mode));
  EXPECT_EQ(st.st_mode & 077, 0u);  // the user's only

  const HandOverMessage sent{{"/a/A.QRV", "/a/B.QRV"}, "tok", ""};
  // HandOver blocks until it has an answer, while the server works in this thread's event loop;
  // called here directly, it would keep the server from answering. launch::async forces a thread
  // of its own, where a deferred call would not start before get().
  auto sender = std::async(std::launch::async, [&] { return platform::qt::HandOver(path, sent).Result; });
  // Not ready yet (the frame is being set up): the sender waits.
  QTest::qWait(200);
  EXPECT_TRUE(taken.empty());
  EXPECT_EQ(sender.wait_for(std::chrono::seconds(0)), std::future_status::timeout);
  // A modal dialog open: the names wait until it closes.
  QDialog dialog;
  dialog.setModal(true);
  dialog.show();
  server->SetReady();
  QTest::qWait(200);
  EXPECT_TRUE(taken.empty());
  dialog.hide();
  ASSERT_TRUE(QTest::qWaitFor([&] { return !taken.empty(); }, 20000));
  EXPECT_EQ(taken.front(), sent);
  // Polled with a zero wait, because get() would block the event loop before the sender has its
  // answer.
  ASSERT_TRUE(QTest::qWaitFor([&] { return sender.wait_for(std::chrono::seconds(0)) == std::future_status::ready; }));
  EXPECT_EQ(sender.get(), HandOverResult::Kind::Handed);

  server->Close();
  EXPECT_NE(stat(path.c_str(), &st), 0);  // the socket goes with the program
}

// A raw client of the socket: connects, sends data, and closes its end.
void SendAndLeave(const std::string& path, const std::string& data) {
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
  const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof(address)), 0);
  // Connecting and sending succeed before the server accepts, since the kernel queues both; so
  // this can run in the server's own thread. MSG_NOSIGNAL makes a closed connection an error here
  // instead of a SIGPIPE that ends the test program.
  ASSERT_EQ(send(fd, data.data(), data.size(), MSG_NOSIGNAL), static_cast<ssize_t>(data.size()));
  close(fd);
}

// Names whose sender gave up before they could be taken are not opened, and
// what is no message of ours is dropped; the program goes on taking names.
TEST_F(SocketPathTest, NamesOfASenderThatLeftAndStrangersAreDropped) {
  const std::string path = InstanceSocketPath(dir / "QORVELW.SET", runtime.c_str());
  std::vector<HandOverMessage> taken;
  const std::unique_ptr<InstanceServer> server = Serve(path, taken);
  ASSERT_NE(server, nullptr);
  QDialog dialog;
  dialog.setModal(true);
  dialog.show();
  server->SetReady();
  SendAndLeave(path, EncodeHandOver({{"/a/GONE.QRV"}, "", ""}));  // waits behind the dialog, then gives up
  SendAndLeave(path, "GET / HTTP/1.0\r\n\r\n");
  SendAndLeave(path, EncodeHandOver({{"/a/CUT.QRV"}, "", ""}).substr(0, 12));  // ends in the middle
  // Lets the server read all three and see their ends while the dialog still holds names back. The
  // wait after hide() then gives any name wrongly kept the time to show up.
  QTest::qWait(300);
  dialog.hide();
  QTest::qWait(300);
  EXPECT_TRUE(taken.empty());

  const HandOverMessage sent{{"/a/A.QRV"}, "", ""};
  auto sender = std::async(std::launch::async, [&] { return platform::qt::HandOver(path, sent).Result; });
  ASSERT_TRUE(QTest::qWaitFor([&] { return !taken.empty(); }, 20000));
  ASSERT_TRUE(QTest::qWaitFor([&] { return sender.wait_for(std::chrono::seconds(0)) == std::future_status::ready; }));
  EXPECT_EQ(sender.get(), HandOverResult::Kind::Handed);
  // Exactly one: the server still works after the strangers, and none of the dropped names came in
  // late.
  ASSERT_EQ(taken.size(), 1u);
  EXPECT_EQ(taken.front(), sent);
}

}  // namespace
