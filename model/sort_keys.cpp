/*
 * Derives the sort keys of entries and map-list lines and orders them in two ways: by direct
 * comparison and by fixed-size packed numbers. Both ways cut the same key pieces out of the text,
 * through the same helpers. They must keep agreeing, because a sorted collection bulk-loads by
 * packed key but searches by comparison; a difference would make its binary search miss items.
 */
#include "model/sort_keys.h"

#include <algorithm>
#include <bit>
#include <cstring>

#include "model/catalog_entry.h"

namespace model {
namespace {

std::string_view MapCodeOf(std::string_view entry) {
  // substr throws when it starts past the end, so a short entry gets an empty code and sorts ahead
  // of entries that have one.
  if (entry.size() <= kMapCodeColumn) return {};
  return entry.substr(kMapCodeColumn, kMapCodeWidth);
}

// A key made of two pieces, compared as if they were one text, so that the
// map order needs no allocation per comparison.
struct TwoPieces {
  std::string_view first;
  std::string_view second;
  std::size_t size() const { return first.size() + second.size(); }
  unsigned char operator[](std::size_t i) const {
    // The seam between the pieces does not count: "AB" with "C" equals "A" with "BC", just as the
    // joined texts would.
    return static_cast<unsigned char>(i < first.size() ? first[i] : second[i - first.size()]);
  }
};

int ComparePieces(const TwoPieces& a, const TwoPieces& b) {
  const std::size_t common = std::min(a.size(), b.size());
  for (std::size_t i = 0; i < common; ++i) {
    const unsigned char x = a[i];
    const unsigned char y = b[i];
    if (x != y) return x < y ? -1 : 1;
  }
  if (a.size() == b.size()) return 0;
  return a.size() < b.size() ? -1 : 1;
}

std::uint64_t BigEndian64(const unsigned char* bytes) {
  std::uint64_t value = 0;
  std::memcpy(&value, bytes, sizeof value);
  // The first byte must weigh most for number order to match text order; unswapped on a
  // little-endian machine, the eighth byte would decide first.
  if constexpr (std::endian::native == std::endian::little) value = __builtin_bswap64(value);
  return value;
}

// Packs up to 16 bytes of one or two pieces: copied into a zeroed block, then
// read as two big-endian numbers.
PackedKey Pack(std::string_view first, std::string_view second = {}) {
  unsigned char bytes[16] = {};
  const std::size_t a = std::min<std::size_t>(first.size(), 16);
  // The second piece gets only the space the first left. A map key needs at most 3 + 12 = 15
  // bytes, so nothing is cut.
  const std::size_t b = std::min<std::size_t>(second.size(), 16 - a);
  if (a != 0) std::memcpy(bytes, first.data(), a);
  if (b != 0) std::memcpy(bytes + a, second.data(), b);
  PackedKey key;
  key.High = BigEndian64(bytes);
  key.Low = BigEndian64(bytes + 8);
  // Zero padding makes "A" and "A" plus a zero byte look alike in High and Low; the lengths 1 and
  // 2 still tell them apart.
  key.Length = static_cast<uint8_t>(a + b);
  return key;
}

}  // namespace

std::string_view FileNameKey(std::string_view entry) { return entry.substr(0, kFileNameFieldWidth); }

std::string MapOrderKey(std::string_view entry) {
  std::string key(MapCodeOf(entry));
  key += FileNameKey(entry);
  return key;
}

std::string_view MapListKey(std::string_view text) { return text.substr(0, kMapCodeWidth); }

int CompareBytes(std::string_view a, std::string_view b) {
  const std::size_t common = std::min(a.size(), b.size());
  // memcmp compares as unsigned char, which is the order wanted.
  const int c = common == 0 ? 0 : std::memcmp(a.data(), b.data(), common);
  if (c != 0) return c < 0 ? -1 : 1;
  if (a.size() == b.size()) return 0;
  return a.size() < b.size() ? -1 : 1;
}

int CompareByFileName(std::string_view a, std::string_view b) { return CompareBytes(FileNameKey(a), FileNameKey(b)); }

int CompareByMap(std::string_view a, std::string_view b) {
  // Gives the order of the MapOrderKey texts without building either string; entries with the same
  // code fall back to file-name order.
  return ComparePieces({MapCodeOf(a), FileNameKey(a)}, {MapCodeOf(b), FileNameKey(b)});
}

int CompareMapListLines(std::string_view a, std::string_view b) { return CompareBytes(MapListKey(a), MapListKey(b)); }

PackedKey PackFileNameKey(std::string_view entry) { return Pack(FileNameKey(entry)); }
PackedKey PackMapOrderKey(std::string_view entry) { return Pack(MapCodeOf(entry), FileNameKey(entry)); }
PackedKey PackMapListKey(std::string_view text) { return Pack(MapListKey(text)); }

}  // namespace model
