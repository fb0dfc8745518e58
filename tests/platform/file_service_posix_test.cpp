// The POSIX file service on real files in a temporary directory, and the
// catalog writer on top of it. These run as root in CI: read-only targets are refused
// by their mode bits, which root cannot sidestep, and the other refusals
// (missing directory, directory at the path, a pipe) do not depend on the user.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <grp.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "catalog/outcome_messages.h"
#include "model/catalog_files.h"
#include "platform/file_service.h"
#include "platform/posix/file_service_posix.h"
#include "tests/support/message_box_script.h"

namespace {

using platform::FileError;

// Every case runs with the unnamed file the service uses where it can, and
// with the named temporary file of file systems that have no unnamed ones.
class PosixFileServiceTest : public ::testing::TestWithParam<bool> {
 protected:
  // A short, fixed base keeps the paths under the catalog's 79-character limit.
  std::string dir_ = MakeDir();
  platform::posix::PosixFileService service_{GetParam()};
  platform::FileService* previous_ = nullptr;

  static std::string MakeDir() {
    char pattern[] = "/tmp/qfs-XXXXXX";
    return ::mkdtemp(pattern) != nullptr ? pattern : "";
  }
  void SetUp() override {
    ASSERT_FALSE(dir_.empty());
    previous_ = platform::SetFileService(&service_);
  }
  void TearDown() override {
    platform::SetFileService(previous_);
    // Read-only directories left by a test would stop the clean-up.
    for (const std::string& name : platform::posix::PosixFileService().DirectoryNames(dir_))
      ::chmod(At(name).c_str(), 0700);
    std::error_code ignored;
    std::filesystem::remove_all(dir_, ignored);
  }
  static bool IsLink(const std::string& path) {
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode);
  }

  std::string At(const std::string& name) const { return dir_ + "/" + name; }

  static void Put(const std::string& path, const std::string& content) {
    std::ofstream out(path, std::ios::binary);
    out << content;
  }
  static std::string Get(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
  }
  static mode_t Mode(const std::string& path) {
    struct stat st {};
    ::stat(path.c_str(), &st);
    return st.st_mode & 07777;
  }
  std::vector<std::string> Names() const {
    std::vector<std::string> names = platform::Files().DirectoryNames(dir_);
    std::sort(names.begin(), names.end());
    return names;
  }

  static bool Save(const std::string& path, const std::string& content, FileError* error = nullptr) {
    std::unique_ptr<platform::OutputFile> out = platform::Files().CreateReplacing(path, error);
    return out != nullptr && out->Write(content.data(), content.size()) && out->Commit();
  }
};

TEST_P(PosixFileServiceTest, ReadsEveryByte) {
  const std::string content(
      "a\0b\r\n\xff\x80\x1a"
      "end",
      11);
  Put(At("f"), content);
  FileError error = FileError::WriteFault;
  std::unique_ptr<platform::InputFile> in = platform::Files().OpenForReading(At("f"), &error);
  ASSERT_NE(in, nullptr);
  EXPECT_EQ(error, FileError::None);
  std::string got;
  char buffer[4];
  long long n;
  while ((n = in->Read(buffer, sizeof buffer)) > 0) got.append(buffer, static_cast<std::size_t>(n));
  EXPECT_EQ(n, 0);
  EXPECT_EQ(got, content);
}

// The size a read may expect is that of the file opened: through links, and
// not of another file put at the path after the open; a file of /proc tells none.
TEST_P(PosixFileServiceTest, SizeIsThatOfTheFileOpened) {
  Put(At("f.QRV"), std::string(5000, 'x'));
  ::mkdir(At("keep").c_str(), 0755);
  Put(At("keep/R.QRV"), std::string(777, 'r'));
  ASSERT_EQ(::symlink("keep", At("via").c_str()), 0);
  ASSERT_EQ(::symlink("R.QRV", At("keep/L.QRV").c_str()), 0);
  struct Case {
    std::string path;
    long long size;
  } cases[] = {{At("f.QRV"), 5000}, {At("via/L.QRV"), 777}, {"/proc/self/status", 0}};
  for (const Case& c : cases) {
    std::unique_ptr<platform::InputFile> in = platform::Files().OpenForReading(c.path, nullptr);
    ASSERT_NE(in, nullptr) << c.path;
    EXPECT_EQ(in->Size(), c.size) << c.path;
  }
  std::unique_ptr<platform::InputFile> in = platform::Files().OpenForReading(At("f.QRV"), nullptr);
  ASSERT_NE(in, nullptr);
  ASSERT_TRUE(Save(At("f.QRV"), "short"));
  EXPECT_EQ(in->Size(), 5000);
}

