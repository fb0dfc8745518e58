// Saving catalogs and the settings file on real, small file systems that fail
// in real ways: full before, during and at the very end of the write and at
// sync, out of inodes, read-only, directories taken away, links of every kind,
// names that are not UTF-8, hard links, files of another owner. After each
// save: the message the program shows, every file of the file system byte for
// byte, and nothing left that was not there before.
//
// Each case mounts its own tmpfs (or an ext4 image on a tmpfs smaller than
// the image, for a disk that fills up only when the cache is written out), so
// the cases need root; without it they are skipped.

#include <gtest/gtest.h>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <cstdio>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/main_frame.h"
#include "app/settings_file.h"
#include "app/stream_types.h"
#include "catalog/outcome_messages.h"
#include "model/catalog_files.h"
#include "platform/file_service.h"
#include "platform/posix/file_service_posix.h"
#include "platform/program_identity.h"
#include "tests/faults/filling.h"
#include "tests/faults/mounted_file_system.h"
#include "tests/support/fake_frame.h"
#include "tests/support/forwarding_files.h"
#include "tests/support/message_box_script.h"
#include "tests/support/temp_dir.h"

namespace {

using testing_support::MountedFileSystem;

using testing_support::FillLeaving;
using testing_support::kPage;
using testing_support::Put;
using testing_support::UseAllInodes;

// ---- the file system as it stands -------------------------------------------

// Every entry under root, by relative path: "file <bytes>", "dir", "link <target>", "fifo", "other".
using Tree = std::map<std::string, std::string>;

std::string ReadAll(const std::string& path) {
  std::string bytes;
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK);
  if (fd < 0) return "<unreadable>";
  char buffer[65536];
  ssize_t n;
  while ((n = ::read(fd, buffer, sizeof buffer)) > 0) bytes.append(buffer, static_cast<std::size_t>(n));
  ::close(fd);
  return bytes;
}

void Walk(const std::string& root, const std::string& relative, Tree& tree) {
  DIR* dir = ::opendir((root + relative).c_str());
  if (dir == nullptr) return;
  std::vector<std::string> names;
  while (const dirent* e = ::readdir(dir))
    if (std::string(e->d_name) != "." && std::string(e->d_name) != "..") names.emplace_back(e->d_name);
  ::closedir(dir);
  for (const std::string& name : names) {
    const std::string rel = relative + "/" + name;
    struct stat st {};
    ::lstat((root + rel).c_str(), &st);
    if (S_ISREG(st.st_mode)) {
      tree[rel] = "file " + ReadAll(root + rel);
    } else if (S_ISDIR(st.st_mode)) {
      tree[rel] = "dir";
      Walk(root, rel, tree);
    } else if (S_ISLNK(st.st_mode)) {
      char target[4096];
      const ssize_t n = ::readlink((root + rel).c_str(), target, sizeof target);
      tree[rel] = "link " + std::string(target, n > 0 ? static_cast<std::size_t>(n) : 0);
    } else {
      tree[rel] = S_ISFIFO(st.st_mode) ? "fifo" : "other";
    }
  }
}

Tree TreeOf(const std::string& root) {
  Tree tree;
  Walk(root, "", tree);
  return tree;
}

// Only the differences, so that a failure shows what changed and not two
// file systems of 64 KiB each.
std::string Differences(const Tree& expected, const Tree& actual) {
  auto brief = [](const std::string& s) {
    return s.size() <= 40 ? s : s.substr(0, 40) + "...(" + std::to_string(s.size()) + " bytes)";
  };
  std::string out;
  for (const auto& [path, what] : expected) {
    const auto it = actual.find(path);
    if (it == actual.end())
      out += "  missing " + path + "\n";
    else if (it->second != what)
      out += "  changed " + path + ": expected " + brief(what) + ", is " + brief(it->second) + "\n";
  }
  for (const auto& [path, what] : actual)
    if (expected.find(path) == expected.end()) out += "  new " + path + ": " + brief(what) + "\n";
  return out;
}

// ---- the two writers ---------------------------------------------------------

enum class Writer { Catalog, Settings };

