/*
 * Tells the kind of a path, lists a directory and finds the working directory through direct
 * system calls. A listing reads the entries through one descriptor, settles their kinds on the way
 * and sorts them by name at the end. When it fails, the caller gets false, an error text and an
 * empty list.
 */
#include "platform/posix/directory_lister_posix.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace platform::posix {
namespace {

EntryKind KindOfMode(mode_t mode) {
  if (S_ISREG(mode)) return EntryKind::RegularFile;
  if (S_ISDIR(mode)) return EntryKind::Directory;
  return EntryKind::Other;
}

}  // namespace

EntryKind PosixDirectoryLister::KindOf(const std::string& path) {
  struct stat st {};
  // stat follows links, so a link has the kind of its target. Any failure counts as Missing, a
  // denied search permission too.
  if (::stat(path.c_str(), &st) != 0) return EntryKind::Missing;
  return KindOfMode(st.st_mode);
}

bool PosixDirectoryLister::List(const std::string& directory, std::vector<DirectoryEntry>& entries,
                                std::string& error) {
  entries.clear();
  const int fd = ::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) {
    error = std::strerror(errno);
    return false;
  }
  // From here dir owns fd, and closedir closes both; the fstatat calls below may use fd until
  // then.
  DIR* dir = ::fdopendir(fd);
  if (dir == nullptr) {
    error = std::strerror(errno);
    ::close(fd);
    return false;
  }
  // readdir returns null both at the end and on an error, and only errno tells them apart, so it
  // must be zero before the next call.
  errno = 0;
  while (const dirent* d = ::readdir(dir)) {
    const std::string name = d->d_name;
    if (name == "." || name == "..") continue;
    DirectoryEntry entry;
    entry.Name = name;
    // Most file systems tell the kind in the entry itself: no stat for a
    // plain file or directory.
    if (d->d_type == DT_REG || d->d_type == DT_DIR) {
      entry.Kind = d->d_type == DT_REG ? EntryKind::RegularFile : EntryKind::Directory;
      entries.push_back(std::move(entry));
      errno = 0;
      continue;
    }
    struct stat st {};
    if (::fstatat(fd, d->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0) {
      entry.Kind = EntryKind::Missing;  // gone while we looked
    } else if (S_ISLNK(st.st_mode)) {
      entry.Symlink = true;
      // This second look follows the link; a dangling one stays in the list as a Missing symlink.
      entry.Kind = ::fstatat(fd, d->d_name, &st, 0) == 0 ? KindOfMode(st.st_mode) : EntryKind::Missing;
    } else {
      entry.Kind = KindOfMode(st.st_mode);
    }
    entries.push_back(std::move(entry));
    errno = 0;
  }
  // Kept before closedir, which may change errno.
  const int readError = errno;
  ::closedir(dir);
  if (readError != 0) {
    error = std::strerror(readError);
    entries.clear();
    return false;
  }
  // Sorted through their places, so that the entries themselves move once.
  std::vector<std::size_t> order(entries.size());
  for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
  // Names compare byte by byte, so "B" comes before "a".
  std::sort(order.begin(), order.end(),
            [&](std::size_t a, std::size_t b) { return entries[a].Name < entries[b].Name; });
  std::vector<DirectoryEntry> sorted;
  sorted.reserve(entries.size());
  for (const std::size_t i : order) sorted.push_back(std::move(entries[i]));
  entries = std::move(sorted);
  return true;
}

std::string CurrentDirectory() {
  std::string path(4096, '\0');
  for (;;) {
    if (::getcwd(path.data(), path.size()) != nullptr) {
      path.resize(std::strlen(path.c_str()));
      return path;
    }
    // ERANGE means the buffer is too small: 4096 bytes become 8192, and so on.
    if (errno != ERANGE) return {};
    path.resize(path.size() * 2);
  }
}

}  // namespace platform::posix