TEST_P(PosixFileServiceTest, OpenForReadingFailures) {
  ::mkdir(At("sub").c_str(), 0755);
  Put(At("plain"), "x");
  // A pipe blocks its reader until data comes, a device may never end: either
  // would hang the program. Holding the pipe open here keeps a failing open
  // from blocking the test.
  ASSERT_EQ(::mkfifo(At("pipe.QRV").c_str(), 0644), 0);
  const int pipeHeld = ::open(At("pipe.QRV").c_str(), O_RDWR | O_NONBLOCK);
  ASSERT_GE(pipeHeld, 0);
  ASSERT_EQ(::symlink("/dev/zero", At("zero.QRV").c_str()), 0);
  struct Case {
    std::string path;
    FileError error;
  } cases[] = {{At("missing"), FileError::FileNotFound},     {At("nodir/missing"), FileError::PathNotFound},
               {At("plain/under"), FileError::PathNotFound}, {At("sub"), FileError::AccessDenied},
               {At("pipe.QRV"), FileError::AccessDenied},    {At("zero.QRV"), FileError::AccessDenied},
               {"/dev/zero", FileError::AccessDenied}};
  for (const Case& c : cases) {
    FileError error = FileError::None;
    EXPECT_EQ(platform::Files().OpenForReading(c.path, &error), nullptr) << c.path;
    EXPECT_EQ(error, c.error) << c.path;
  }
  ::close(pipeHeld);
  // A link to an ordinary file is read as that file.
  ASSERT_EQ(::symlink("plain", At("link.QRV").c_str()), 0);
  EXPECT_NE(platform::Files().OpenForReading(At("link.QRV"), nullptr), nullptr);
}

TEST_P(PosixFileServiceTest, EntryExists) {
  ::mkdir(At("sub").c_str(), 0755);
  Put(At("plain"), "");
  EXPECT_TRUE(platform::Files().EntryExists(At("plain")));
  EXPECT_TRUE(platform::Files().EntryExists(At("sub")));
  EXPECT_FALSE(platform::Files().EntryExists(At("missing")));
  EXPECT_FALSE(platform::Files().EntryExists(""));
  ASSERT_EQ(::symlink("sub", At("to-sub").c_str()), 0);
  ASSERT_EQ(::symlink("missing", At("dangling").c_str()), 0);
  EXPECT_TRUE(platform::Files().EntryExists(At("to-sub")));
  EXPECT_FALSE(platform::Files().EntryExists(At("dangling")));
}

TEST_P(PosixFileServiceTest, NothingReachesTheTargetBeforeCommit) {
  Put(At("cat.QRV"), "OLD\r\n");
  {
    std::unique_ptr<platform::OutputFile> out = platform::Files().CreateReplacing(At("cat.QRV"), nullptr);
    ASSERT_NE(out, nullptr);
    ASSERT_TRUE(out->Write("NEW\r\n", 5));
    EXPECT_EQ(Get(At("cat.QRV")), "OLD\r\n");
  }  // dropped without Commit
  EXPECT_EQ(Get(At("cat.QRV")), "OLD\r\n");
  EXPECT_EQ(Names(), std::vector<std::string>{"cat.QRV"});  // no temporary file left behind

  ASSERT_TRUE(Save(At("cat.QRV"), "NEW\r\n"));
  EXPECT_EQ(Get(At("cat.QRV")), "NEW\r\n");
  EXPECT_EQ(Names(), std::vector<std::string>{"cat.QRV"});
  ASSERT_TRUE(Save(At("fresh.QRV"), "X"));
  EXPECT_EQ(Get(At("fresh.QRV")), "X");
}

TEST_P(PosixFileServiceTest, SymlinkIsFollowed) {
  ::mkdir(At("real").c_str(), 0755);
  Put(At("real/cat.QRV"), "OLD");
  ASSERT_EQ(::symlink("real/cat.QRV", At("link.QRV").c_str()), 0);
  ASSERT_TRUE(Save(At("link.QRV"), "NEW"));
  EXPECT_TRUE(IsLink(At("link.QRV")));
  EXPECT_EQ(Get(At("real/cat.QRV")), "NEW");
}

