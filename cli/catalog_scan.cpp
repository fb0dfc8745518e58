#include "cli/catalog_scan.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "model/text_line_reader.h"

namespace cli {

FileBytes::~FileBytes() { std::free(data_); }

bool FileBytes::Reserve(std::size_t capacity) {
  if (capacity <= capacity_) return true;
  char* grown = static_cast<char*>(std::realloc(data_, capacity));
  if (grown == nullptr) return false;
  data_ = grown;
  capacity_ = capacity;
  return true;
}

LoadOutcome FileBytes::Load(const std::string& path, platform::FileError* error, std::size_t limit) {
  size_ = 0;
  TakeReadLimitReached();
  std::unique_ptr<platform::InputFile> file = platform::Files().OpenForReading(path, error);
  if (file == nullptr) return LoadOutcome::NotOpened;
  // Large reads: a whole catalog usually comes in one.
  for (std::size_t chunk = std::size_t{1} << 20;; chunk = std::min(chunk * 2, std::size_t{16} << 20)) {
    // Never much more room than the limit: a page past it tells the file is
    // too large (a page, not a byte: some files of /proc read only in
    // multiples of 8), and the memory stays bounded by the limit.
    const std::size_t take = limit - size_ < chunk ? limit - size_ + 4096 - (limit - size_) % 4096 : chunk;
    if (!Reserve(size_ + take)) return LoadOutcome::TooLarge;
    const long long got = file->Read(data_ + size_, take);
    if (got < 0) {
      if (TakeReadLimitReached()) return LoadOutcome::TooLarge;  // the file service's own bound
      if (error) *error = file->LastError();
      return LoadOutcome::ReadFailed;
    }
    if (got == 0) return LoadOutcome::Loaded;
    size_ += std::min(static_cast<std::size_t>(got), take);
    if (size_ > limit) return LoadOutcome::TooLarge;
  }
}

std::string_view BeforeCtrlZ(std::string_view content) {
  const void* z = content.empty() ? nullptr : std::memchr(content.data(), 26, content.size());
  return z == nullptr ? content
                      : content.substr(0, static_cast<std::size_t>(static_cast<const char*>(z) - content.data()));
}

namespace {

// Where text may begin at offset i: its first and last bytes are there.
bool Ends(const char* p, std::string_view text) { return p[0] == text.front() && p[text.size() - 1] == text.back(); }

void Check(std::string_view content, std::size_t i, std::string_view text, std::vector<std::size_t>& at) {
  if (!text.empty() && i + text.size() <= content.size() && Ends(content.data() + i, text) &&
      std::memcmp(content.data() + i, text.data(), text.size()) == 0 && IsLineStart(content, i))
    at.push_back(i);
}

}  // namespace

void FindLineStarts(std::string_view content, std::string_view a, std::string_view b, std::vector<std::size_t>& atA,
                    std::vector<std::size_t>& atB) {
  atA.clear();
  atB.clear();
  if (a.empty() && b.empty()) return;
  if (a.empty()) return FindLineStarts(content, b, a, atB, atA);
  std::size_t i = 0;
  const std::size_t n = content.size();
#if defined(__SSE2__)
  // Sixteen offsets at a time: those where a text's first and last bytes
  // both stand are checked in full. On catalog text that is about one in a
  // thousand.
  const std::string_view bb = b.empty() ? a : b;
  const std::size_t reach = std::max(a.size(), bb.size()) - 1;
  const auto* p = content.data();
  const __m128i firstA = _mm_set1_epi8(a.front()), lastA = _mm_set1_epi8(a.back());
  const __m128i firstB = _mm_set1_epi8(bb.front()), lastB = _mm_set1_epi8(bb.back());
  for (; i + 16 + reach <= n; i += 16) {
    const __m128i here = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i));
    const __m128i endA = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i + a.size() - 1));
    const __m128i endB = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i + bb.size() - 1));
    const __m128i hits = _mm_or_si128(_mm_and_si128(_mm_cmpeq_epi8(here, firstA), _mm_cmpeq_epi8(endA, lastA)),
                                      _mm_and_si128(_mm_cmpeq_epi8(here, firstB), _mm_cmpeq_epi8(endB, lastB)));
    for (unsigned mask = static_cast<unsigned>(_mm_movemask_epi8(hits)); mask != 0; mask &= mask - 1) {
      const std::size_t at = i + static_cast<std::size_t>(__builtin_ctz(mask));
      Check(content, at, a, atA);
      Check(content, at, b, atB);
    }
  }
#endif
  for (; i < n; ++i) {
    Check(content, i, a, atA);
    Check(content, i, b, atB);
  }
}

std::string_view LineAt(std::string_view content, std::size_t offset) {
  const std::size_t rest = content.size() - offset;
  const void* cr =
      std::memchr(content.data() + offset, '\r', rest < model::kMaxLineLength ? rest : model::kMaxLineLength);
  const std::size_t length = cr == nullptr
                                 ? (rest < model::kMaxLineLength ? rest : model::kMaxLineLength)
                                 : static_cast<std::size_t>(static_cast<const char*>(cr) - (content.data() + offset));
  return content.substr(offset, length);
}

std::size_t MaxLineCount(std::string_view content) {
  // Counting bytes in blocks lets the compiler do many at a time.
  std::size_t crs = 0;
  const auto* p = reinterpret_cast<const unsigned char*>(content.data());
  std::size_t i = 0;
  const std::size_t n = content.size();
  while (i + 255 <= n) {
    unsigned char block = 0;
    for (std::size_t k = 0; k < 255; ++k) block = static_cast<unsigned char>(block + (p[i + k] == '\r'));
    crs += block;
    i += 255;
  }
  for (; i < n; ++i) crs += p[i] == '\r';
  // A last line without its CR counts too.
  std::size_t end = n;
  if (end > 0 && content[end - 1] == '\n' && end >= 2 && content[end - 2] == '\r') --end;
  const bool trailing = end > 0 && content[end - 1] != '\r';
  return crs + (trailing ? 1 : 0);
}

ScannedFile ScanLines(std::string_view content) {
  ScannedFile scanned;
  const std::string_view seen = BeforeCtrlZ(content);
  if (seen.size() != content.size()) scanned.CtrlZ = seen.size();
  std::size_t at = 0;
  while (at < seen.size()) {
    ScannedLine line;
    line.Start = at;
    const void* cr = std::memchr(seen.data() + at, '\r', seen.size() - at);
    const std::size_t end =
        cr == nullptr ? seen.size() : static_cast<std::size_t>(static_cast<const char*>(cr) - seen.data());
    line.Length = end - at;
    line.Text = seen.substr(at, line.Length < model::kMaxLineLength ? line.Length : model::kMaxLineLength);
    if (cr == nullptr) {
      line.Ending = scanned.CtrlZ == std::string_view::npos ? ScannedLine::End::EndOfFile : ScannedLine::End::CtrlZ;
      at = seen.size();
    } else if (end + 1 < seen.size() && seen[end + 1] == '\n') {
      line.Ending = ScannedLine::End::CrLf;
      at = end + 2;
    } else {
      line.Ending = ScannedLine::End::Cr;
      at = end + 1;
    }
    scanned.Lines.push_back(line);
  }
  return scanned;
}

}  // namespace cli