const char* NameOf(Writer w) { return w == Writer::Catalog ? "catalog" : "settings"; }
void PrintTo(Writer w, std::ostream* os) { *os << NameOf(w); }

// 456 lines of 18 bytes: 8208 bytes, so that only the last line crosses
// into a third page.
constexpr int kCatalogLines = 456;

model::EntryCollection NewEntries() {
  model::EntryCollection entries;
  char line[32];
  for (int i = 0; i < kCatalogLines; ++i) {
    std::snprintf(line, sizeof line, "N%07d TXT A01", i);
    entries.InsertUnique(line);
  }
  return entries;
}

std::string CatalogBytes() {
  std::string bytes;
  const model::EntryCollection entries = NewEntries();
  for (int16_t i = 0; i < entries.Count(); ++i) bytes += std::string(*entries.At(i)) + "\r\n";
  return bytes;
}

// The settings of a frame with `windows` empty catalog windows, saved to path.
std::vector<std::string> SaveSettingsTo(const std::string& path, int windows) {
  platform::ProgramIdentity id;
  id.SettingsPath = path;
  id.SettingsSignature = std::string("QORVELW v1.6 settings") + '\x1A';
  platform::SetIdentity(id);
  testing_support::MessageBoxScript boxes;
  {
    testing_support::FakeFrame screen;
    app::MainFrame frame;
    frame.Attach(&screen);
    for (int i = 0; i < windows; ++i) frame.MakeCatalogWindow();
    app::SaveSettings(frame);
  }
  std::vector<std::string> texts;
  for (const testing_support::ShownBox& box : boxes.Shown()) texts.push_back(box.text);
  platform::SetIdentity({});
  return texts;
}

// As many windows as make a settings file whose last 1024-byte block (the
// stream's buffer) is the only one in its page, past two full pages: then the
// last write alone fails on a disk two pages short.
int SettingsWindows() {
  static const int windows = [] {
    testing_support::TempDir scratch;
    for (int n = 1; n < 400; ++n) {
      SaveSettingsTo(scratch / "S.SET", n);
      const std::size_t size = scratch.Read("S.SET").size();
      if (size > 2 * kPage && size % kPage != 0 && size % kPage <= 1024) return n;
    }
    return 0;
  }();
  return windows;
}

std::string SettingsBytes() {
  static const std::string bytes = [] {
    testing_support::TempDir scratch;
    SaveSettingsTo(scratch / "S.SET", SettingsWindows());
    return scratch.Read("S.SET");
  }();
  return bytes;
}

std::string NewBytes(Writer w) { return w == Writer::Catalog ? CatalogBytes() : SettingsBytes(); }

std::vector<std::string> Save(Writer w, const std::string& path) {
  if (w == Writer::Settings) return SaveSettingsTo(path, SettingsWindows());
  testing_support::MessageBoxScript boxes;
  bool cleared = false;
  const model::FileOutcome saved = model::WriteCatalogFile(path, NewEntries(), [&] { cleared = true; });
  catalog::ShowOutcome(nullptr, saved);
  EXPECT_EQ(saved.Ok(), cleared);
  std::vector<std::string> texts;
  for (const testing_support::ShownBox& box : boxes.Shown()) texts.push_back(box.text);
  return texts;
}

// ---- what a save must end in --------------------------------------------------

enum class Outcome { Saved, Refused, DiskFull, Failed };

// The message each writer shows; none for a save that worked.
std::vector<std::string> MessagesFor(Writer w, Outcome outcome, const std::string& path, int refusal) {
  if (outcome == Outcome::Saved) return {};
  if (w == Writer::Catalog) return {(outcome == Outcome::Refused ? "Open error\r" : "Write error\r") + path};
  std::string status;
  switch (outcome) {
    case Outcome::Refused: status = "-2(" + std::to_string(refusal) + ") Cannot initialize stream"; break;
    case Outcome::DiskFull: status = "-4(0) Cannot expand stream"; break;
    default: status = "-1(29) Access error"; break;
  }
  return {"Unable to save setup file\r" + path + "\r" + status};
}