// A relative link counts from the directory it really stands in, also when it
// was reached through a linked directory: reading and saving must agree on
// the file, or an edit is saved somewhere it is never read back from.
TEST_P(PosixFileServiceTest, LinksResolveAsTheKernelResolvesThem) {
  for (const char* d : {"keep", "keep/sub", "m", "m/keep", "other"}) ::mkdir(At(d).c_str(), 0755);
  Put(At("keep/REAL.QRV"), "OLD");
  ASSERT_EQ(::symlink("../keep/sub", At("m/via").c_str()), 0);
  ASSERT_EQ(::symlink("../REAL.QRV", At("keep/sub/L.QRV").c_str()), 0);
  ASSERT_EQ(::symlink((dir_ + "/keep/REAL.QRV").c_str(), At("other/abs.QRV").c_str()), 0);
  ASSERT_EQ(::symlink("../m/via/L.QRV", At("other/chain.QRV").c_str()), 0);
  ASSERT_EQ(::symlink("NEW.QRV", At("keep/dangling.QRV").c_str()), 0);
  ASSERT_EQ(::symlink("loop2", At("other/loop1").c_str()), 0);
  ASSERT_EQ(::symlink("loop1", At("other/loop2").c_str()), 0);

  int round = 0;
  for (const char* via : {"m/via/L.QRV", "other/abs.QRV", "other/chain.QRV"}) {
    const std::string content = "NEW" + std::to_string(++round);
    ASSERT_TRUE(Save(At(via), content)) << via;
    EXPECT_EQ(Get(At("keep/REAL.QRV")), content) << via;
    EXPECT_EQ(Get(At(via)), content) << via;
    EXPECT_TRUE(IsLink(At(via))) << via;
  }
  EXPECT_FALSE(platform::Files().EntryExists(At("m/REAL.QRV")));
  EXPECT_FALSE(platform::Files().EntryExists(At("m/keep/REAL.QRV")));

  // A dangling link is saved through, as open(O_CREAT) would: its target appears.
  ASSERT_TRUE(Save(At("keep/dangling.QRV"), "D"));
  EXPECT_TRUE(IsLink(At("keep/dangling.QRV")));
  EXPECT_EQ(Get(At("keep/NEW.QRV")), "D");

  FileError error = FileError::None;
  EXPECT_EQ(platform::Files().CreateReplacing(At("other/loop1"), &error), nullptr);
  EXPECT_EQ(error, FileError::AccessDenied);
}

// A name is the bytes the file system holds, UTF-8 or not.
TEST_P(PosixFileServiceTest, NamesThatAreNotUtf8) {
  const std::string latin1 = At("caf\xe9.QRV");
  const std::string replaced = At("caf\xef\xbf\xbd.QRV");
  Put(latin1, "OLD\r\n");
  EXPECT_TRUE(platform::Files().EntryExists(latin1));
  EXPECT_FALSE(platform::Files().EntryExists(replaced));
  std::unique_ptr<platform::InputFile> in = platform::Files().OpenForReading(latin1, nullptr);
  ASSERT_NE(in, nullptr);
  char buffer[16];
  EXPECT_EQ(in->Read(buffer, sizeof buffer), 5);
  ASSERT_TRUE(Save(latin1, "NEW\r\n"));
  EXPECT_EQ(Get(latin1), "NEW\r\n");
  EXPECT_EQ(Names(), std::vector<std::string>{"caf\xe9.QRV"});
}

static ino_t Inode(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 ? st.st_ino : 0;
}

