#pragma once
// Reads the lines of a text file the way catalog and map files are read:
// - a CR ends a line; an LF right after it belongs to that line end; an LF
//   anywhere else is an ordinary character;
// - the end of the file ends the last line, with or without a CR;
// - a Ctrl-Z (26) ends the file: it and everything after it are ignored;
// - of a longer line the first kMaxLineLength characters are kept, the rest
//   of that line is skipped;
// - a file that ends with a line end yields no extra empty line.
// Any byte value is taken as it is.

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/file_service.h"

namespace model {

inline constexpr std::size_t kMaxLineLength = 255;

class TextLineReader {
 public:
  enum class Result { Line, End, Error, Stopped };

  // progress (when given) hears the number of bytes read so far after each
  // read from the file, and answers whether to go on: false stops the read
  // there (Stopped), even in the middle of a line that never ends.
  explicit TextLineReader(platform::InputFile& file, std::function<bool(long long)> progress = {});

  // The next line into line. After End, Error or Stopped every further call
  // gives the same.
  Result Next(std::string& line);
  // The same, without a copy where the whole line lies in what was read:
  // line then views the reader's own bytes, valid until the next call.
  Result NextView(std::string_view& line);

 private:
  static constexpr int kEnd = -1;
  static constexpr int kError = -2;
  static constexpr int kStopped = -3;
  static constexpr std::size_t kBufferSize = 64 * 1024;

  // The next byte without taking it, or kEnd / kError / kStopped.
  int Peek();

  platform::InputFile& file_;
  std::function<bool(long long)> progress_;
  long long read_ = 0;
  std::vector<char> buffer_;
  std::size_t position_ = 0;
  std::size_t filled_ = 0;
  int state_ = 0;     // 0 while reading, then kEnd, kError or kStopped for good
  std::string copy_;  // NextView's line where it needs a copy
};

}  // namespace model
