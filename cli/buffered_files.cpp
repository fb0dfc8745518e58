/*
 * Wraps each output file so that small writes are collected and passed on in blocks of 256 KiB or
 * more, with the remainder sent by Commit. After one failed inner write, Write and Commit keep
 * returning false, so the inner file is never committed with a gap in it.
 */
#include "cli/buffered_files.h"

namespace cli {
namespace {

class BufferedOutput final : public platform::OutputFile {
 public:
  explicit BufferedOutput(std::unique_ptr<platform::OutputFile> inner) : inner_(std::move(inner)) {
    pending_.reserve(kBlock);
  }

  bool Write(const char* data, std::size_t size) override {
    if (failed_) return false;
    // Only with nothing pending; otherwise this block would overtake bytes written before it.
    if (pending_.empty() && size >= kBlock) {  // already one large block
      if (!inner_->Write(data, size)) failed_ = true;
      return !failed_;
    }
    pending_.append(data, size);
    // With 262,100 bytes pending, 100 more make 262,200, which passes 262,144 and goes out as one
    // write.
    return pending_.size() < kBlock || Flush();
  }
  // Nothing else sends the last partial block; a file destroyed without Commit drops it.
  bool Commit() override { return !failed_ && Flush() && inner_->Commit(); }
  platform::FileError LastError() const override { return inner_->LastError(); }

 private:
  static constexpr std::size_t kBlock = 256 * 1024;

  bool Flush() {
    if (!pending_.empty() && !inner_->Write(pending_.data(), pending_.size())) failed_ = true;
    pending_.clear();
    return !failed_;
  }

  std::unique_ptr<platform::OutputFile> inner_;
  std::string pending_;
  bool failed_ = false;
};

}  // namespace

std::unique_ptr<platform::OutputFile> BufferedFiles::CreateReplacing(const std::string& path,
                                                                     platform::FileError* error) {
  std::unique_ptr<platform::OutputFile> inner = inner_.CreateReplacing(path, error);
  if (inner == nullptr) return nullptr;
  return std::make_unique<BufferedOutput>(std::move(inner));
}

}  // namespace cli