// A rename would split a hard link, or cannot be done in a directory the
// user may not write: the file is written in place, so it stays the same
// inode, every name shows the new content, and nothing else appears.
TEST_P(PosixFileServiceTest, WrittenInPlaceWhereARenameWouldNotDo) {
  Put(At("a.QRV"), "OLD CONTENT");
  ASSERT_EQ(::link(At("a.QRV").c_str(), At("b.QRV").c_str()), 0);
  ::mkdir(At("ro").c_str(), 0755);
  Put(At("ro/old"), "OLD CONTENT");
  ::chmod(At("ro").c_str(), 0555);
  for (const std::string& path : {At("a.QRV"), At("ro/old")}) {
    const ino_t before = Inode(path);
    ASSERT_TRUE(Save(path, "NEW")) << path;  // shorter than the old one: the rest must go
    EXPECT_EQ(Get(path), "NEW") << path;
    EXPECT_EQ(Inode(path), before) << path;
    ASSERT_TRUE(Save(path, "NEWER AND LONGER")) << path;
    EXPECT_EQ(Get(path), "NEWER AND LONGER") << path;
  }
  EXPECT_EQ(Get(At("b.QRV")), "NEWER AND LONGER");
  EXPECT_EQ(Names(), (std::vector<std::string>{"a.QRV", "b.QRV", "ro"}));
  EXPECT_EQ(platform::Files().DirectoryNames(At("ro")), std::vector<std::string>{"old"});
  // Dropped without a commit, an in-place save changes nothing.
  {
    FileError error = FileError::None;
    std::unique_ptr<platform::OutputFile> out = platform::Files().CreateReplacing(At("a.QRV"), &error);
    ASSERT_NE(out, nullptr);
    ASSERT_TRUE(out->Write("X", 1));
  }
  EXPECT_EQ(Get(At("a.QRV")), "NEWER AND LONGER");
}

// The kernel's fs.protected_symlinks, read from a file of the test's own: a
// link in a sticky, world-writable directory is followed only when it is the
// follower's or the directory owner's.
TEST_P(PosixFileServiceTest, LinksTheKernelWouldNotFollowAreRefusedWhileTheRuleIsOn) {
  if (::geteuid() != 0) GTEST_SKIP() << "links of another owner need root";
  ::mkdir(At("shared").c_str(), 0777);
  ASSERT_EQ(::chmod(At("shared").c_str(), 01777), 0);
  Put(At("target.QRV"), "OLD");
  ASSERT_EQ(::symlink("../target.QRV", At("shared/theirs.QRV").c_str()), 0);
  ASSERT_EQ(::lchown(At("shared/theirs.QRV").c_str(), 4321, 4321), 0);
  ASSERT_EQ(::symlink("../target.QRV", At("shared/mine.QRV").c_str()), 0);
  // The directory's owner owns the link: followed, whoever follows it.
  ::mkdir(At("owned").c_str(), 0777);
  ASSERT_EQ(::chmod(At("owned").c_str(), 01777), 0);
  ASSERT_EQ(::chown(At("owned").c_str(), 4321, 4321), 0);
  ASSERT_EQ(::symlink("../target.QRV", At("owned/theirs.QRV").c_str()), 0);
  ASSERT_EQ(::lchown(At("owned/theirs.QRV").c_str(), 4321, 4321), 0);
  // Not world-writable: the rule does not apply.
  ::mkdir(At("sticky-only").c_str(), 0755);
  ASSERT_EQ(::chmod(At("sticky-only").c_str(), 01775), 0);
  ASSERT_EQ(::symlink("../target.QRV", At("sticky-only/theirs.QRV").c_str()), 0);
  ASSERT_EQ(::lchown(At("sticky-only/theirs.QRV").c_str(), 4321, 4321), 0);

  struct Case {
    const char* setting;
    const char* link;
    bool followed;
  } cases[] = {{"1\n", "shared/theirs.QRV", false},
               {"0\n", "shared/theirs.QRV", true},
               {"1\n", "shared/mine.QRV", true},
               {"1\n", "owned/theirs.QRV", true},
               {"1\n", "sticky-only/theirs.QRV", true}};
  const std::string setting = At("protected_symlinks");
  for (const Case& c : cases) {
    Put(setting, c.setting);
    Put(At("target.QRV"), "OLD");
    platform::posix::PosixFileService service(GetParam(), setting);
    platform::FileService* before = platform::SetFileService(&service);
    FileError error = FileError::None;
    const bool saved = Save(At(c.link), "NEW", &error);
    platform::SetFileService(before);
    EXPECT_EQ(saved, c.followed) << c.setting << c.link;
    EXPECT_EQ(error, c.followed ? FileError::None : FileError::AccessDenied) << c.link;
    EXPECT_EQ(Get(At("target.QRV")), c.followed ? "NEW" : "OLD") << c.setting << c.link;
    EXPECT_TRUE(IsLink(At(c.link))) << c.link;
  }
}

