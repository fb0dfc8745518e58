#include "cli/catalog_scan.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <cstdint>
#include <utility>
#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>
#elif defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "model/text_line_reader.h"

namespace cli {

FileBytes::~FileBytes() { std::free(block_); }

// The bytes start on a page: the kernel copies a read into them about twice
// as fast as into a heap block, which starts a few bytes past a cache line.
// The block grows by realloc, which for large blocks moves pages rather than
// bytes, so that no second copy of the file is ever held.
bool FileBytes::Reserve(std::size_t capacity) {
  if (capacity <= capacity_) return true;
  constexpr std::size_t kPage = 4096;
  char* grown = static_cast<char*>(std::realloc(block_, capacity + kPage));
  if (grown == nullptr) return false;
  const std::size_t offset = (kPage - reinterpret_cast<std::uintptr_t>(grown) % kPage) % kPage;
  if (offset != offset_ && size_ > 0) std::memmove(grown + offset, grown + offset_, size_);
  block_ = grown;
  offset_ = offset;
  data_ = grown + offset;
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
    std::size_t take = limit - size_ < chunk ? limit - size_ + 4096 - (limit - size_) % 4096 : chunk;
    // The room there is first: the read that tells the end then needs no
    // larger buffer.
    if (capacity_ - size_ >= 4096 && capacity_ - size_ < take) take = capacity_ - size_;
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
  // The length test has to come before Ends, which reads the last byte of the candidate. The cheap
  // tests go first, and the line-start test runs only on a full match.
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
  // Swaps the texts together with their result lists, so below this line a is never empty. The
  // inner call cannot come here again, since its first text is not empty.
  if (a.empty()) return FindLineStarts(content, b, a, atB, atA);
  std::size_t i = 0;
  const std::size_t n = content.size();
#if defined(__SSE2__)
  // Sixteen offsets at a time: those where a text's first and last bytes
  // both stand are checked in full. On catalog text that is about one in a
  // thousand.
  const std::string_view bb = b.empty() ? a : b;
  // The furthest load starts reach bytes after i and reads 16, hence the loop condition. With a
  // longest text of 14 bytes reach is 13, and a block at i needs i + 29 <= n. When b is empty, a
  // stands in for it, and Check turns the empty b away.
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
    // Takes the set bits from the lowest up, clearing one per turn, which keeps the offsets in
    // ascending order. A bit does not tell which text matched, so both are checked.
    for (unsigned mask = static_cast<unsigned>(_mm_movemask_epi8(hits)); mask != 0; mask &= mask - 1) {
      const std::size_t at = i + static_cast<std::size_t>(__builtin_ctz(mask));
      Check(content, at, a, atA);
      Check(content, at, b, atB);
    }
  }
#endif
  // Finishes the tail too short for a full block, or does all the work where SSE2 is missing.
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
  // The counter is one byte wide, so a block may have at most 255 bytes: even 255 CRs in a row do
  // not overflow it.
  while (i + 255 <= n) {
    unsigned char block = 0;
    for (std::size_t k = 0; k < 255; ++k) block = static_cast<unsigned char>(block + (p[i + k] == '\r'));
    crs += block;
    i += 255;
  }
  for (; i < n; ++i) crs += p[i] == '\r';
  // A last line without its CR counts too.
  std::size_t end = n;
  // Steps back over the LF of a final CR LF, so that it is not taken for an unfinished line.
  // "A\r\n" gives 1; "A\r\nB" gives one CR plus the trailing line, 2.
  if (end > 0 && content[end - 1] == '\n' && end >= 2 && content[end - 2] == '\r') --end;
  const bool trailing = end > 0 && content[end - 1] != '\r';
  return crs + (trailing ? 1 : 0);
}

