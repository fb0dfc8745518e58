#include "model/text_line_reader.h"

#include <cstring>
#include <utility>

namespace model {

namespace {
constexpr unsigned char kCr = 13;
constexpr unsigned char kLf = 10;
constexpr unsigned char kCtrlZ = 26;
}  // namespace

TextLineReader::TextLineReader(platform::InputFile& file, std::function<bool(long long)> progress)
    : file_(file), progress_(std::move(progress)), buffer_(kBufferSize) {}

int TextLineReader::Peek() {
  if (state_ != 0) return state_;
  if (position_ == filled_) {
    const long long got = file_.Read(buffer_.data(), buffer_.size());
    if (got < 0) return state_ = kError;
    if (got == 0) return state_ = kEnd;
    // Never trust the file to stay within the buffer it was given.
    filled_ = static_cast<std::size_t>(got) < buffer_.size() ? static_cast<std::size_t>(got) : buffer_.size();
    position_ = 0;
    read_ += static_cast<long long>(filled_);
    if (progress_ && !progress_(read_)) return state_ = kStopped;
  }
  const auto c = static_cast<unsigned char>(buffer_[position_]);
  if (c == kCtrlZ) return state_ = kEnd;
  return c;
}

TextLineReader::Result TextLineReader::Next(std::string& line) {
  line.clear();
  int c = Peek();
  if (c == kEnd) return Result::End;
  if (c == kError) return Result::Error;
  if (c == kStopped) return Result::Stopped;
  for (;;) {
    c = Peek();
    if (c == kError) return Result::Error;  // a line cut short by a failed read is not taken
    if (c == kStopped) return Result::Stopped;
    if (c == kEnd) return Result::Line;
    // Take the run of ordinary bytes up to the next CR or Ctrl-Z at once.
    const char* from = buffer_.data() + position_;
    const char* to = buffer_.data() + filled_;
    const auto size = static_cast<std::size_t>(to - from);
    const char* stop = static_cast<const char*>(std::memchr(from, kCr, size));
    if (stop == nullptr) stop = to;
    if (const void* z = std::memchr(from, kCtrlZ, static_cast<std::size_t>(stop - from)))
      stop = static_cast<const char*>(z);
    const std::size_t room = kMaxLineLength - line.size();
    const auto run = static_cast<std::size_t>(stop - from);
    line.append(from, run < room ? run : room);
    position_ += run;
    if (stop == to) continue;  // the buffer ran out in the middle of the line
    if (*stop == static_cast<char>(kCr)) {
      ++position_;
      if (Peek() == kLf) ++position_;
      return Result::Line;
    }
    // A Ctrl-Z: Peek() ends the file on the next round.
  }
}

TextLineReader::Result TextLineReader::NextView(std::string_view& line) {
  // The line end and the byte after it in the buffer: nothing is to be read
  // for this line, and Next would take it just so.
  if (state_ == 0 && position_ < filled_) {
    const char* from = buffer_.data() + position_;
    const char* to = buffer_.data() + filled_;
    const auto* cr = static_cast<const char*>(std::memchr(from, kCr, static_cast<std::size_t>(to - from)));
    if (cr != nullptr && to - cr > 1 && std::memchr(from, kCtrlZ, static_cast<std::size_t>(cr - from)) == nullptr) {
      const auto run = static_cast<std::size_t>(cr - from);
      line = std::string_view(from, run < kMaxLineLength ? run : kMaxLineLength);
      position_ += run + 1;
      if (static_cast<unsigned char>(buffer_[position_]) == kLf) ++position_;
      return Result::Line;
    }
  }
  const Result result = Next(copy_);
  line = copy_;
  return result;
}

}  // namespace model
