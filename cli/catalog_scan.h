#pragma once
// A catalog file held in memory, cut into lines by the same rules as the
// program's line reader (CR ends a line, an LF right after it belongs to the
// end, Ctrl-Z ends the file, a line keeps its first 255 characters), with what
// the reader drops along the way: where each line starts, how long it really
// was and how it ended. check reports from it; find searches it without
// building the sorted store.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "cli/buffered_files.h"
#include "platform/file_service.h"

namespace cli {

enum class LoadOutcome { Loaded, NotOpened, ReadFailed, TooLarge };

// The whole content of a file, in a buffer that is kept for the next file and
// never filled with anything before the reads fill it. When the file cannot be
// opened or a read fails, error tells why.
class FileBytes {
 public:
  FileBytes() = default;
  ~FileBytes();
  FileBytes(const FileBytes&) = delete;
  FileBytes& operator=(const FileBytes&) = delete;

  std::string_view View() const { return {data_, size_}; }
  // TooLarge once more than limit bytes came, or no memory was left for them.
  LoadOutcome Load(const std::string& path, platform::FileError* error, std::size_t limit = kMaxReadBytes);

 private:
  bool Reserve(std::size_t capacity);
  char* block_ = nullptr;   // as allocated
  std::size_t offset_ = 0;  // of data_ in it
  char* data_ = nullptr;
  std::size_t size_ = 0;
  std::size_t capacity_ = 0;
};

struct ScannedLine {
  std::string_view Text;   // as the reader keeps it (at most 255 characters)
  std::size_t Start = 0;   // offset in the file
  std::size_t Length = 0;  // before the cut
  enum class End { CrLf, Cr, EndOfFile, CtrlZ } Ending = End::CrLf;
};

struct ScannedFile {
  std::vector<ScannedLine> Lines;  // every line the reader yields, empty ones included
  // Offset of the Ctrl-Z that ends the file, or npos.
  std::size_t CtrlZ = std::string_view::npos;
};

ScannedFile ScanLines(std::string_view content);

// The part of content that the reader sees: everything before the first Ctrl-Z.
std::string_view BeforeCtrlZ(std::string_view content);

// True when offset is where a line starts in content (content already cut
// before its Ctrl-Z): the start of the file, or right after a CR, or after
// the LF of a CR LF.
inline bool IsLineStart(std::string_view content, std::size_t offset) {
  if (offset == 0) return true;
  const char before = content[offset - 1];
  if (before == '\r') return true;
  return before == '\n' && offset >= 2 && content[offset - 2] == '\r';
}

// The offsets of the line starts (IsLineStart) where a begins, and those
// where b begins, in one pass over content, in order. An empty text is not
// looked for.
void FindLineStarts(std::string_view content, std::string_view a, std::string_view b, std::vector<std::size_t>& atA,
                    std::vector<std::size_t>& atB);

// The line the reader yields for a line starting at offset.
std::string_view LineAt(std::string_view content, std::size_t offset);

// An upper bound of the number of non-empty lines in content (cut before Ctrl-Z).
std::size_t MaxLineCount(std::string_view content);

// What one pass over a catalog's bytes tells a search: where the reader
// stops (the first Ctrl-Z), an upper bound of the non-empty lines before
// it (as MaxLineCount), and the line starts before it where a and where b
// begin (as FindLineStarts on those bytes). An empty text is not looked for.
struct TextScan {
  std::size_t Seen = 0;
  std::size_t MaxLines = 0;
  std::vector<std::size_t> AtA;
  std::vector<std::size_t> AtB;
};
void ScanText(std::string_view content, std::string_view a, std::string_view b, TextScan& out);
// The same in three passes (BeforeCtrlZ, MaxLineCount, FindLineStarts): what
// ScanText does where the processor lacks the vector instructions it uses.
void ScanTextInPasses(std::string_view content, std::string_view a, std::string_view b, TextScan& out);
// The ways ScanText takes, the best the processor has: each gives the same.
enum class ScanWay { Avx512, Avx2, Passes };
bool CanScanWith(ScanWay way);
// ScanText the given way (in passes where the processor cannot).
void ScanTextWith(ScanWay way, std::string_view content, std::string_view a, std::string_view b, TextScan& out);

}  // namespace cli
