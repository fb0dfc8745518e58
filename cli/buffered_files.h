#pragma once
// The installed file service with its writes gathered into large blocks: a
// catalog is written line by line, and one system call per line would cost
// more than the rest of a save together. Reading and replacing stay the
// service's own, so a save is exactly as safe. No read goes past
// kMaxReadBytes: a file far beyond any catalog (or one that never ends, such
// as /proc/self/pagemap) is refused rather than read for hours.

#include <memory>
#include <string>
#include <vector>

#include "platform/file_service.h"

namespace cli {

// The most any sub-command reads of one file: 256 MB, some 600 times the
// largest catalog.
inline constexpr std::size_t kMaxReadBytes = std::size_t{256} << 20;
// The message for a file past that.
inline constexpr char kTooLargeToRead[] = "more than 256 MB: too large for a catalog";

// True when a read through BufferedFiles on this thread stopped at kMaxReadBytes since the
// last call; clears the mark.
bool TakeReadLimitReached();

class BufferedFiles final : public platform::FileService {
 public:
  explicit BufferedFiles(platform::FileService& inner) : inner_(inner) {}

  // A read that goes past kMaxReadBytes fails with a read error (no read
  // asks the file for more than a page past them: some files of /proc read
  // only in multiples of 8).
  std::unique_ptr<platform::InputFile> OpenForReading(const std::string& path, platform::FileError* error) override;
  std::unique_ptr<platform::OutputFile> CreateReplacing(const std::string& path, platform::FileError* error) override;
  bool EntryExists(const std::string& path) override { return inner_.EntryExists(path); }
  std::vector<std::string> DirectoryNames(const std::string& directory) override {
    return inner_.DirectoryNames(directory);
  }
  std::optional<platform::FileStamp> StampOf(const std::string& path) override { return inner_.StampOf(path); }

 private:
  platform::FileService& inner_;
};

}  // namespace cli