// Runs something just before the save puts its file in place, through the
// real service: another program acting on the directory meanwhile.
class BeforeCommit final : public testing_support::ForwardingFiles {
 public:
  BeforeCommit(platform::FileService& real, std::function<void()> act) : ForwardingFiles(real), act_(std::move(act)) {}
  std::unique_ptr<platform::OutputFile> CreateReplacing(const std::string& p, platform::FileError* e) override {
    std::unique_ptr<platform::OutputFile> out = real_.CreateReplacing(p, e);
    if (out == nullptr) return out;
    return std::make_unique<Hooked>(std::move(out), act_);
  }

 private:
  class Hooked final : public platform::OutputFile {
   public:
    Hooked(std::unique_ptr<platform::OutputFile> out, std::function<void()> act)
        : out_(std::move(out)), act_(std::move(act)) {}
    bool Write(const char* d, std::size_t n) override { return out_->Write(d, n); }
    bool Commit() override {
      act_();
      return out_->Commit();
    }
    platform::FileError LastError() const override { return out_->LastError(); }

   private:
    std::unique_ptr<platform::OutputFile> out_;
    std::function<void()> act_;
  };
  std::function<void()> act_;
};

struct Case {
  const char* name = "";
  std::string mount = "size=64k,nr_inodes=64";
  // Builds what is on the file system before the save; root is the mount.
  std::function<void(const std::string& root, Writer)> setup = {};
  std::string target = "T.QRV";  // the path saved to, relative to the root
  Outcome outcome = Outcome::Saved;
  int refusal = 5;                          // the settings' error code of a refusal
  std::string savedAs = {};                 // where the new content lands, when not at target
  std::vector<std::string> alsoSaved = {};  // other names of the same file (hard links)
  // The kernel's fs.protected_symlinks as the save reads it ("0" or "1");
  // empty: the machine's own.
  std::string protectedSymlinks = {};
  std::function<void(const std::string& root)> meanwhile = {};  // just before the commit
  // The changes besides the new content; tree paths start with "/".
  std::function<void(Tree&)> change = {};
  bool ext4 = false;  // on an ext4 image that fills up only when written out
};

void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

const std::string kOld = "OLD      TXT A01\r\n";

