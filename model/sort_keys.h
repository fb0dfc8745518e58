#pragma once
// The three sort orders of a catalog and their keys. Bytes compare as unsigned
// values, case-sensitively; when one text is a prefix of the other, the shorter
// sorts first.

#include <cstdint>
#include <string>
#include <string_view>

namespace model {

// The first 12 characters (all of a shorter entry). Equal keys mean the same file.
std::string_view FileNameKey(std::string_view entry);
// Characters 14 to 16 as stored, then the file-name key.
std::string MapOrderKey(std::string_view entry);
// The first 3 characters of a map-list line or of a map code.
std::string_view MapListKey(std::string_view text);

// -1, 0 or 1.
int CompareBytes(std::string_view a, std::string_view b);

// The ordering functions of the three collections: the sign of CompareBytes
// applied to the keys of both arguments.
int CompareByFileName(std::string_view a, std::string_view b);
int CompareByMap(std::string_view a, std::string_view b);
int CompareMapListLines(std::string_view a, std::string_view b);

// A key of at most 16 bytes as two numbers and a length, which order the same
// way as CompareBytes of the key texts: zero-padded bytes first, then the
// shorter first. Sorting many texts by these is much cheaper than comparing
// the texts again and again.
struct PackedKey {
  uint64_t High = 0;  // bytes 0 to 7, the first the most significant
  uint64_t Low = 0;   // bytes 8 to 15
  uint8_t Length = 0;
  friend bool operator==(const PackedKey&, const PackedKey&) = default;
  friend bool operator<(const PackedKey& a, const PackedKey& b) {
    if (a.High != b.High) return a.High < b.High;
    if (a.Low != b.Low) return a.Low < b.Low;
    return a.Length < b.Length;
  }
};

PackedKey PackFileNameKey(std::string_view entry);
PackedKey PackMapOrderKey(std::string_view entry);
PackedKey PackMapListKey(std::string_view text);

// The three orders, each as its comparison and its packed key.
struct FileNameOrdering {
  static int Compare(std::string_view a, std::string_view b) { return CompareByFileName(a, b); }
  static PackedKey Pack(std::string_view text) { return PackFileNameKey(text); }
};
struct MapOrdering {
  static int Compare(std::string_view a, std::string_view b) { return CompareByMap(a, b); }
  static PackedKey Pack(std::string_view text) { return PackMapOrderKey(text); }
};
struct MapListOrdering {
  static int Compare(std::string_view a, std::string_view b) { return CompareMapListLines(a, b); }
  static PackedKey Pack(std::string_view text) { return PackMapListKey(text); }
};

}  // namespace model
