/*
 * Turns catalog bytes into sorted lines with one line per key, and such lines back into text.
 * SortLines cuts the content into views, sorts small packed keys that carry each line's index,
 * then fetches the lines through that index. The views point into the caller's content, which must
 * outlive the result and anything passed on to CatalogText.
 */
#include "cli/sorted_lines.h"

#include <algorithm>
#include <cstring>

#include "cli/catalog_scan.h"
#include "model/sort_keys.h"
#include "model/sorted_collection.h"
#include "model/text_line_reader.h"

namespace cli {

SortedLines SortLines(std::string_view content) {
  const std::string_view seen = BeforeCtrlZ(content);
  // The packed key and the file order in three numbers: small to move while
  // sorting, and the first of equal keys stays first.
  struct Keyed {
    uint64_t High;
    uint64_t Low;
    uint64_t LengthAndIndex;
  };
  std::vector<std::string_view> lines;
  lines.reserve(seen.size() / 16 + 1);
  std::size_t at = 0;
  while (at < seen.size()) {
    const void* cr = std::memchr(seen.data() + at, '\r', seen.size() - at);
    const std::size_t end =
        cr == nullptr ? seen.size() : static_cast<std::size_t>(static_cast<const char*>(cr) - seen.data());
    // An overlong line loses its tail, because the scan resumes from end and not from the cut.
    const std::string_view line = seen.substr(at, std::min(end - at, model::kMaxLineLength));
    if (!line.empty()) lines.push_back(line);
    // For "ab\r\nc", end is 2 and at goes to 3, then 4 past the LF. Without a CR, at passes the
    // size and the loop ends.
    at = end + 1;
    if (cr != nullptr && at < seen.size() && seen[at] == '\n') ++at;
  }
  std::vector<Keyed> keyed(lines.size());
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const model::PackedKey key = model::PackFileNameKey(lines[i]);
    keyed[i] = {key.High, key.Low, (static_cast<uint64_t>(key.Length) << 56) | i};
  }
  std::sort(keyed.begin(), keyed.end(), [](const Keyed& a, const Keyed& b) {
    if (a.High != b.High) return a.High < b.High;
    if (a.Low != b.Low) return a.Low < b.Low;
    return a.LengthAndIndex < b.LengthAndIndex;
  });
  auto sameKey = [](const Keyed& a, const Keyed& b) {
    return a.High == b.High && a.Low == b.Low && (a.LengthAndIndex >> 56) == (b.LengthAndIndex >> 56);
  };
  SortedLines sorted;
  sorted.Entries.reserve(keyed.size());
  for (std::size_t i = 0; i < keyed.size(); ++i)
    if (i == 0 || !sameKey(keyed[i], keyed[i - 1]))
      sorted.Entries.push_back(lines[keyed[i].LengthAndIndex & ((uint64_t{1} << 56) - 1)]);
  sorted.Cut = sorted.Entries.size() > static_cast<std::size_t>(model::kMaxCollectionItems);
  return sorted;
}

std::string CatalogText(const std::vector<std::string_view>& entries) {
  std::size_t size = 0;
  for (std::string_view e : entries) size += e.size() + 2;
  std::string text;
  text.reserve(size);
  for (std::string_view e : entries) {
    text += e;
    text += "\r\n";
  }
  return text;
}

}  // namespace cli