namespace {

// CRs counted, plus a last line that has none.
std::size_t LinesOf(std::string_view content, std::size_t crs) {
  std::size_t end = content.size();
  if (end > 0 && content[end - 1] == '\n' && end >= 2 && content[end - 2] == '\r') --end;
  const bool trailing = end > 0 && content[end - 1] != '\r';
  return crs + (trailing ? 1 : 0);
}

// A text with a Ctrl-Z never lies wholly before the first one.
std::string_view Searchable(std::string_view text) {
  return text.find('\x1A') == std::string_view::npos ? text : std::string_view();
}

}  // namespace

void ScanTextInPasses(std::string_view content, std::string_view a, std::string_view b, TextScan& out) {
  const std::string_view seen = BeforeCtrlZ(content);
  out.Seen = seen.size();
  out.MaxLines = MaxLineCount(seen);
  FindLineStarts(seen, a, b, out.AtA, out.AtB);
}

#if defined(__x86_64__) && defined(__GNUC__)
namespace {

// Where a candidate offset is tried in full: two bytes of the text (its
// first and the last of the part both texts share) stand there.
struct Pair {
  char First = 0;
  char Other = 0;
  std::size_t Gap = 0;  // from the first byte to the other
};

Pair PairOf(std::string_view text) { return {text.front(), text.back(), text.size() - 1}; }

struct Found {
  std::string_view content, a, b;
  std::vector<std::size_t>& atA;
  std::vector<std::size_t>& atB;
  void At(std::size_t i) const {
    Check(content, i, a, atA);
    Check(content, i, b, atB);
  }
  void Each(std::size_t base, std::uint64_t mask) const {
    for (; mask != 0; mask &= mask - 1) At(base + static_cast<std::size_t>(__builtin_ctzll(mask)));
  }
};

}  // namespace

// The kernels below are built for the vector instructions they use and
// run only where the processor has them (Supports).
#define QORVEL_AVX2 __attribute__((target("avx2,popcnt")))
#define QORVEL_AVX512 __attribute__((target("avx2,avx512f,avx512bw,popcnt")))
#define QORVEL_INLINE __attribute__((always_inline)) inline

namespace {

QORVEL_AVX2 QORVEL_INLINE __m256i Load32(const char* at) {
  return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(at));
}
QORVEL_AVX2 QORVEL_INLINE unsigned Mask32(__m256i v) { return static_cast<unsigned>(_mm256_movemask_epi8(v)); }
// Where the pair's first byte stands at and its other byte where it belongs.
QORVEL_AVX2 QORVEL_INLINE __m256i Pair32(__m256i v, const char* at, __m256i first, __m256i other, std::size_t gap) {
  return _mm256_and_si256(_mm256_cmpeq_epi8(v, first), _mm256_cmpeq_epi8(Load32(at + gap), other));
}