// Extended attributes (and so the ACL) go with the content to the new file.
TEST_P(PosixFileServiceTest, ExtendedAttributesAreKept) {
  Put(At("x.QRV"), "OLD");
  const std::string note = "a note\0with a zero";
  if (::setxattr(At("x.QRV").c_str(), "user.note", note.data(), note.size(), 0) != 0)
    GTEST_SKIP() << "no user attributes here: " << std::strerror(errno);
  ASSERT_TRUE(Save(At("x.QRV"), "NEW"));
  std::string value(64, '\0');
  const ssize_t n = ::getxattr(At("x.QRV").c_str(), "user.note", value.data(), value.size());
  ASSERT_GE(n, 0) << std::strerror(errno);
  value.resize(static_cast<std::size_t>(n));
  EXPECT_EQ(value, note);
  EXPECT_EQ(Get(At("x.QRV")), "NEW");
}

TEST_P(PosixFileServiceTest, OwnerAndGroupAreKept) {
  if (::geteuid() != 0) GTEST_SKIP() << "giving a file to another owner needs root";
  Put(At("cat.QRV"), "OLD");
  ASSERT_EQ(::chown(At("cat.QRV").c_str(), 4321, 8765), 0);
  ASSERT_EQ(::chmod(At("cat.QRV").c_str(), 02640), 0);  // chown cleared the set-group-id bit; it must survive the save
  ASSERT_TRUE(Save(At("cat.QRV"), "NEW"));
  struct stat st {};
  ASSERT_EQ(::stat(At("cat.QRV").c_str(), &st), 0);
  EXPECT_EQ(st.st_uid, 4321u);
  EXPECT_EQ(st.st_gid, 8765u);
  EXPECT_EQ(st.st_mode & 07777, 02640u);
  EXPECT_EQ(Get(At("cat.QRV")), "NEW");
}

// A user who is not root keeps the file's group when he belongs to it, also
// for a file of another owner that the group may write; a group he does not
// belong to, or another owner, cannot be kept, and the save still works.
// In a sticky directory a user may write another user's writable file but
// not rename over it: the save goes in place and the file stays its owner's;
// the user's own file there is replaced as anywhere.
TEST_P(PosixFileServiceTest, AnotherUsersFileInAStickyDirectoryIsWrittenInPlace) {
  if (::geteuid() != 0) GTEST_SKIP() << "acting as another user needs root";
  constexpr uid_t kUser = 4321, kOther = 7777;
  ASSERT_EQ(::chmod(dir_.c_str(), 0755), 0);
  ::mkdir(At("sticky").c_str(), 0777);
  ASSERT_EQ(::chmod(At("sticky").c_str(), 01777), 0);
  Put(At("sticky/theirs.QRV"), "OLD CONTENT");
  ASSERT_EQ(::chown(At("sticky/theirs.QRV").c_str(), kOther, kOther), 0);
  ASSERT_EQ(::chmod(At("sticky/theirs.QRV").c_str(), 0666), 0);
  Put(At("sticky/mine.QRV"), "OLD CONTENT");
  ASSERT_EQ(::chown(At("sticky/mine.QRV").c_str(), kUser, kUser), 0);
  const ino_t theirs = Inode(At("sticky/theirs.QRV"));
  const ino_t mine = Inode(At("sticky/mine.QRV"));
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    if (::setgroups(0, nullptr) != 0 || ::setgid(kUser) != 0 || ::setuid(kUser) != 0) ::_exit(2);
    int failed = 0;
    for (const char* name : {"sticky/theirs.QRV", "sticky/mine.QRV"}) failed += Save(At(name), "NEW") ? 0 : 1;
    ::_exit(failed);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  EXPECT_EQ(Get(At("sticky/theirs.QRV")), "NEW");
  EXPECT_EQ(Inode(At("sticky/theirs.QRV")), theirs);
  struct stat st {};
  ASSERT_EQ(::stat(At("sticky/theirs.QRV").c_str(), &st), 0);
  EXPECT_EQ(st.st_uid, kOther);
  EXPECT_EQ(Get(At("sticky/mine.QRV")), "NEW");
  EXPECT_NE(Inode(At("sticky/mine.QRV")), mine);
}