std::vector<Case> Cases() {
  auto old = [](const std::string& root, Writer) { Put(root + "/T.QRV", kOld); };
  auto full = [old](std::size_t pages) {
    return [old, pages](const std::string& root, Writer w) {
      old(root, w);
      FillLeaving(root + "/filler", pages);
    };
  };
  auto pagesOf = [](Writer w) { return NewBytes(w).size() / kPage; };
  std::vector<Case> cases;

  cases.push_back({.name = "a plain replace", .setup = old});
  cases.push_back({.name = "a new file", .setup = [](const std::string&, Writer) {}});

  // A full disk, wherever the write meets it.
  cases.push_back({.name = "disk full before the write", .setup = full(0), .outcome = Outcome::DiskFull});
  cases.push_back({.name = "disk full during the write", .setup = full(1), .outcome = Outcome::DiskFull});
  cases.push_back({.name = "disk full at the very end of the write",
                   .setup = [=](const std::string& root, Writer w) { full(pagesOf(w))(root, w); },
                   .outcome = Outcome::DiskFull});
  cases.push_back({.name = "exactly room enough",
                   .setup = [=](const std::string& root, Writer w) { full(pagesOf(w) + 1)(root, w); }});
  cases.push_back({.name = "disk full at sync",
                   .setup =
                       [](const std::string& root, Writer) {
                         Put(root + "/T.QRV", kOld);
                         ::sync();
                         // The image's own disk is full: the file system takes
                         // the new file into its cache and fails writing it out.
                         FillLeaving(root.substr(0, root.rfind('/')) + "/filler", 0);
                       },
                   .outcome = Outcome::DiskFull,
                   .change = [](Tree& t) { t.erase("/lost+found"); },
                   .ext4 = true});
  cases.push_back({.name = "no inodes left",
                   .mount = "size=64k,nr_inodes=8",
                   .setup =
                       [old](const std::string& root, Writer w) {
                         old(root, w);
                         UseAllInodes(root);
                       },
                   .outcome = Outcome::Refused,
                   .refusal = 112});

  // Read-only, at each level.
  cases.push_back({.name = "read-only file",
                   .setup =
                       [old](const std::string& root, Writer w) {
                         old(root, w);
                         ::chmod((root + "/T.QRV").c_str(), 0444);
                       },
                   .outcome = Outcome::Refused});
  // A writable file in a directory that cannot be written: saved in place.
  auto readOnlyDirectory = [](const std::string& root, Writer) {
    ::mkdir((root + "/ro").c_str(), 0755);
    Put(root + "/ro/T.QRV", kOld);
    ::chmod((root + "/ro").c_str(), 0555);
  };
  cases.push_back({.name = "read-only directory", .setup = readOnlyDirectory, .target = "ro/T.QRV"});
  cases.push_back({.name = "new file in a read-only directory",
                   .setup = [](const std::string& root, Writer) { ::mkdir((root + "/ro").c_str(), 0555); },
                   .target = "ro/T.QRV",
                   .outcome = Outcome::Refused});
  cases.push_back({.name = "read-only directory, disk full during the write",
                   .setup =
                       [=](const std::string& root, Writer w) {
                         readOnlyDirectory(root, w);
                         FillLeaving(root + "/filler", 1);
                       },
                   .target = "ro/T.QRV",
                   .outcome = Outcome::DiskFull});
  cases.push_back({.name = "read-only file system", .setup = old, .outcome = Outcome::Refused});

  // The directory or the target taken away.
  cases.push_back(
      {.name = "directory removed before the save", .target = "gone/T.QRV", .outcome = Outcome::Refused, .refusal = 3});
  cases.push_back({.name = "directory removed during the save",
                   .setup =
                       [](const std::string& root, Writer) {
                         ::mkdir((root + "/d").c_str(), 0755);
                         Put(root + "/d/T.QRV", kOld);
                       },
                   .target = "d/T.QRV",
                   .outcome = Outcome::Failed,
                   .meanwhile =
                       [](const std::string& root) {
                         ::unlink((root + "/d/T.QRV").c_str());
                         ::rmdir((root + "/d").c_str());
                       },
                   .change =
                       [](Tree& t) {
                         t.erase("/d");
                         t.erase("/d/T.QRV");
                       }});
  cases.push_back({.name = "target is a directory",
                   .setup = [](const std::string& root, Writer) { ::mkdir((root + "/T.QRV").c_str(), 0755); },
                   .outcome = Outcome::Refused});
  cases.push_back({.name = "target replaced by a directory during the save",
                   .setup = old,
                   .outcome = Outcome::Failed,
                   .meanwhile =
                       [](const std::string& root) {
                         ::unlink((root + "/T.QRV").c_str());
                         ::mkdir((root + "/T.QRV").c_str(), 0755);
                         Put(root + "/T.QRV/inside", "KEEP");
                       },
                   .change =
                       [](Tree& t) {
                         t["/T.QRV"] = "dir";
                         t["/T.QRV/inside"] = "file KEEP";
                       }});

  // Links, followed as the kernel follows them.
  auto linked = [old](std::vector<std::pair<std::string, std::string>> links, std::vector<std::string> dirs = {}) {
    return [=](const std::string& root, Writer w) {
      for (const std::string& d : dirs) ::mkdir((root + "/" + d).c_str(), 0755);
      old(root, w);
      for (const auto& [at, to] : links) {
        const std::string target = to.starts_with("@") ? root + to.substr(1) : to;
        ASSERT_EQ(::symlink(target.c_str(), (root + "/" + at).c_str()), 0) << at;
      }
    };
  };
  cases.push_back(
      {.name = "relative link", .setup = linked({{"L.QRV", "T.QRV"}}), .target = "L.QRV", .savedAs = "T.QRV"});
  cases.push_back(
      {.name = "absolute link", .setup = linked({{"L.QRV", "@/T.QRV"}}), .target = "L.QRV", .savedAs = "T.QRV"});
  cases.push_back({.name = "relative link through a linked directory",
                   .setup =
                       [](const std::string& root, Writer) {
                         for (const char* d : {"/keep", "/keep/sub", "/m"}) ::mkdir((root + d).c_str(), 0755);
                         Put(root + "/keep/REAL.QRV", kOld);
                         EXPECT_EQ(::symlink("../keep/sub", (root + "/m/via").c_str()), 0);
                         EXPECT_EQ(::symlink("../REAL.QRV", (root + "/keep/sub/L.QRV").c_str()), 0);
                       },
                   .target = "m/via/L.QRV",
                   .savedAs = "keep/REAL.QRV"});
  cases.push_back(
      {.name = "dangling link", .setup = linked({{"L.QRV", "NEW.QRV"}}), .target = "L.QRV", .savedAs = "NEW.QRV"});
  // Targets longer than the 255 bytes of a name, relative and absolute.
  auto longTarget = [](std::size_t dots) {
    std::string target;
    for (std::size_t i = 0; i < dots; ++i) target += "./";
    return target + "T.QRV";
  };
  cases.push_back({.name = "link whose target has 257 bytes",
                   .setup = linked({{"L.QRV", longTarget(126)}}),
                   .target = "L.QRV",
                   .savedAs = "T.QRV"});
  cases.push_back({.name = "absolute link whose target has over 1000 bytes",
                   .setup = linked({{"L.QRV", "@/" + longTarget(500)}}),
                   .target = "L.QRV",
                   .savedAs = "T.QRV"});
  cases.push_back({.name = "link to a device",
                   .setup = linked({{"L.QRV", "/dev/null"}}),
                   .target = "L.QRV",
                   .outcome = Outcome::Refused});
  cases.push_back({.name = "link loop",
                   .setup = linked({{"L.QRV", "M.QRV"}, {"M.QRV", "L.QRV"}}),
                   .target = "L.QRV",
                   .outcome = Outcome::Refused});

  // Names and owners.
  cases.push_back({.name = "name that is not UTF-8",
                   .setup = [](const std::string& root, Writer) { Put(root + "/caf\xe9.QRV", kOld); },
                   .target = "caf\xe9.QRV"});
  // A file of several names is written in place: every name shows the new
  // content, or after a failure the old one.
  auto hardLink = [old](const std::string& root, Writer w) {
    old(root, w);
    EXPECT_EQ(::link((root + "/T.QRV").c_str(), (root + "/H.QRV").c_str()), 0);
  };
  cases.push_back({.name = "hard link", .setup = hardLink, .alsoSaved = {"H.QRV"}});
  cases.push_back({.name = "hard link, disk full during the write",
                   .setup =
                       [=](const std::string& root, Writer w) {
                         hardLink(root, w);
                         FillLeaving(root + "/filler", 1);
                       },
                   .outcome = Outcome::DiskFull});
  cases.push_back({.name = "hard link, disk full at sync",
                   .setup =
                       [=](const std::string& root, Writer w) {
                         hardLink(root, w);
                         ::sync();
                         FillLeaving(root.substr(0, root.rfind('/')) + "/filler", 0);
                       },
                   .outcome = Outcome::DiskFull,
                   .change = [](Tree& t) { t.erase("/lost+found"); },
                   .ext4 = true});

  // A link in a sticky, world-writable directory, of another owner than the
  // follower (root) and the directory's, to a file of root's.
  auto foreignLink = [old](const std::string& root, Writer w) {
    old(root, w);
    ::mkdir((root + "/tmp").c_str(), 0777);
    EXPECT_EQ(::chmod((root + "/tmp").c_str(), 01777), 0);
    EXPECT_EQ(::symlink("../T.QRV", (root + "/tmp/L.QRV").c_str()), 0);
    EXPECT_EQ(::lchown((root + "/tmp/L.QRV").c_str(), 4321, 4321), 0);
  };
  cases.push_back({.name = "link the kernel would not follow",
                   .setup = foreignLink,
                   .target = "tmp/L.QRV",
                   .outcome = Outcome::Refused,
                   .protectedSymlinks = "1"});
  cases.push_back({.name = "same link without the rule",
                   .setup = foreignLink,
                   .target = "tmp/L.QRV",
                   .savedAs = "T.QRV",
                   .protectedSymlinks = "0"});
  cases.push_back({.name = "file of another owner", .setup = [old](const std::string& root, Writer w) {
                     old(root, w);
                     EXPECT_EQ(::chown((root + "/T.QRV").c_str(), 4321, 8765), 0);
                     ::chmod((root + "/T.QRV").c_str(), 0604);
                   }});
  return cases;
}

