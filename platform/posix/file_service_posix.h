#pragma once
// The file service on POSIX calls: paths are taken as the bytes they are and
// handed to the kernel unchanged, so any name the file system holds can be
// opened and saved, whatever its encoding.
//
// A replacement is written into an unnamed file in the target's real
// directory (O_TMPFILE, or a named temporary file where the file system has
// no unnamed ones), synced, given a name and renamed over the target; then the
// directory is synced. Symlinks at the path are followed the way the kernel
// follows them; the target's mode is kept, and its owner and group where the
// process may set them.
//
// The temporary name is "." + the target's name + ".qorvel-" + six letters or
// digits. It exists only between the link and the rename; a name of that form
// whose file is no longer held by a running save is a leftover of a killed
// save and is removed at the next save of the same file.

#include <memory>
#include <string>
#include <vector>

#include "platform/file_service.h"

namespace platform::posix {

class PosixFileService final : public FileService {
 public:
  // unnamedFiles false: always a named temporary file, as on a file system
  // without unnamed ones (lets that way be tested anywhere).
  explicit PosixFileService(bool unnamedFiles = true) : unnamedFiles_(unnamedFiles) {}

  std::unique_ptr<InputFile> OpenForReading(const std::string& path, FileError* error) override;
  std::unique_ptr<OutputFile> CreateReplacing(const std::string& path, FileError* error) override;
  bool EntryExists(const std::string& path) override;
  std::vector<std::string> DirectoryNames(const std::string& directory) override;
  EntryInfo Describe(const std::string& path) override;

 private:
  bool unnamedFiles_;
};

// True when name is a temporary name this service gives while saving a file
// called target (in the same directory).
bool IsTemporaryNameOf(const std::string& name, const std::string& target);

// Installs the one PosixFileService of the program.
void InstallFileService();

}  // namespace platform::posix