TEST_P(PosixFileServiceTest, AUserKeepsTheGroupsHeBelongsTo) {
  if (::geteuid() != 0) GTEST_SKIP() << "acting as another user needs root";
  constexpr uid_t kUser = 4321, kOther = 7777;
  constexpr gid_t kPrimary = 5000, kMember = 5001, kStranger = 5002;
  struct Case {
    const char* name;
    uid_t owner;
    gid_t group;
    uid_t ownerAfter;
    gid_t groupAfter;
  } cases[] = {{"member.QRV", kUser, kMember, kUser, kMember},
               {"stranger.QRV", kUser, kStranger, kUser, kPrimary},
               {"other.QRV", kOther, kMember, kUser, kMember}};
  ASSERT_EQ(::chown(dir_.c_str(), kUser, kPrimary), 0);
  for (const Case& c : cases) {
    Put(At(c.name), "OLD");
    ASSERT_EQ(::chown(At(c.name).c_str(), c.owner, c.group), 0);
    ASSERT_EQ(::chmod(At(c.name).c_str(), 0664), 0);
  }
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    const gid_t groups[] = {kPrimary, kMember};
    if (::setgroups(2, groups) != 0 || ::setgid(kPrimary) != 0 || ::setuid(kUser) != 0) ::_exit(2);
    int failed = 0;
    for (const Case& c : cases) failed += Save(At(c.name), "NEW") ? 0 : 1;
    ::_exit(failed);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  for (const Case& c : cases) {
    struct stat st {};
    ASSERT_EQ(::stat(At(c.name).c_str(), &st), 0);
    EXPECT_EQ(st.st_uid, c.ownerAfter) << c.name;
    EXPECT_EQ(st.st_gid, c.groupAfter) << c.name;
    EXPECT_EQ(st.st_mode & 07777, 0664u) << c.name;
    EXPECT_EQ(Get(At(c.name)), "NEW") << c.name;
  }
}

// Another save of the same catalog meanwhile (a second copy of the program)
// must not take this save's file for a leftover.
TEST_P(PosixFileServiceTest, TwoSavesOfTheSameFileAtOnce) {
  Put(At("cat.QRV"), "OLD");
  std::unique_ptr<platform::OutputFile> first = platform::Files().CreateReplacing(At("cat.QRV"), nullptr);
  ASSERT_NE(first, nullptr);
  ASSERT_TRUE(first->Write("FIRST", 5));
  ASSERT_TRUE(Save(At("cat.QRV"), "SECOND"));
  EXPECT_EQ(Get(At("cat.QRV")), "SECOND");
  EXPECT_TRUE(first->Commit());
  EXPECT_EQ(Get(At("cat.QRV")), "FIRST");
  EXPECT_EQ(Names(), std::vector<std::string>{"cat.QRV"});
}

// A save killed between giving its file a name and the rename leaves that
// name; the next save of the same file removes it, and nothing else: not the
// leftovers of other files, not names that only look alike, not the file of a
// save still at work.
TEST_P(PosixFileServiceTest, LeftoversOfKilledSavesAreRemovedAtTheNextSave) {
  using platform::posix::IsTemporaryNameOf;
  struct Name {
    const char* name;
    bool removed;
  } names[] = {{".cat.QRV.qorvel-Ab3xY9", true},  {".cat.QRV.qorvel-000000", true},  {".dog.QRV.qorvel-Ab3xY9", false},
               {"cat.QRV.qorvel-Ab3xY9", false},  {".cat.QRV.qorvel-Ab3xY", false},  {".cat.QRV.qorvel-Ab3xY99", false},
               {".cat.QRV.qorvel-Ab3x.9", false}, {".cat.QRV.qorvel.Ab3xY9", false}, {".cat.QRV.qorvel-busy00", false}};
  Put(At("cat.QRV"), "OLD");
  for (const Name& n : names) {
    Put(At(n.name), "LEFT");
    EXPECT_EQ(IsTemporaryNameOf(n.name, "cat.QRV"), n.removed || std::string(n.name).ends_with("busy00")) << n.name;
  }
  ::mkdir(At(".cat.QRV.qorvel-dir000").c_str(), 0755);  // not a file: left alone
  // The file of a save at work is held, with a lock, by its writer.
  const int busy = ::open(At(".cat.QRV.qorvel-busy00").c_str(), O_RDONLY);
  ASSERT_GE(busy, 0);
  ASSERT_EQ(::flock(busy, LOCK_EX), 0);

  ASSERT_TRUE(Save(At("cat.QRV"), "NEW"));
  ::close(busy);
  EXPECT_EQ(Get(At("cat.QRV")), "NEW");
  for (const Name& n : names) EXPECT_EQ(platform::Files().EntryExists(At(n.name)), !n.removed) << n.name;
  EXPECT_TRUE(platform::Files().EntryExists(At(".cat.QRV.qorvel-dir000")));
}

