#pragma once
// Files, as the program sees them: open one for reading, or create a file that
// replaces another one safely. The program reaches the file system only through
// the installed FileService, so tests can put a failing one in its place.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace platform {

// Error codes in the DOS numbering, since they are shown to the user in the
// settings file's status texts ("-2(3) Cannot initialize stream").
enum class FileError : int {
  None = 0,
  FileNotFound = 2,
  PathNotFound = 3,
  AccessDenied = 5,
  WriteFault = 29,
  ReadFault = 30,
  DiskFull = 112,
};

class InputFile {
 public:
  virtual ~InputFile() = default;
  // Reads up to size bytes into buffer. Returns the number read, 0 at the end
  // of the file, or -1 when the read failed (LastError() tells why).
  virtual long long Read(char* buffer, std::size_t size) = 0;
  virtual FileError LastError() const = 0;
  // The size the file had when it was opened; 0 when it tells none (a file of
  // /proc says 0 whatever it holds). What a read may expect, never a limit:
  // the file can grow while it is read.
  virtual long long Size() const { return 0; }
};

// A file being written in place of another. Nothing reaches the target path
// before Commit(); destroying the object without a successful Commit() leaves
// whatever was at the target untouched.
class OutputFile {
 public:
  virtual ~OutputFile() = default;
  // Writes all of size bytes, or returns false.
  virtual bool Write(const char* data, std::size_t size) = 0;
  // Flushes, syncs and renames over the target. False when any of it failed.
  virtual bool Commit() = 0;
  virtual FileError LastError() const = 0;
};

// What a directory entry is, as far as opening it as a catalog goes, and
// which file it is: two names of one file have the same Device and Inode.
enum class PathKind { None, File, Directory, Device, Other };
struct EntryInfo {
  PathKind Kind = PathKind::None;
  unsigned long long Device = 0;
  unsigned long long Inode = 0;
};

// What tells one state of a file from another: which file the path names,
// its size and its modification time. A file changed by another program since
// it was read has another stamp.
struct FileStamp {
  bool Exists = false;
  std::uint64_t Device = 0;
  std::uint64_t Inode = 0;
  long long Size = 0;
  long long ModifiedSeconds = 0;
  long long ModifiedNanoseconds = 0;
  friend bool operator==(const FileStamp&, const FileStamp&) = default;
};

class FileService {
 public:
  virtual ~FileService() = default;
  // Null when the file cannot be opened; *error (if given) then tells why.
  // A directory is not a file that can be opened.
  virtual std::unique_ptr<InputFile> OpenForReading(const std::string& path, FileError* error) = 0;
  // Prepares a replacement of path: null when path cannot be written at all
  // (read-only file, missing or read-only directory, a directory at path).
  // A symlink at path is followed; the permissions of an existing file are kept.
  virtual std::unique_ptr<OutputFile> CreateReplacing(const std::string& path, FileError* error) = 0;
  // True when a directory entry of any kind (file, directory, ...) exists at
  // path. A symlink counts as what it points to; a dangling one as nothing.
  virtual bool EntryExists(const std::string& path) = 0;
  // The names of the entries of a directory (without "." and ".."), in no
  // particular order; empty when it cannot be read. Lets a companion file be
  // found whatever the case of its name on a case-sensitive file system.
  virtual std::vector<std::string> DirectoryNames(const std::string& /*directory*/) { return {}; }
  // The entry at path, a symlink followed. A service that cannot tell more
  // says only whether something is there.
  virtual EntryInfo Describe(const std::string& path) {
    EntryInfo info;
    if (EntryExists(path)) info.Kind = PathKind::File;
    return info;
  }

  // The stamp of what path names now (a symlink followed); Exists false when
  // nothing is there. Nothing when it cannot be told: then no change is seen.
  virtual std::optional<FileStamp> StampOf(const std::string& /*path*/) { return std::nullopt; }

  // True when files may be read through the service from several threads at
  // once (start-up then reads catalogs ahead on a thread of its own).
  virtual bool SharedAcrossThreads() const { return false; }
};

// The installed service. Start-up (and the test mains) install the real one.
FileService& Files();
// Installs a service and returns the previous one (which may be null).
FileService* SetFileService(FileService* service);

}  // namespace platform
