#pragma once
// A file service that hands every call to another one (the real one, most
// often): a test overrides only the calls it watches or changes. Reads
// through it are not shared across threads, whatever the other one allows.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/file_service.h"

namespace testing_support {

class ForwardingFiles : public platform::FileService {
 public:
  explicit ForwardingFiles(platform::FileService& real) : real_(real) {}
  std::unique_ptr<platform::InputFile> OpenForReading(const std::string& path, platform::FileError* error) override {
    return real_.OpenForReading(path, error);
  }
  std::unique_ptr<platform::OutputFile> CreateReplacing(const std::string& path, platform::FileError* error) override {
    return real_.CreateReplacing(path, error);
  }
  bool EntryExists(const std::string& path) override { return real_.EntryExists(path); }
  std::vector<std::string> DirectoryNames(const std::string& directory) override {
    return real_.DirectoryNames(directory);
  }
  platform::EntryInfo Describe(const std::string& path) override { return real_.Describe(path); }
  std::optional<platform::FileStamp> StampOf(const std::string& path) override { return real_.StampOf(path); }

 protected:
  platform::FileService& real_;
};

}  // namespace testing_support