void RegisterStreamTypesOnce() {
  static const bool registered = (app::RegisterStreamTypes(), true);
  (void)registered;
}

class FileSystemFaults : public ::testing::TestWithParam<std::tuple<Case, Writer>> {
 protected:
  static void SetUpTestSuite() { RegisterStreamTypesOnce(); }
};

TEST_P(FileSystemFaults, SaveEndsAsExpected) {
  const auto& [c, writer] = GetParam();
  const std::string newBytes = NewBytes(writer);  // made elsewhere first, not through a case's file system
  MountedFileSystem fs = c.ext4 ? MountedFileSystem::Ext4OnSmallDisk("16m", "1m") : MountedFileSystem::Tmpfs(c.mount);
  if (!fs.Ready()) GTEST_SKIP() << fs.Why();
  if (c.setup) {
    c.setup(fs.Root(), writer);
    if (HasFatalFailure()) return;
  }
  if (std::string(c.name) == "read-only file system") {
    ASSERT_TRUE(fs.RemountReadOnly());
  }

  struct stat ownerBefore {};
  ::stat((fs / c.target).c_str(), &ownerBefore);
  Tree expected = TreeOf(fs.Root());
  if (c.outcome == Outcome::Saved) {
    expected["/" + (c.savedAs.empty() ? c.target : c.savedAs)] = "file " + newBytes;
    for (const std::string& name : c.alsoSaved) expected["/" + name] = "file " + newBytes;
  }
  if (c.change) c.change(expected);

  const std::string path = fs / c.target;
  std::vector<std::string> shown;
  // The rule's setting in a file of the test's own, outside the file system
  // under test.
  testing_support::TempDir settingDir;
  std::optional<platform::posix::PosixFileService> ruled;
  platform::FileService* machine = nullptr;
  if (!c.protectedSymlinks.empty()) {
    Put(settingDir / "protected_symlinks", c.protectedSymlinks + "\n");
    ruled.emplace(true, settingDir / "protected_symlinks");
    machine = platform::SetFileService(&*ruled);
  }
  if (c.meanwhile) {
    BeforeCommit hooked(platform::Files(), [&] { c.meanwhile(fs.Root()); });
    platform::FileService* real = platform::SetFileService(&hooked);
    shown = Save(writer, path);
    platform::SetFileService(real);
  } else {
    shown = Save(writer, path);
  }

  if (machine != nullptr) platform::SetFileService(machine);
  EXPECT_EQ(shown, MessagesFor(writer, c.outcome, path, c.refusal));
  Tree actual = TreeOf(fs.Root());
  if (c.ext4) actual.erase("/lost+found");
  EXPECT_EQ(Differences(expected, actual), "");

  if (c.outcome == Outcome::Saved) {
    struct stat after {};
    ASSERT_EQ(::stat(path.c_str(), &after), 0);
    if (ownerBefore.st_ino != 0) {
      EXPECT_EQ(after.st_uid, ownerBefore.st_uid);
      EXPECT_EQ(after.st_gid, ownerBefore.st_gid);
      EXPECT_EQ(after.st_mode, ownerBefore.st_mode);
    }
    // What was saved reads back through the same path.
    if (writer == Writer::Catalog) {
      const model::CatalogFileContents read = model::ReadCatalogFile(path);
      EXPECT_EQ(read.Entries.Count(), kCatalogLines);
    }
  }
}

