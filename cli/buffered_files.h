#pragma once
// The installed file service with its writes gathered into large blocks: a
// catalog is written line by line, and one system call per line would cost
// more than the rest of a save together. Reading and replacing stay the
// service's own, so a save is exactly as safe.

#include <memory>
#include <string>
#include <vector>

#include "platform/file_service.h"

namespace cli {

class BufferedFiles final : public platform::FileService {
 public:
  explicit BufferedFiles(platform::FileService& inner) : inner_(inner) {}

  std::unique_ptr<platform::InputFile> OpenForReading(const std::string& path, platform::FileError* error) override {
    return inner_.OpenForReading(path, error);
  }
  std::unique_ptr<platform::OutputFile> CreateReplacing(const std::string& path, platform::FileError* error) override;
  bool EntryExists(const std::string& path) override { return inner_.EntryExists(path); }
  std::vector<std::string> DirectoryNames(const std::string& directory) override {
    return inner_.DirectoryNames(directory);
  }

 private:
  platform::FileService& inner_;
};

}  // namespace cli
