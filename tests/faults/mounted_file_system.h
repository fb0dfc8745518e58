#pragma once
// Small file systems of their own for the fault tests: a tmpfs with a size and
// an inode limit, or an ext4 image on a loop device whose backing store is a
// tmpfs smaller than the image (so the file system takes writes into its cache
// and fails only when they go to the disk, at sync). Both need root; Ready()
// is false with the reason in Why() otherwise. Unmounted and removed on
// destruction.

#include <fcntl.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

extern char** environ;

namespace testing_support {

// Runs a program with its output discarded; true when it exited with 0.
inline bool RunQuietly(const std::vector<std::string>& argv) {
  std::vector<char*> args;
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  pid_t pid = 0;
  const int rc = posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (rc != 0) return false;
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

class MountedFileSystem {
 public:
  // A tmpfs; options such as "size=64k,nr_inodes=32".
  static MountedFileSystem Tmpfs(const std::string& options) {
    MountedFileSystem fs;
    if (!fs.MakePoint()) return fs;
    if (::mount("qorvel-faults", fs.point_.c_str(), "tmpfs", MS_NOSUID | MS_NODEV, (options + ",mode=0755").c_str()) !=
        0) {
      fs.why_ = std::string("cannot mount a tmpfs: ") + std::strerror(errno);
      return fs;
    }
    fs.mounts_.push_back(fs.point_);
    fs.root_ = fs.point_;
    return fs;
  }

  // An ext4 file system of imageSize bytes whose image lives on a tmpfs of
  // backingSize bytes. Mounted at Root(); the backing tmpfs at Backing().
  static MountedFileSystem Ext4OnSmallDisk(const std::string& imageSize, const std::string& backingSize) {
    MountedFileSystem fs = Tmpfs("size=" + backingSize);
    if (!fs.Ready()) return fs;
    const std::string image = fs.point_ + "/image";
    const std::string root = fs.point_ + "/fs";
    ::mkdir(root.c_str(), 0755);
    if (!RunQuietly({"truncate", "-s", imageSize, image}) ||
        !RunQuietly({"mkfs.ext4", "-q", "-F", "-O", "^has_journal", "-b", "4096", "-m", "0", "-E",
                     "lazy_itable_init=0,nodiscard", image})) {
      fs.why_ = "mkfs.ext4 failed or is missing";
      fs.root_.clear();
      return fs;
    }
    // errors=continue: a write that cannot reach the disk must not turn the
    // file system read-only, the next case would see another fault. Blocks of
    // a page each, and no background writes, so that a block never written
    // has no page on the disk below.
    if (!RunQuietly({"mount", "-o", "loop,errors=continue,noinit_itable", image, root})) {
      fs.why_ = "cannot mount an ext4 image on a loop device";
      fs.root_.clear();
      return fs;
    }
    fs.mounts_.push_back(root);
    fs.root_ = root;
    return fs;
  }

  MountedFileSystem(MountedFileSystem&& other) noexcept
      : point_(std::move(other.point_)),
        root_(std::move(other.root_)),
        why_(std::move(other.why_)),
        mounts_(std::move(other.mounts_)) {
    other.point_.clear();
    other.mounts_.clear();
  }
  MountedFileSystem& operator=(MountedFileSystem&&) = delete;
  MountedFileSystem(const MountedFileSystem&) = delete;
  ~MountedFileSystem() {
    for (auto it = mounts_.rbegin(); it != mounts_.rend(); ++it) {
      ::chmod(it->c_str(), 0755);
      if (::umount2(it->c_str(), 0) != 0) ::umount2(it->c_str(), MNT_DETACH);
    }
    if (!point_.empty()) ::rmdir(point_.c_str());
  }

  bool Ready() const { return !root_.empty(); }
  const std::string& Why() const { return why_; }
  const std::string& Root() const { return root_; }
  const std::string& Backing() const { return point_; }
  std::string operator/(const std::string& name) const { return root_ + "/" + name; }

  bool RemountReadOnly() const {
    return ::mount(nullptr, root_.c_str(), nullptr, MS_REMOUNT | MS_RDONLY | MS_NOSUID | MS_NODEV, nullptr) == 0;
  }

 private:
  MountedFileSystem() = default;
  bool MakePoint() {
    if (::geteuid() != 0) {
      why_ = "mounting a file system needs root";
      return false;
    }
    char pattern[] = "/tmp/qflt-XXXXXX";
    if (::mkdtemp(pattern) == nullptr) {
      why_ = std::string("mkdtemp: ") + std::strerror(errno);
      return false;
    }
    point_ = pattern;
    return true;
  }

  std::string point_;
  std::string root_;
  std::string why_;
  std::vector<std::string> mounts_;
};

}  // namespace testing_support