std::string CaseName(const ::testing::TestParamInfo<std::tuple<Case, Writer>>& info) {
  std::string name = std::string(NameOf(std::get<1>(info.param))) + "_";
  for (const char ch : std::string(std::get<0>(info.param).name)) {
    const unsigned char u = static_cast<unsigned char>(ch);
    name += std::isalnum(u) ? ch : '_';
  }
  return name;
}

// ---- what a rename would drop --------------------------------------------------

std::string Attribute(const std::string& path, const char* name) {
  std::string value(256, '\0');
  const ssize_t n = ::getxattr(path.c_str(), name, value.data(), value.size());
  if (n < 0) return std::string("<") + std::strerror(errno) + ">";
  value.resize(static_cast<std::size_t>(n));
  return value;
}

// An access ACL as the kernel stores it: owner rw, user 65534 rw, group r,
// mask rw, others r.
std::string AclGivingNobodyReadWrite() {
  std::string acl;
  auto put16 = [&acl](unsigned v) { acl += static_cast<char>(v & 0xFF), acl += static_cast<char>(v >> 8); };
  auto put32 = [&](std::uint32_t v) { put16(v & 0xFFFF), put16(v >> 16); };
  put32(2);  // the format's version
  const struct {
    unsigned tag, perm;
    std::uint32_t id;
  } entries[] = {
      {0x01, 6, 0xFFFFFFFF}, {0x02, 6, 65534}, {0x04, 4, 0xFFFFFFFF}, {0x10, 6, 0xFFFFFFFF}, {0x20, 4, 0xFFFFFFFF}};
  for (const auto& e : entries) put16(e.tag), put16(e.perm), put32(e.id);
  return acl;
}

