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
  DIR* dir = ::fdopendir(fd);
  if (dir == nullptr) {
    error = std::strerror(errno);
    ::close(fd);
    return false;
  }
  errno = 0;
  while (const dirent* d = ::readdir(dir)) {
    const std::string name = d->d_name;
    if (name == "." || name == "..") continue;
    DirectoryEntry entry;
    entry.Name = name;
    struct stat st {};
    if (::fstatat(fd, d->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0) {
      entry.Kind = EntryKind::Missing;  // gone while we looked
    } else if (S_ISLNK(st.st_mode)) {
      entry.Symlink = true;
      entry.Kind = ::fstatat(fd, d->d_name, &st, 0) == 0 ? KindOfMode(st.st_mode) : EntryKind::Missing;
    } else {
      entry.Kind = KindOfMode(st.st_mode);
    }
    entries.push_back(std::move(entry));
    errno = 0;
  }
  const int readError = errno;
  ::closedir(dir);
  if (readError != 0) {
    error = std::strerror(readError);
    entries.clear();
    return false;
  }
  std::sort(entries.begin(), entries.end(),
            [](const DirectoryEntry& a, const DirectoryEntry& b) { return a.Name < b.Name; });
  return true;
}

std::string CurrentDirectory() {
  std::string path(4096, '\0');
  for (;;) {
    if (::getcwd(path.data(), path.size()) != nullptr) {
      path.resize(std::strlen(path.c_str()));
      return path;
    }
    if (errno != ERANGE) return {};
    path.resize(path.size() * 2);
  }
}

}  // namespace platform::posix