// A leftover belongs to whoever ran the killed save. This user's own and the
// file owner's are taken away; one of anybody else stays, whatever its name.
TEST_P(PosixFileServiceTest, LeftoversOfAnotherOwnerStay) {
  if (::geteuid() != 0) GTEST_SKIP() << "files of other owners need root";
  Put(At("cat.QRV"), "OLD");
  ASSERT_EQ(::chown(At("cat.QRV").c_str(), 4321, 4321), 0);
  struct Leftover {
    const char* name;
    uid_t owner;
    bool removed;
  } leftovers[] = {
      {".cat.QRV.qorvel-mine00", ::geteuid(), true},
      {".cat.QRV.qorvel-owner0", 4321, true},
      {".cat.QRV.qorvel-other0", 5555, false},
  };
  for (const Leftover& l : leftovers) {
    Put(At(l.name), "LEFT");
    ASSERT_EQ(::chown(At(l.name).c_str(), l.owner, l.owner), 0);
  }
  ASSERT_TRUE(Save(At("cat.QRV"), "NEW"));
  EXPECT_EQ(Get(At("cat.QRV")), "NEW");
  for (const Leftover& l : leftovers) EXPECT_EQ(platform::Files().EntryExists(At(l.name)), !l.removed) << l.name;
}

// A link's target may be far longer than a catalog path: the save follows it
// whole, as the kernel does, at any length around the first guess of the
// buffer that reads it.
TEST_P(PosixFileServiceTest, LinksWithTargetsLongerThan255BytesAreFollowed) {
  Put(At("R.QRV"), "OLD");
  for (const std::size_t length : {std::size_t{255}, std::size_t{256}, std::size_t{257}, std::size_t{1000}}) {
    SCOPED_TRACE(length);
    std::string target;
    while (target.size() + 2 + 5 <= length) target += "./";
    if (target.size() + 5 < length) target += "/";  // "//" names the same directory
    target += "R.QRV";
    ASSERT_EQ(target.size(), length);
    ASSERT_EQ(::symlink(target.c_str(), At("L.QRV").c_str()), 0);
    const std::string content = "NEW " + std::to_string(length);
    EXPECT_TRUE(Save(At("L.QRV"), content));
    EXPECT_EQ(Get(At("R.QRV")), content);
    EXPECT_TRUE(IsLink(At("L.QRV")));
    char read[2048];
    const ssize_t n = ::readlink(At("L.QRV").c_str(), read, sizeof read);
    EXPECT_EQ(std::string(read, n > 0 ? static_cast<std::size_t>(n) : 0), target);
    EXPECT_EQ(Names(), (std::vector<std::string>{"L.QRV", "R.QRV"}));
    ::unlink(At("L.QRV").c_str());
  }
}

TEST_P(PosixFileServiceTest, PermissionsAreKept) {
  for (const mode_t mode : {mode_t{0640}, mode_t{0604}, mode_t{0754}, mode_t{0620}, mode_t{0200}}) {
    Put(At("p"), "old");
    ASSERT_EQ(::chmod(At("p").c_str(), mode), 0);
    ASSERT_TRUE(Save(At("p"), "new")) << std::oct << mode;
    EXPECT_EQ(Mode(At("p")), mode) << std::oct << mode;
  }
}

TEST_P(PosixFileServiceTest, TargetsThatCannotBeWrittenAreRefused) {
  ::mkdir(At("sub").c_str(), 0755);
  ::mkdir(At("ro").c_str(), 0755);
  Put(At("ro/old"), "OLD");
  ::chmod(At("ro").c_str(), 0555);
  Put(At("readonly"), "OLD");
  ::chmod(At("readonly").c_str(), 0444);
  ASSERT_EQ(::mkfifo(At("pipe").c_str(), 0644), 0);
  ASSERT_EQ(::symlink("readonly", At("link-to-readonly").c_str()), 0);
  // A name so long that no temporary name fits beside it.
  ASSERT_EQ(::symlink(std::string(250, 'n').c_str(), At("link-to-long").c_str()), 0);
  struct Case {
    std::string path;
    FileError error;
  } cases[] = {{At("readonly"), FileError::AccessDenied},
               {At("link-to-readonly"), FileError::AccessDenied},
               {At("nodir/cat.QRV"), FileError::PathNotFound},
               {At("sub"), FileError::AccessDenied},
               {At("ro/new"), FileError::AccessDenied},
               {At("pipe"), FileError::AccessDenied},
               {"", FileError::FileNotFound},
               {At("link-to-long"), FileError::AccessDenied}};
  for (const Case& c : cases) {
    FileError error = FileError::None;
    EXPECT_EQ(platform::Files().CreateReplacing(c.path, &error), nullptr) << c.path;
    EXPECT_EQ(error, c.error) << c.path;
  }
  EXPECT_EQ(Get(At("readonly")), "OLD");
  EXPECT_TRUE(platform::Files().EntryExists(At("pipe")));
}

