#pragma once
// The file service on POSIX calls: paths are taken as the bytes they are and
// handed to the kernel unchanged, so any name the file system holds can be
// opened and saved, whatever its encoding.
//
// A replacement is written into an unnamed file in the target's real
// directory (O_TMPFILE, or a named temporary file where the file system has
// no unnamed ones), synced, given a name and renamed over the target; then the
// directory is synced. Symlinks at the path are followed the way the kernel
// follows them (fs.protected_symlinks included); the target's mode, extended
// attributes and ACL are kept, and its owner and group where the process may
// set them. A file of several hard links, or one whose directory the process
// cannot write (or may not rename in, being sticky), is written in place,
// with its old content written back when the new one fails.
//
// The temporary name is "." + the target's name + ".qorvel-" + six letters or
// digits. It exists only between the link and the rename; a name of that form
// whose file is no longer held by a running save is a leftover of a killed
// save and is removed at the next save of the same file.

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/file_service.h"

namespace platform::posix {

class PosixFileService final : public FileService {
 public:
  // unnamedFiles false: always a named temporary file, as on a file system
  // without unnamed ones (lets that way be tested anywhere).
  // protectedSymlinks: the file that tells whether the kernel follows a link
  // in a sticky world-writable directory only for its owner or the
  // directory's (a test points it at a file of its own).
  explicit PosixFileService(bool unnamedFiles = true, std::string protectedSymlinks = "/proc/sys/fs/protected_symlinks")
      : unnamedFiles_(unnamedFiles), protectedSymlinks_(std::move(protectedSymlinks)) {}

  std::unique_ptr<InputFile> OpenForReading(const std::string& path, FileError* error) override;
  std::unique_ptr<OutputFile> CreateReplacing(const std::string& path, FileError* error) override;
  bool EntryExists(const std::string& path) override;
  // Each call works on its own descriptors; nothing is kept between calls.
  bool SharedAcrossThreads() const override { return true; }
  std::vector<std::string> DirectoryNames(const std::string& directory) override;
  EntryInfo Describe(const std::string& path) override;
  std::optional<FileStamp> StampOf(const std::string& path) override;

 private:
  bool unnamedFiles_;
  std::string protectedSymlinks_;
};

// True when name is a temporary name this service gives while saving a file
// called target (in the same directory).
bool IsTemporaryNameOf(const std::string& name, const std::string& target);

// Installs the one PosixFileService of the program.
void InstallFileService();

}  // namespace platform::posix
