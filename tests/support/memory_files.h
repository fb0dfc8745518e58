#pragma once
// A file service held in memory, with failures on demand: an open or create
// that fails with a given error, a read that fails after some bytes or at
// once, a refused create, a write that fails at a given call or once some
// bytes are written, a commit that fails. Installs itself for its lifetime.

#include <algorithm>
#include <cstddef>
#include <limits>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "platform/file_service.h"

namespace testing_support {

class MemoryFiles final : public platform::FileService {
 public:
  std::map<std::string, std::string> files;  // path -> content
  std::set<std::string> directories;         // paths that are directories
  std::size_t readChunk = 1 << 20;           // at most this many bytes per Read
  std::optional<std::size_t> failReadAfter;  // Read fails once this many bytes were delivered
  std::optional<long long> reportedSize;     // the size files tell, in place of their own
  std::set<std::string> refuseCreate;        // CreateReplacing gives null for these
  int failWriteAt = -1;                      // the 0-based Write call that fails
  bool failCommit = false;
  platform::FileError openError = platform::FileError::None;            // every open and create fails with it
  platform::FileError readError = platform::FileError::None;            // every read fails with it
  std::size_t writableBytes = std::numeric_limits<std::size_t>::max();  // a write beyond them fails...
  platform::FileError writeError = platform::FileError::WriteFault;     // ...with this
  int writeCalls = 0;
  int commits = 0;
  std::vector<std::size_t> writeSizes;  // the size asked of each Write
  std::vector<std::size_t> readSizes;   // the size asked of each Read
  std::vector<std::string> listed;      // directories asked for by DirectoryNames

  MemoryFiles() : previous_(platform::SetFileService(this)) {}
  ~MemoryFiles() override { platform::SetFileService(previous_); }
  MemoryFiles(const MemoryFiles&) = delete;
  MemoryFiles& operator=(const MemoryFiles&) = delete;

  std::unique_ptr<platform::InputFile> OpenForReading(const std::string& path, platform::FileError* error) override {
    const auto it = files.find(path);
    if (openError != platform::FileError::None || it == files.end()) {
      if (error)
        *error = openError != platform::FileError::None ? openError
                 : directories.count(path)              ? platform::FileError::AccessDenied
                                                        : platform::FileError::FileNotFound;
      return nullptr;
    }
    return std::make_unique<Input>(*this, it->second);
  }

  std::unique_ptr<platform::OutputFile> CreateReplacing(const std::string& path, platform::FileError* error) override {
    if (openError != platform::FileError::None || refuseCreate.count(path) || directories.count(path)) {
      if (error) *error = openError != platform::FileError::None ? openError : platform::FileError::AccessDenied;
      return nullptr;
    }
    return std::make_unique<Output>(*this, path);
  }

  bool EntryExists(const std::string& path) override { return files.count(path) > 0 || directories.count(path) > 0; }

  std::vector<std::string> DirectoryNames(const std::string& directory) override {
    listed.push_back(directory);
    const std::string prefix = directory == "." ? std::string() : (directory == "/" ? directory : directory + "/");
    std::vector<std::string> names;
    for (const auto& [path, content] : files) {
      if (path.compare(0, prefix.size(), prefix) != 0) continue;
      const std::string rest = path.substr(prefix.size());
      if (rest.find('/') == std::string::npos) names.push_back(rest);
    }
    // The real service gives no order: hand them out backwards to catch reliance on it.
    std::reverse(names.begin(), names.end());
    return names;
  }

 private:
  class Input final : public platform::InputFile {
   public:
    Input(MemoryFiles& owner, std::string content) : owner_(owner), content_(std::move(content)) {}
    long long Read(char* buffer, std::size_t size) override {
      owner_.readSizes.push_back(size);
      if (owner_.readError != platform::FileError::None) {
        error_ = owner_.readError;
        return -1;
      }
      std::size_t n = std::min({size, owner_.readChunk, content_.size() - at_});
      if (owner_.failReadAfter) {
        if (at_ >= *owner_.failReadAfter) {
          error_ = platform::FileError::ReadFault;
          return -1;
        }
        n = std::min(n, *owner_.failReadAfter - at_);
      }
      std::copy_n(content_.data() + at_, n, buffer);
      at_ += n;
      return static_cast<long long>(n);
    }
    platform::FileError LastError() const override { return error_; }
    long long Size() const override {
      return owner_.reportedSize ? *owner_.reportedSize : static_cast<long long>(content_.size());
    }

   private:
    MemoryFiles& owner_;
    std::string content_;
    std::size_t at_ = 0;
    platform::FileError error_ = platform::FileError::None;
  };

  class Output final : public platform::OutputFile {
   public:
    Output(MemoryFiles& owner, std::string path) : owner_(owner), path_(std::move(path)) {}
    bool Write(const char* data, std::size_t size) override {
      owner_.writeSizes.push_back(size);
      if (owner_.writeCalls++ == owner_.failWriteAt) {
        error_ = platform::FileError::WriteFault;
        return false;
      }
      if (size > owner_.writableBytes) {
        error_ = owner_.writeError;
        return false;
      }
      owner_.writableBytes -= size;
      pending_.append(data, size);
      return true;
    }
    bool Commit() override {
      if (owner_.failCommit) {
        error_ = platform::FileError::WriteFault;
        return false;
      }
      ++owner_.commits;
      owner_.files[path_] = pending_;
      return true;
    }
    platform::FileError LastError() const override { return error_; }

   private:
    MemoryFiles& owner_;
    std::string path_;
    std::string pending_;
    platform::FileError error_ = platform::FileError::None;
  };

  platform::FileService* previous_;
};

}  // namespace testing_support