TEST_P(PosixFileServiceTest, FailedCommitLeavesWhatWasThere) {
  Put(At("cat.QRV"), "OLD");
  std::unique_ptr<platform::OutputFile> out = platform::Files().CreateReplacing(At("cat.QRV"), nullptr);
  ASSERT_NE(out, nullptr);
  ASSERT_TRUE(out->Write("NEW", 3));
  // Something else takes the name meanwhile; the rename over it must fail.
  ASSERT_EQ(::unlink(At("cat.QRV").c_str()), 0);
  ASSERT_EQ(::mkdir(At("cat.QRV").c_str(), 0755), 0);
  Put(At("cat.QRV/inside"), "KEEP");
  EXPECT_FALSE(out->Commit());
  EXPECT_EQ(out->LastError(), FileError::WriteFault);
  EXPECT_FALSE(out->Write("MORE", 4));
  out.reset();
  EXPECT_EQ(Get(At("cat.QRV/inside")), "KEEP");
  EXPECT_EQ(Names(), std::vector<std::string>{"cat.QRV"});
}

TEST_P(PosixFileServiceTest, DirectoryNames) {
  Put(At("a.MAP"), "");
  Put(At(".hidden"), "");
  ::mkdir(At("sub").c_str(), 0755);
  EXPECT_EQ(Names(), (std::vector<std::string>{".hidden", "a.MAP", "sub"}));
  EXPECT_TRUE(platform::Files().DirectoryNames(At("missing")).empty());
}

// The catalog writer and the map reader on real files.
TEST_P(PosixFileServiceTest, CatalogWriterOnRealFiles) {
  ::mkdir(At("sub").c_str(), 0755);
  ::mkdir(At("ro").c_str(), 0555);
  Put(At("readonly.QRV"), "OLD\r\n");
  ::chmod(At("readonly.QRV").c_str(), 0444);
  model::EntryCollection entries;
  for (const char* t : {"B            1", "A            2"}) entries.InsertUnique(t);

  for (const std::string& path : {At("readonly.QRV"), At("nodir/x.QRV"), At("sub"), At("ro/x.QRV")}) {
    testing_support::MessageBoxScript boxes;
    bool modified = true;
    const model::FileOutcome saved = model::WriteCatalogFile(path, entries, [&] { modified = false; });
    catalog::ShowOutcome(nullptr, saved);
    EXPECT_EQ(saved.What, model::FileOutcome::Kind::NotCreated) << path;
    EXPECT_TRUE(modified);
    ASSERT_EQ(boxes.Shown().size(), 1u) << path;
    EXPECT_EQ(boxes.Shown()[0].text, "Open error\r" + path);
  }
  EXPECT_EQ(Get(At("readonly.QRV")), "OLD\r\n");

  bool modified = true;
  ASSERT_TRUE(model::WriteCatalogFile(At("new.QRV"), entries, [&] { modified = false; }).Ok());
  EXPECT_FALSE(modified);
  EXPECT_EQ(Get(At("new.QRV")), "A            2\r\nB            1\r\n");
}

TEST_P(PosixFileServiceTest, MapFileWithLowerCaseExtension) {
  Put(At("books.map"), "A01 Tax papers\r\n");
  const model::MapListContents read = model::ReadMapListFile(At("books.qrv"));
  ASSERT_EQ(read.Maps.Count(), 1);
  EXPECT_EQ(*read.Maps.At(0), "A01 Tax papers");
}

INSTANTIATE_TEST_SUITE_P(Both, PosixFileServiceTest, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) { return info.param ? "Unnamed" : "Named"; });

}  // namespace
