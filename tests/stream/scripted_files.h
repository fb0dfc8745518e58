/*
 * Keeps files as strings in a map and fails on demand, as set in public fields that are looked at
 * on each call, so a test can change them while a file is open. An opened input works on its own
 * copy of the bytes; an output gathers its bytes and puts them in the map only on Commit. Both
 * hold a reference to the service, which must outlive them. A guard object makes the service the
 * current one for a scope and then puts the previous one back.
 */
#pragma once
// A file service in memory whose failures a test chooses: files that cannot be
// opened, writes that fail or stop short, a commit that fails, reads that fail.

#include <algorithm>
#include <cstring>
#include <limits>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/file_service.h"

namespace stream_test {

class ScriptedFiles : public platform::FileService {
 public:
  using Error = platform::FileError;

  std::map<std::string, std::string> files;  // what is committed
  Error openError = Error::None;             // every open and create fails with it
  // One budget for all outputs of this service; each accepted write takes its size from it.
  std::size_t writableBytes = std::numeric_limits<std::size_t>::max();
  Error writeError = Error::WriteFault;      // when writableBytes run out
  bool commitFails = false;
  Error readError = Error::None;             // every read fails with it
  // Sizes as asked for, failed calls included.
  std::vector<std::size_t> writeSizes;
  std::vector<std::size_t> readSizes;
  int commits = 0;

  std::unique_ptr<platform::InputFile> OpenForReading(const std::string& path, Error* error) override;
  std::unique_ptr<platform::OutputFile> CreateReplacing(const std::string& path, Error* error) override;
  bool EntryExists(const std::string& path) override { return files.count(path) != 0; }
};

class Input : public platform::InputFile {
 public:
  Input(ScriptedFiles& fs, std::string data) : fs_(fs), data_(std::move(data)) {}
  long long Read(char* buffer, std::size_t size) override {
    fs_.readSizes.push_back(size);
    if (fs_.readError != platform::FileError::None) return -1;
    // at_ grows by at most what is left, so the subtraction can't wrap. A file of 3 bytes gives 3
    // and then 0.
    const std::size_t n = std::min(size, data_.size() - at_);
    std::memcpy(buffer, data_.data() + at_, n);
    at_ += n;
    return static_cast<long long>(n);
  }
  platform::FileError LastError() const override { return fs_.readError; }

 private:
  ScriptedFiles& fs_;
  std::string data_;
  std::size_t at_ = 0;
};

class Output : public platform::OutputFile {
 public:
  Output(ScriptedFiles& fs, std::string path) : fs_(fs), path_(std::move(path)) {}
  bool Write(const char* data, std::size_t size) override {
    fs_.writeSizes.push_back(size);
    // All or nothing: with 100 bytes left, a write of 101 stores none and the 100 stay.
    if (size > fs_.writableBytes) {
      error_ = fs_.writeError;
      return false;
    }
    fs_.writableBytes -= size;
    pending_.append(data, size);
    return true;
  }
  bool Commit() override {
    // A failed commit leaves the map and the count alone, so an old file keeps its content.
    if (fs_.commitFails) {
      error_ = platform::FileError::WriteFault;
      return false;
    }
    ++fs_.commits;
    fs_.files[path_] = pending_;
    return true;
  }
  platform::FileError LastError() const override { return error_; }

 private:
  ScriptedFiles& fs_;
  std::string path_;
  std::string pending_;
  platform::FileError error_ = platform::FileError::None;
};

inline std::unique_ptr<platform::InputFile> ScriptedFiles::OpenForReading(const std::string& path, Error* error) {
  const auto it = files.find(path);
  // A chosen openError wins even where the file exists.
  const Error e = openError != Error::None ? openError : it == files.end() ? Error::FileNotFound : Error::None;
  if (e != Error::None) {
    if (error != nullptr) *error = e;
    return nullptr;
  }
  return std::make_unique<Input>(*this, it->second);
}

inline std::unique_ptr<platform::OutputFile> ScriptedFiles::CreateReplacing(const std::string& path, Error* error) {
  if (openError != Error::None) {
    if (error != nullptr) *error = openError;
    return nullptr;
  }
  return std::make_unique<Output>(*this, path);
}

// Installs a service for the life of the object.
class InstalledFiles {
 public:
  // The service isn't owned and must outlive this object, so declare it first. Nested objects
  // restore correctly only when destroyed in reverse order, as scopes do.
  explicit InstalledFiles(platform::FileService* service) : previous_(platform::SetFileService(service)) {}
  ~InstalledFiles() { platform::SetFileService(previous_); }
  InstalledFiles(const InstalledFiles&) = delete;
  InstalledFiles& operator=(const InstalledFiles&) = delete;

 private:
  platform::FileService* previous_;
};

}  // namespace stream_test
