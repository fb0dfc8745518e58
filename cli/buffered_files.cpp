/*
 * Wraps the file handles of another file service: reads are counted against a ceiling, writes are
 * gathered before they go down. A failed open passes through as null with the inner service's
 * error. A refused read looks like an ordinary read fault to its caller, so a mark kept per thread
 * tells the two apart until TakeReadLimitReached collects it.
 */
#include "cli/buffered_files.h"

#include <algorithm>
#include <utility>

namespace cli {
namespace {

// Each thread's own: the threads of find read catalogs side by side.
bool& ReadLimitReached() {
  thread_local bool reached = false;
  return reached;
}

class BoundedInput final : public platform::InputFile {
 public:
  explicit BoundedInput(std::unique_ptr<platform::InputFile> inner) : inner_(std::move(inner)) {}

  long long Read(char* buffer, std::size_t size) override {
    if (left_ == 0) {
      ReadLimitReached() = true;
      stopped_ = true;
      return -1;
    }
    // The allowance left_ is one page above the limit, so a file of exactly kMaxReadBytes still
    // gets its final read of 0, while one byte more makes read_ pass the limit. As read_ never
    // falls, later reads fail too.
    const long long got = inner_->Read(buffer, std::min(size, left_));
    if (got > 0) {
      left_ -= static_cast<std::size_t>(got);
      read_ += static_cast<std::size_t>(got);
    }
    if (read_ > kMaxReadBytes) {
      ReadLimitReached() = true;
      stopped_ = true;
      return -1;
    }
    return got;
  }
  platform::FileError LastError() const override {
    return stopped_ ? platform::FileError::ReadFault : inner_->LastError();
  }
  long long Size() const override { return inner_->Size(); }

 private:
  std::unique_ptr<platform::InputFile> inner_;
  std::size_t left_ = kMaxReadBytes + 4096;
  std::size_t read_ = 0;
  bool stopped_ = false;
};

class BufferedOutput final : public platform::OutputFile {
 public:
  explicit BufferedOutput(std::unique_ptr<platform::OutputFile> inner) : inner_(std::move(inner)) {
    pending_.reserve(kBlock);
  }

  bool Write(const char* data, std::size_t size) override {
    if (failed_) return false;
    // Only with nothing pending may a block skip the buffer, or it would overtake earlier bytes.
    // After 10 pending bytes, a 300 KB write is appended and both go out together.
    if (pending_.empty() && size >= kBlock) {  // already one large block
      if (!inner_->Write(data, size)) failed_ = true;
      return !failed_;
    }
    pending_.append(data, size);
    // True may mean only that the bytes are held; their write error then shows in a later Write or
    // in Commit.
    return pending_.size() < kBlock || Flush();
  }
  // The rest is flushed before the inner commit, and after any failed write the inner Commit is
  // not reached, so a partial file does not replace the old one.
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

bool TakeReadLimitReached() { return std::exchange(ReadLimitReached(), false); }

std::unique_ptr<platform::InputFile> BufferedFiles::OpenForReading(const std::string& path,
                                                                   platform::FileError* error) {
  std::unique_ptr<platform::InputFile> inner = inner_.OpenForReading(path, error);
  if (inner == nullptr) return nullptr;
  return std::make_unique<BoundedInput>(std::move(inner));
}

std::unique_ptr<platform::OutputFile> BufferedFiles::CreateReplacing(const std::string& path,
                                                                     platform::FileError* error) {
  std::unique_ptr<platform::OutputFile> inner = inner_.CreateReplacing(path, error);
  if (inner == nullptr) return nullptr;
  return std::make_unique<BufferedOutput>(std::move(inner));
}

}  // namespace cli