// One pass, 128 bytes a step: the CRs are counted in byte lanes (summed
// before they can overflow), and a step goes the slow way only where a
// Ctrl-Z or a candidate stands in it, about one step in ten on catalogs.
// Returns how far it came; sets stop at a Ctrl-Z.
template <bool kTwo>
QORVEL_AVX2 std::size_t ScanAvx2(const Found& found, Pair p, Pair q, std::size_t& crs, bool& stop) {
  const char* s = found.content.data();
  const std::size_t n = found.content.size();
  const std::size_t reach = 128 + std::max(p.Gap, q.Gap);
  const __m256i cr = _mm256_set1_epi8('\r'), ctrlZ = _mm256_set1_epi8('\x1A');
  const __m256i pFirst = _mm256_set1_epi8(p.First), pOther = _mm256_set1_epi8(p.Other);
  const __m256i qFirst = _mm256_set1_epi8(q.First), qOther = _mm256_set1_epi8(q.Other);
  __m256i total = _mm256_setzero_si256();
  std::size_t i = 0;
  while (i + reach <= n && !stop) {
    // 63 steps add at most 252 to a lane.
    __m256i lanes = _mm256_setzero_si256();
    for (int step = 0; step < 63 && i + reach <= n; ++step, i += 128) {
      __m256i v[4], h[4];
      for (int k = 0; k < 4; ++k) {
        const char* at = s + i + 32 * k;
        v[k] = Load32(at);
        h[k] = _mm256_or_si256(_mm256_cmpeq_epi8(v[k], ctrlZ), Pair32(v[k], at, pFirst, pOther, p.Gap));
        if (kTwo) h[k] = _mm256_or_si256(h[k], Pair32(v[k], at, qFirst, qOther, q.Gap));
      }
      if (!_mm256_testz_si256(_mm256_or_si256(_mm256_or_si256(h[0], h[1]), _mm256_or_si256(h[2], h[3])),
                              _mm256_set1_epi8(-1))) {
        for (int k = 0; k < 4; ++k) {
          const std::size_t at = i + 32 * static_cast<std::size_t>(k);
          const unsigned z = Mask32(_mm256_cmpeq_epi8(v[k], ctrlZ));
          const unsigned before = z == 0 ? ~0u : (z & (0u - z)) - 1;
          crs += static_cast<std::size_t>(__builtin_popcount(Mask32(_mm256_cmpeq_epi8(v[k], cr)) & before));
          found.Each(at, Mask32(h[k]) & ~z & before);
          if (z != 0) {
            stop = true;
            i = at + static_cast<std::size_t>(__builtin_ctz(z));
            break;
          }
        }
        if (stop) break;
        continue;
      }
      for (int k = 0; k < 4; ++k) lanes = _mm256_sub_epi8(lanes, _mm256_cmpeq_epi8(v[k], cr));
    }
    total = _mm256_add_epi64(total, _mm256_sad_epu8(lanes, _mm256_setzero_si256()));
  }
  alignas(32) std::uint64_t sums[4];
  _mm256_store_si256(reinterpret_cast<__m256i*>(sums), total);
  crs += static_cast<std::size_t>(sums[0] + sums[1] + sums[2] + sums[3]);
  return i;
}

QORVEL_AVX512 QORVEL_INLINE __mmask64 Pair64(__m512i v, const char* at, __m512i first, __m512i other, std::size_t gap) {
  return _mm512_mask_cmpeq_epi8_mask(_mm512_cmpeq_epi8_mask(v, first), _mm512_loadu_si512(at + gap), other);
}

// The same with 64 bytes a vector, 256 a step, and the comparisons in mask
// registers: about half the instructions of the one above.
template <bool kTwo>
QORVEL_AVX512 std::size_t ScanAvx512(const Found& found, Pair p, Pair q, std::size_t& crs, bool& stop) {
  const char* s = found.content.data();
  const std::size_t n = found.content.size();
  const std::size_t reach = 256 + std::max(p.Gap, q.Gap);
  const __m512i cr = _mm512_set1_epi8('\r'), ctrlZ = _mm512_set1_epi8('\x1A'), one = _mm512_set1_epi8(1);
  const __m512i pFirst = _mm512_set1_epi8(p.First), pOther = _mm512_set1_epi8(p.Other);
  const __m512i qFirst = _mm512_set1_epi8(q.First), qOther = _mm512_set1_epi8(q.Other);
  __m512i total = _mm512_setzero_si512();
  std::size_t i = 0;
  while (i + reach <= n && !stop) {
    // 63 steps add at most 252 to a lane.
    __m512i lanes = _mm512_setzero_si512();
    for (int step = 0; step < 63 && i + reach <= n; ++step, i += 256) {
      __m512i v[4];
      __mmask64 h[4];
      for (int k = 0; k < 4; ++k) {
        const char* at = s + i + 64 * k;
        v[k] = _mm512_loadu_si512(at);
        h[k] = _mm512_cmpeq_epi8_mask(v[k], ctrlZ) | Pair64(v[k], at, pFirst, pOther, p.Gap);
        if (kTwo) h[k] |= Pair64(v[k], at, qFirst, qOther, q.Gap);
      }
      if ((h[0] | h[1] | h[2] | h[3]) != 0) {
        for (int k = 0; k < 4; ++k) {
          const std::size_t at = i + 64 * static_cast<std::size_t>(k);
          const std::uint64_t z = _mm512_cmpeq_epi8_mask(v[k], ctrlZ);
          const std::uint64_t before = z == 0 ? ~std::uint64_t{0} : (z & (0 - z)) - 1;
          crs += static_cast<std::size_t>(__builtin_popcountll(_mm512_cmpeq_epi8_mask(v[k], cr) & before));
          found.Each(at, h[k] & ~z & before);
          if (z != 0) {
            stop = true;
            i = at + static_cast<std::size_t>(__builtin_ctzll(z));
            break;
          }
        }
        if (stop) break;
        continue;
      }
      for (int k = 0; k < 4; ++k) lanes = _mm512_mask_add_epi8(lanes, _mm512_cmpeq_epi8_mask(v[k], cr), lanes, one);
    }
    total = _mm512_add_epi64(total, _mm512_sad_epu8(lanes, _mm512_setzero_si512()));
  }
  alignas(64) std::uint64_t sums[8];
  _mm512_store_si512(sums, total);
  for (const std::uint64_t sum : sums) crs += static_cast<std::size_t>(sum);
  return i;
}

}  // namespace

