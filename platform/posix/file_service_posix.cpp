#include "platform/posix/file_service_posix.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <climits>
#include <cstring>
#include <cstdint>
#include <string_view>
#include <utility>

namespace platform::posix {
namespace {

void Tell(FileError* error, FileError value) {
  if (error != nullptr) *error = value;
}

class UniqueFd {
 public:
  UniqueFd() = default;
  explicit UniqueFd(int fd) : fd_(fd) {}
  UniqueFd(UniqueFd&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
  UniqueFd& operator=(UniqueFd&& other) noexcept {
    if (this != &other) Reset(std::exchange(other.fd_, -1));
    return *this;
  }
  UniqueFd(const UniqueFd&) = delete;
  UniqueFd& operator=(const UniqueFd&) = delete;
  ~UniqueFd() { Reset(); }

  int Get() const { return fd_; }
  bool Valid() const { return fd_ >= 0; }
  void Reset(int fd = -1) {
    if (fd_ >= 0) ::close(fd_);
    fd_ = fd;
  }
  int Release() { return std::exchange(fd_, -1); }

 private:
  int fd_ = -1;
};

bool IsDiskFull(int error) { return error == ENOSPC || error == EDQUOT; }

FileError FromWriteErrno(int error) { return IsDiskFull(error) ? FileError::DiskFull : FileError::WriteFault; }

// The directory part and the last name of a path, as the kernel splits it:
// "a/b" -> ("a", "b"), "b" -> (".", "b"), "/b" -> ("/", "b"). A path that ends
// in "/" names a directory; its last name is then ".".
std::pair<std::string, std::string> Split(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) return {".", path};
  std::string leaf = path.substr(slash + 1);
  if (leaf.empty()) leaf = ".";
  std::size_t end = slash;
  while (end > 0 && path[end - 1] == '/') --end;
  return {end == 0 ? std::string("/") : path.substr(0, end), leaf};
}

// Why a path that the kernel answered with ENOENT is missing: its directory is
// there (the file is missing) or not (the path is wrong).
FileError MissingError(const std::string& path) {
  struct stat st {};
  const std::string directory = Split(path).first;
  return ::stat(directory.c_str(), &st) == 0 && S_ISDIR(st.st_mode) ? FileError::FileNotFound : FileError::PathNotFound;
}

FileError OpenErrno(int error, const std::string& path) {
  switch (error) {
    case ENOENT: return MissingError(path);
    case ENOTDIR: return FileError::PathNotFound;
    default: return FileError::AccessDenied;
  }
}

// A directory to work in by descriptor, so that every step of a save acts on
// the same directory even if its path changes meanwhile. Readable when it can
// be, so that it can be listed and synced.
UniqueFd OpenDirectory(int base, const std::string& path, int* error) {
  int fd = ::openat(base, path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0 && errno == EACCES) fd = ::openat(base, path.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) *error = errno;
  return UniqueFd(fd);
}

std::string ReadLinkAt(int directory, const std::string& name) {
  std::string target(256, '\0');
  for (;;) {
    const ssize_t n = ::readlinkat(directory, name.c_str(), target.data(), target.size());
    if (n < 0) return {};
    if (static_cast<std::size_t>(n) < target.size()) {
      target.resize(static_cast<std::size_t>(n));
      return target;
    }
    target.resize(target.size() * 2);
  }
}

constexpr std::string_view kTemporaryInfix = ".qorvel-";
constexpr std::size_t kRandomLetters = 6;
constexpr std::string_view kLetters = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";

std::string TemporaryName(const std::string& target) {
  unsigned char random[kRandomLetters] = {};
  if (::getrandom(random, sizeof random, 0) != static_cast<ssize_t>(sizeof random)) {
    // Without the kernel's randomness a clock-and-process mix still makes a
    // collision unlikely; a collision only costs another try.
    std::uint64_t mix = static_cast<std::uint64_t>(::getpid()) * 0x9E3779B97F4A7C15ull;
    struct timespec now {};
    ::clock_gettime(CLOCK_MONOTONIC, &now);
    mix ^= static_cast<std::uint64_t>(now.tv_nsec) ^ (static_cast<std::uint64_t>(now.tv_sec) << 32);
    for (unsigned char& r : random) {
      mix = mix * 6364136223846793005ull + 1442695040888963407ull;
      r = static_cast<unsigned char>(mix >> 56);
    }
  }
  std::string name = "." + target;
  name += kTemporaryInfix;
  for (unsigned char r : random) name += kLetters[r % kLetters.size()];
  return name;
}

// Removes what killed saves of target left in the directory: names of the
// temporary form whose file no running save holds (a save holds a lock on its
// file until it has renamed it), owned by this user or by the target's owner.
void RemoveLeftovers(int directory, const std::string& target, uid_t targetOwner) {
  UniqueFd listing(::openat(directory, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (!listing.Valid()) return;
  DIR* dir = ::fdopendir(listing.Get());
  if (dir == nullptr) return;
  listing.Release();
  std::vector<std::string> found;
  while (const dirent* entry = ::readdir(dir))
    if (IsTemporaryNameOf(entry->d_name, target)) found.emplace_back(entry->d_name);
  ::closedir(dir);

  for (const std::string& name : found) {
    UniqueFd file(::openat(directory, name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    if (!file.Valid()) continue;
    struct stat held {};
    if (::fstat(file.Get(), &held) != 0 || !S_ISREG(held.st_mode)) continue;
    if (held.st_uid != ::geteuid() && held.st_uid != targetOwner) continue;
    if (::flock(file.Get(), LOCK_EX | LOCK_NB) != 0) continue;  // a save is still at work on it
    struct stat named {};
    if (::fstatat(directory, name.c_str(), &named, AT_SYMLINK_NOFOLLOW) != 0) continue;
    if (named.st_dev == held.st_dev && named.st_ino == held.st_ino) ::unlinkat(directory, name.c_str(), 0);
  }
}

class PosixInputFile final : public InputFile {
 public:
  PosixInputFile(UniqueFd fd, long long size) : fd_(std::move(fd)), size_(size) {}

  long long Read(char* buffer, std::size_t size) override {
    for (;;) {
      const ssize_t got = ::read(fd_.Get(), buffer, size);
      if (got >= 0) return got;
      if (errno == EINTR) continue;
      error_ = FileError::ReadFault;
      return -1;
    }
  }
  FileError LastError() const override { return error_; }
  long long Size() const override { return size_; }

 private:
  UniqueFd fd_;
  long long size_;
  FileError error_ = FileError::None;
};

class PosixOutputFile final : public OutputFile {
 public:
  // file: the new content's file, unnamed (temporaryName empty) or under
  // temporaryName in directory.
  PosixOutputFile(UniqueFd directory, std::string target, UniqueFd file, std::string temporaryName)
      : directory_(std::move(directory)),
        target_(std::move(target)),
        file_(std::move(file)),
        temporaryName_(std::move(temporaryName)),
        unnamed_(temporaryName_.empty()) {}

  ~PosixOutputFile() override { Discard(); }

  // Lines come one at a time; they reach the kernel a page at a time. A
  // block of a page or more with nothing gathered before it goes as it is.
  bool Write(const char* data, std::size_t size) override {
    if (failed_ || committed_) return false;
    if (buffered_ == 0 && size >= buffer_.size()) return WriteAll(data, size);
    while (size > 0) {
      const std::size_t take = std::min(size, buffer_.size() - buffered_);
      std::memcpy(buffer_.data() + buffered_, data, take);
      buffered_ += take;
      data += take;
      size -= take;
      if (buffered_ == buffer_.size() && !FlushBuffer()) return false;
    }
    return true;
  }

  bool Commit() override {
    if (failed_ || committed_) return false;
    if (!FlushBuffer()) return false;
    // The data must be on the disk before the rename makes it the file.
    if (::fsync(file_.Get()) != 0) return Fail(FromWriteErrno(errno));
    // The file stays open, and so locked, until the rename: a named file that
    // nobody holds is a leftover to any other save of the same catalog. What
    // close could still report, the sync above has already.
    if (unnamed_ && !GiveName()) return false;
    if (::renameat(directory_.Get(), temporaryName_.c_str(), directory_.Get(), target_.c_str()) != 0)
      return Fail(FromWriteErrno(errno));
    temporaryName_.clear();
    file_.Reset();  // the lock that marked the temporary name as in use goes with it
    committed_ = true;
    // The rename is durable only once the directory is on the disk. A file
    // system that cannot sync a directory (or a read-only one) is no fault.
    if (::fsync(directory_.Get()) != 0 && errno != EINVAL && errno != EROFS && errno != EBADF) {
      error_ = FromWriteErrno(errno);
      return false;
    }
    return true;
  }

  FileError LastError() const override { return error_; }

 private:
  bool FlushBuffer() { return WriteAll(buffer_.data(), std::exchange(buffered_, 0)); }

  bool WriteAll(const char* data, std::size_t size) {
    while (size > 0) {
      const ssize_t wrote = ::write(file_.Get(), data, size);
      if (wrote < 0) {
        if (errno == EINTR) continue;
        return Fail(FromWriteErrno(errno));
      }
      data += wrote;
      size -= static_cast<std::size_t>(wrote);
    }
    return true;
  }

  // Links the unnamed file into the directory under a fresh temporary name.
  bool GiveName() {
    const std::string self = "/proc/self/fd/" + std::to_string(file_.Get());
    for (int attempt = 0; attempt < 100; ++attempt) {
      const std::string name = TemporaryName(target_);
      int rc = ::linkat(AT_FDCWD, self.c_str(), directory_.Get(), name.c_str(), AT_SYMLINK_FOLLOW);
      if (rc != 0 && errno != EEXIST && !IsDiskFull(errno))
        rc = ::linkat(file_.Get(), "", directory_.Get(), name.c_str(), AT_EMPTY_PATH);
      if (rc == 0) {
        temporaryName_ = name;
        return true;
      }
      if (errno != EEXIST) return Fail(FromWriteErrno(errno));
    }
    return Fail(FileError::WriteFault);
  }

  bool Fail(FileError error) {
    failed_ = true;
    error_ = error;
    Discard();
    return false;
  }

  void Discard() {
    if (committed_) return;
    if (!temporaryName_.empty()) {
      ::unlinkat(directory_.Get(), temporaryName_.c_str(), 0);
      temporaryName_.clear();
    }
    file_.Reset();
  }

  UniqueFd directory_;
  std::string target_;
  UniqueFd file_;
  std::string temporaryName_;
  bool unnamed_;
  std::array<char, 4096> buffer_{};
  std::size_t buffered_ = 0;
  FileError error_ = FileError::None;
  bool failed_ = false;
  bool committed_ = false;
};

// A save that writes into the file itself, where a rename would split a file
// of several hard links or cannot be done in its directory. The new content
// is gathered first; the old one is read back before the file is touched and
// written back when the new one cannot be written or synced. Not atomic: a
// kill in the middle leaves the file torn.
class PosixInPlaceFile final : public OutputFile {
 public:
  explicit PosixInPlaceFile(UniqueFd file) : file_(std::move(file)) {}

  bool Write(const char* data, std::size_t size) override {
    if (done_) return false;
    content_.append(data, size);
    return true;
  }

  bool Commit() override {
    if (done_) return false;
    done_ = true;
    // Another in-place save of the same file waits for this one to end.
    ::flock(file_.Get(), LOCK_EX);
    std::string old;
    if (!ReadAllOf(old)) {
      error_ = FileError::ReadFault;
      return false;
    }
    if (Put(content_)) return true;
    const FileError failed = error_;
    Put(old);  // the old content back, on blocks it had before
    error_ = failed;
    return false;
  }

  FileError LastError() const override { return error_; }

 private:
  bool ReadAllOf(std::string& bytes) {
    char buffer[65536];
    off_t at = 0;
    for (;;) {
      const ssize_t got = ::pread(file_.Get(), buffer, sizeof buffer, at);
      if (got < 0 && errno == EINTR) continue;
      if (got < 0) return false;
      if (got == 0) return true;
      bytes.append(buffer, static_cast<std::size_t>(got));
      at += got;
    }
  }

  bool Put(const std::string& bytes) {
    off_t at = 0;
    while (static_cast<std::size_t>(at) < bytes.size()) {
      const ssize_t wrote = ::pwrite(file_.Get(), bytes.data() + at, bytes.size() - static_cast<std::size_t>(at), at);
      if (wrote < 0 && errno == EINTR) continue;
      if (wrote <= 0) return Failed(wrote < 0 ? errno : ENOSPC);
      at += wrote;
    }
    if (::ftruncate(file_.Get(), static_cast<off_t>(bytes.size())) != 0) return Failed(errno);
    if (::fsync(file_.Get()) != 0) return Failed(errno);
    return true;
  }

  bool Failed(int why) {
    error_ = FromWriteErrno(why);
    return false;
  }

  UniqueFd file_;
  std::string content_;
  FileError error_ = FileError::None;
  bool done_ = false;
};

// Copies the extended attributes of the file named in directory (its ACL is
// one of them) to the file being written. What cannot be copied (a
// security label the process may not set, a file system without them) is
// left out: the save goes on with mode, owner and group.
void CopyAttributes(int directory, const std::string& name, int to) {
  UniqueFd from(::openat(directory, name.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC));
  if (!from.Valid()) return;
  const std::string self = "/proc/self/fd/" + std::to_string(from.Get());
  std::string names(1024, '\0');
  ssize_t size;
  for (;;) {
    size = ::listxattr(self.c_str(), names.data(), names.size());
    if (size >= 0) break;
    if (errno != ERANGE) return;
    const ssize_t needed = ::listxattr(self.c_str(), nullptr, 0);
    if (needed < 0) return;
    names.resize(static_cast<std::size_t>(needed) + 1);
  }
  names.resize(static_cast<std::size_t>(size));
  std::string value;
  for (std::size_t at = 0; at < names.size();) {
    const std::string attribute = names.c_str() + at;
    at += attribute.size() + 1;
    if (attribute.empty()) continue;
    const ssize_t length = ::getxattr(self.c_str(), attribute.c_str(), nullptr, 0);
    if (length < 0) continue;
    value.assign(static_cast<std::size_t>(length), '\0');
    const ssize_t got = ::getxattr(self.c_str(), attribute.c_str(), value.data(), value.size());
    if (got < 0) continue;
    ::fsetxattr(to, attribute.c_str(), value.data(), static_cast<std::size_t>(got), 0);
  }
}

// Whether fs.protected_symlinks is on, as the kernel tells it. Taken to be on
// when it cannot be read: the kernel may still apply it.
bool ProtectedSymlinks(const std::string& setting) {
  if (setting.empty()) return false;
  UniqueFd fd(::open(setting.c_str(), O_RDONLY | O_CLOEXEC));
  if (!fd.Valid()) return true;
  char first = '1';
  if (::read(fd.Get(), &first, 1) != 1) return true;
  return first != '0';
}

// The kernel's rule for a link in a sticky, world-writable directory: it is
// followed only by its owner, or when the directory's owner owns it too.
bool MayFollow(int directory, const struct stat& link) {
  if (link.st_uid == ::geteuid()) return true;
  struct stat dir {};
  if (::fstat(directory, &dir) != 0) return false;
  if ((dir.st_mode & (S_ISVTX | S_IWOTH)) != (S_ISVTX | S_IWOTH)) return true;
  return dir.st_uid == link.st_uid;
}

// Where a save to a path really goes: the real directory and the name in it,
// after following symlinks at the last name the way the kernel does (a
// relative target counts from the directory the link stands in).
struct Destination {
  UniqueFd directory;
  std::string name;
  bool exists = false;
  struct stat status {};
};

FileError Resolve(const std::string& path, bool protectedSymlinks, Destination& out) {
  auto [directoryPath, name] = Split(path);
  int error = 0;
  UniqueFd directory = OpenDirectory(AT_FDCWD, directoryPath, &error);
  if (!directory.Valid()) return error == EACCES ? FileError::AccessDenied : FileError::PathNotFound;
  for (int links = 0;; ++links) {
    struct stat st {};
    if (::fstatat(directory.Get(), name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) {
      if (errno != ENOENT) return errno == ENOTDIR ? FileError::PathNotFound : FileError::AccessDenied;
      out.directory = std::move(directory);
      out.name = std::move(name);
      out.exists = false;
      return FileError::None;
    }
    if (!S_ISLNK(st.st_mode)) {
      out.directory = std::move(directory);
      out.name = std::move(name);
      out.exists = true;
      out.status = st;
      return FileError::None;
    }
    if (links >= 40) return FileError::AccessDenied;  // the kernel's own limit on a chain of links
    if (protectedSymlinks && !MayFollow(directory.Get(), st)) return FileError::AccessDenied;
    const std::string target = ReadLinkAt(directory.Get(), name);
    if (target.empty()) return FileError::AccessDenied;
    auto [targetDirectory, targetName] = Split(target);
    // A link without a slash names a file beside itself.
    if (target.find('/') == std::string::npos) {
      name = targetName;
      continue;
    }
    UniqueFd next = OpenDirectory(target[0] == '/' ? AT_FDCWD : directory.Get(), targetDirectory, &error);
    if (!next.Valid()) return error == EACCES ? FileError::AccessDenied : FileError::PathNotFound;
    directory = std::move(next);
    name = targetName;
  }
}

constexpr mode_t kAnyWrite = S_IWUSR | S_IWGRP | S_IWOTH;

}  // namespace

bool IsTemporaryNameOf(const std::string& name, const std::string& target) {
  const std::size_t head = 1 + target.size() + kTemporaryInfix.size();
  if (name.size() != head + kRandomLetters || name[0] != '.') return false;
  if (name.compare(1, target.size(), target) != 0) return false;
  if (name.compare(1 + target.size(), kTemporaryInfix.size(), kTemporaryInfix) != 0) return false;
  for (std::size_t i = head; i < name.size(); ++i)
    if (kLetters.find(name[i]) == std::string_view::npos) return false;
  return true;
}

std::unique_ptr<InputFile> PosixFileService::OpenForReading(const std::string& path, FileError* error) {
  if (path.empty()) {
    Tell(error, FileError::FileNotFound);
    return nullptr;
  }
  // Only a regular file (or a link to one) is read: a pipe would block the
  // program until someone writes to it, and a device may never end. Looked at
  // before opening, since opening some devices already does something.
  struct stat st {};
  if (::stat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) {
    Tell(error, FileError::AccessDenied);
    return nullptr;
  }
  UniqueFd fd(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
  if (!fd.Valid()) {
    Tell(error, OpenErrno(errno, path));
    return nullptr;
  }
  if (::fstat(fd.Get(), &st) != 0 || !S_ISREG(st.st_mode)) {
    Tell(error, FileError::AccessDenied);
    return nullptr;
  }
  const int flags = ::fcntl(fd.Get(), F_GETFL);
  if (flags >= 0) ::fcntl(fd.Get(), F_SETFL, flags & ~O_NONBLOCK);
  Tell(error, FileError::None);
  // The size of the file opened, not of whatever the path names by now.
  return std::make_unique<PosixInputFile>(std::move(fd), static_cast<long long>(st.st_size));
}

std::unique_ptr<OutputFile> PosixFileService::CreateReplacing(const std::string& path, FileError* error) {
  if (path.empty()) {
    Tell(error, FileError::FileNotFound);
    return nullptr;
  }
  Destination to;
  if (const FileError resolved = Resolve(path, ProtectedSymlinks(protectedSymlinks_), to);
      resolved != FileError::None) {
    Tell(error, resolved);
    return nullptr;
  }
  const int directory = to.directory.Get();
  if (to.exists) {
    // Only a regular file is replaced: renaming over a device or a pipe would
    // destroy it rather than write to it; a directory is no catalog.
    // A file that nobody may write is read-only, also for a user (root) whom
    // the system would let replace it anyway.
    if (!S_ISREG(to.status.st_mode) || (to.status.st_mode & kAnyWrite) == 0 ||
        ::faccessat(directory, to.name.c_str(), W_OK, AT_EACCESS) != 0) {
      Tell(error, FileError::AccessDenied);
      return nullptr;
    }
  }
  struct stat dir {};
  if (::fstat(directory, &dir) != 0) {
    Tell(error, FileError::AccessDenied);
    return nullptr;
  }
  const bool directoryWritable =
      (dir.st_mode & kAnyWrite) != 0 && ::faccessat(directory, ".", W_OK | X_OK, AT_EACCESS) == 0;
  // In a sticky directory only the owner of the file or of the directory (or
  // root) may rename over the file.
  const bool stickyForeign = (dir.st_mode & S_ISVTX) != 0 && ::geteuid() != 0 && dir.st_uid != ::geteuid() &&
                             to.exists && to.status.st_uid != ::geteuid();
  if (to.exists && (to.status.st_nlink > 1 || !directoryWritable || stickyForeign)) {
    // A rename would split the file from its other names, or cannot be
    // done: the file is written where it is.
    UniqueFd file(::openat(directory, to.name.c_str(), O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    struct stat opened {};
    if (!file.Valid() || ::fstat(file.Get(), &opened) != 0 || !S_ISREG(opened.st_mode) ||
        opened.st_ino != to.status.st_ino || opened.st_dev != to.status.st_dev) {
      Tell(error, FileError::AccessDenied);
      return nullptr;
    }
    const int flags = ::fcntl(file.Get(), F_GETFL);
    if (flags >= 0) ::fcntl(file.Get(), F_SETFL, flags & ~O_NONBLOCK);
    Tell(error, FileError::None);
    return std::make_unique<PosixInPlaceFile>(std::move(file));
  }
  // The temporary name must fit where the name does (a link can name a file
  // far longer than the paths the program takes).
  if (to.name.size() + 1 + kTemporaryInfix.size() + kRandomLetters > NAME_MAX || !directoryWritable) {
    Tell(error, FileError::AccessDenied);
    return nullptr;
  }

  RemoveLeftovers(directory, to.name, to.exists ? to.status.st_uid : ::geteuid());

  // The new content goes into a file without a name where the file system
  // has those; else under a temporary name.
  std::string temporaryName;
  int fd = -1;
  if (unnamedFiles_) {
    fd = ::openat(directory, ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
    // An unnamed file gets its name through /proc, or by a right only root has.
    if (fd >= 0 && ::access("/proc/self/fd", X_OK) != 0 && ::geteuid() != 0) {
      ::close(fd);
      fd = -1;
      errno = EOPNOTSUPP;
    }
  }
  if (!unnamedFiles_ || (fd < 0 && (errno == EOPNOTSUPP || errno == EISDIR || errno == EINVAL))) {
    for (int attempt = 0; attempt < 100; ++attempt) {
      temporaryName = TemporaryName(to.name);
      fd = ::openat(directory, temporaryName.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
      if (fd >= 0 || errno != EEXIST) break;
    }
  }
  if (fd < 0) {
    const int why = errno;
    Tell(error,
         IsDiskFull(why) ? FileError::DiskFull : (why == ENOENT ? FileError::PathNotFound : FileError::AccessDenied));
    return nullptr;
  }
  UniqueFd file(fd);
  // Marks the file as in use, so that no other save takes it for a leftover.
  ::flock(fd, LOCK_EX | LOCK_NB);
  if (to.exists) {
    struct stat mine {};
    ::fstat(fd, &mine);
    if (mine.st_uid != to.status.st_uid || mine.st_gid != to.status.st_gid) {
      // The owner only as root; the group also when the user belongs to it.
      // Where neither may be set, the file stays the saving user's: no failure.
      if (::fchown(fd, to.status.st_uid, to.status.st_gid) != 0 &&
          ::fchown(fd, static_cast<uid_t>(-1), to.status.st_gid) != 0) {
      }
    }
    // After the owner, which may clear the set-id bits.
    if (::fchmod(fd, to.status.st_mode & 07777) != 0) {
      if (!temporaryName.empty()) ::unlinkat(directory, temporaryName.c_str(), 0);
      Tell(error, FileError::AccessDenied);
      return nullptr;
    }
    // After the mode: an ACL carries the group bits of the mode with it.
    CopyAttributes(directory, to.name, fd);
  }
  Tell(error, FileError::None);
  return std::make_unique<PosixOutputFile>(std::move(to.directory), to.name, std::move(file), std::move(temporaryName));
}

bool PosixFileService::EntryExists(const std::string& path) {
  struct stat st {};
  return !path.empty() && ::stat(path.c_str(), &st) == 0;
}

EntryInfo PosixFileService::Describe(const std::string& path) {
  EntryInfo info;
  struct stat st {};
  if (path.empty() || ::stat(path.c_str(), &st) != 0) return info;
  info.Kind = S_ISREG(st.st_mode)                          ? PathKind::File
              : S_ISDIR(st.st_mode)                        ? PathKind::Directory
              : S_ISCHR(st.st_mode) || S_ISBLK(st.st_mode) ? PathKind::Device
                                                           : PathKind::Other;
  info.Device = static_cast<unsigned long long>(st.st_dev);
  info.Inode = static_cast<unsigned long long>(st.st_ino);
  return info;
}

std::vector<std::string> PosixFileService::DirectoryNames(const std::string& directory) {
  std::vector<std::string> names;
  DIR* dir = ::opendir(directory.c_str());
  if (dir == nullptr) return names;
  while (const dirent* entry = ::readdir(dir)) {
    const std::string_view name = entry->d_name;
    if (name != "." && name != "..") names.emplace_back(name);
  }
  ::closedir(dir);
  return names;
}

std::optional<FileStamp> PosixFileService::StampOf(const std::string& path) {
  struct stat st {};
  if (path.empty()) return std::nullopt;
  if (::stat(path.c_str(), &st) != 0) {
    if (errno == ENOENT) return FileStamp{};
    return std::nullopt;
  }
  FileStamp stamp;
  stamp.Exists = true;
  stamp.Device = static_cast<std::uint64_t>(st.st_dev);
  stamp.Inode = static_cast<std::uint64_t>(st.st_ino);
  stamp.Size = static_cast<long long>(st.st_size);
  stamp.ModifiedSeconds = static_cast<long long>(st.st_mtim.tv_sec);
  stamp.ModifiedNanoseconds = static_cast<long long>(st.st_mtim.tv_nsec);
  return stamp;
}

void InstallFileService() {
  static PosixFileService service;
  SetFileService(&service);
}

}  // namespace platform::posix
