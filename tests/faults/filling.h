#pragma once
// Bringing a small file system of the fault tests to where a save meets its
// fault: a file written and synced, exactly so many pages left free, no inode
// left.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <string>

namespace testing_support {

inline constexpr std::size_t kPage = 4096;

// Writes bytes to path and syncs them.
inline void Put(const std::string& path, const std::string& bytes) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  ASSERT_GE(fd, 0) << path;
  ASSERT_EQ(::write(fd, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size())) << path;
  ASSERT_EQ(::fsync(fd), 0);
  ::close(fd);
}

// Fills the file system with the file at path until exactly `pages` pages are free.
inline void FillLeaving(const std::string& path, std::size_t pages) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  ASSERT_GE(fd, 0);
  const std::string chunk(kPage, 'F');
  off_t size = 0;
  for (;;) {
    const ssize_t n = ::write(fd, chunk.data(), chunk.size());
    if (n <= 0) break;
    size += n;
  }
  size -= static_cast<off_t>(size % kPage);
  ASSERT_GE(size, static_cast<off_t>(pages * kPage)) << "file system too small for the filler";
  ASSERT_EQ(::ftruncate(fd, size - static_cast<off_t>(pages * kPage)), 0);
  ::fsync(fd);
  ::close(fd);
  struct statvfs vfs {};
  ASSERT_EQ(::statvfs(path.substr(0, path.rfind('/')).c_str(), &vfs), 0);
  ASSERT_EQ(vfs.f_bavail * vfs.f_frsize, pages * kPage);
}

// Takes every inode the file system has left.
inline void UseAllInodes(const std::string& directory) {
  for (int i = 0;; ++i) {
    const int fd = ::open((directory + "/i" + std::to_string(i)).c_str(), O_WRONLY | O_CREAT | O_EXCL, 0644);
    if (fd < 0) {
      ASSERT_EQ(errno, ENOSPC);
      return;
    }
    ::close(fd);
  }
}

}  // namespace testing_support