namespace {

bool Supports(ScanWay way) {
  static const bool avx2 = [] {
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx2") != 0;
  }();
  static const bool avx512 = [] {
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx512f") != 0 && __builtin_cpu_supports("avx512bw") != 0;
  }();
  return way == ScanWay::Passes || (way == ScanWay::Avx2 && avx2) || (way == ScanWay::Avx512 && avx512);
}

}  // namespace
#else
namespace {
bool Supports(ScanWay way) { return way == ScanWay::Passes; }
}  // namespace
#endif

bool CanScanWith(ScanWay way) { return Supports(way); }

void ScanText(std::string_view content, std::string_view a, std::string_view b, TextScan& out) {
  static const ScanWay best =
      Supports(ScanWay::Avx512) ? ScanWay::Avx512 : (Supports(ScanWay::Avx2) ? ScanWay::Avx2 : ScanWay::Passes);
  ScanTextWith(best, content, a, b, out);
}

void ScanTextWith(ScanWay way, std::string_view content, std::string_view a, std::string_view b, TextScan& out) {
  if (way == ScanWay::Passes || !Supports(way)) return ScanTextInPasses(content, a, b, out);
#if defined(__x86_64__) && defined(__GNUC__)
  out.AtA.clear();
  out.AtB.clear();
  a = Searchable(a);
  b = Searchable(b);
  std::vector<std::size_t>* atA = &out.AtA;
  std::vector<std::size_t>* atB = &out.AtB;
  if (a.empty()) {
    std::swap(a, b);
    std::swap(atA, atB);
  }
  // Both texts found through the bytes they share, when they share a first one.
  std::size_t shared = 0;
  if (!b.empty())
    while (shared < a.size() && shared < b.size() && a[shared] == b[shared]) ++shared;
  Pair p, q;
  bool two = false;
  if (a.empty()) {  // nothing to look for: Ctrl-Z stands out, nothing else
    p = {'\x1A', '\x1A', 0};
  } else if (b.empty()) {
    p = PairOf(a);
  } else if (shared > 0) {
    p = PairOf(a.substr(0, shared));
  } else {
    p = PairOf(a);
    q = PairOf(b);
    two = true;
  }
  if (!two) q = p;
  const Found found{content, a, b, *atA, *atB};
  std::size_t crs = 0;
  bool stop = false;
  std::size_t i = 0;
  if (way == ScanWay::Avx512)
    i = two ? ScanAvx512<true>(found, p, q, crs, stop) : ScanAvx512<false>(found, p, q, crs, stop);
  else
    i = two ? ScanAvx2<true>(found, p, q, crs, stop) : ScanAvx2<false>(found, p, q, crs, stop);
  if (!stop)
    for (; i < content.size(); ++i) {
      if (content[i] == '\x1A') break;
      if (content[i] == '\r') ++crs;
      found.At(i);
    }
  out.Seen = i;
  out.MaxLines = LinesOf(content.substr(0, i), crs);
#endif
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