class KeptAttributes : public ::testing::TestWithParam<std::tuple<bool, Writer>> {
 protected:
  static void SetUpTestSuite() { RegisterStreamTypesOnce(); }
};

// The ACL and a user attribute are still on the file after a save, on a
// tmpfs and on ext4, whether the file was replaced or written in place.
TEST_P(KeptAttributes, AclAndExtendedAttributesSurviveASave) {
  const auto& [ext4, writer] = GetParam();
  MountedFileSystem fs = ext4 ? MountedFileSystem::Ext4OnSmallDisk("16m", "32m") : MountedFileSystem::Tmpfs("size=1m");
  if (!fs.Ready()) GTEST_SKIP() << fs.Why();
  const std::string acl = AclGivingNobodyReadWrite();
  const std::string note = "kept";
  for (const char* name : {"T.QRV", "L.QRV"}) {
    Put(fs / name, kOld);
    ASSERT_EQ(::setxattr((fs / name).c_str(), "system.posix_acl_access", acl.data(), acl.size(), 0), 0)
        << std::strerror(errno);
    ASSERT_EQ(::setxattr((fs / name).c_str(), "user.note", note.data(), note.size(), 0), 0) << std::strerror(errno);
  }
  ASSERT_EQ(::link((fs / "L.QRV").c_str(), (fs / "L2.QRV").c_str()), 0);  // written in place
  for (const char* name : {"T.QRV", "L.QRV"}) {
    struct stat before {};
    ASSERT_EQ(::stat((fs / name).c_str(), &before), 0);
    EXPECT_EQ(Save(writer, fs / name), std::vector<std::string>{}) << name;
    EXPECT_EQ(ReadAll(fs / name), NewBytes(writer)) << name;
    EXPECT_EQ(Attribute(fs / name, "system.posix_acl_access"), acl) << name;
    EXPECT_EQ(Attribute(fs / name, "user.note"), note) << name;
    struct stat after {};
    ASSERT_EQ(::stat((fs / name).c_str(), &after), 0);
    EXPECT_EQ(after.st_mode, before.st_mode) << name;
  }
}

INSTANTIATE_TEST_SUITE_P(Both, KeptAttributes,
                         ::testing::Combine(::testing::Bool(), ::testing::Values(Writer::Catalog, Writer::Settings)),
                         [](const ::testing::TestParamInfo<std::tuple<bool, Writer>>& info) {
                           return std::string(std::get<0>(info.param) ? "ext4_" : "tmpfs_") +
                                  NameOf(std::get<1>(info.param));
                         });

INSTANTIATE_TEST_SUITE_P(All, FileSystemFaults,
                         ::testing::Combine(::testing::ValuesIn(Cases()),
                                            ::testing::Values(Writer::Catalog, Writer::Settings)),
                         CaseName);

}  // namespace
