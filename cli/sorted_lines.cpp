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
  struct Keyed {
    model::PackedKey Key;
    uint32_t Index;  // file order, so the first of equal keys stays first
    std::string_view Line;
  };
  std::vector<Keyed> lines;
  lines.reserve(seen.size() / 16 + 1);
  std::size_t at = 0;
  while (at < seen.size()) {
    const void* cr = std::memchr(seen.data() + at, '\r', seen.size() - at);
    const std::size_t end =
        cr == nullptr ? seen.size() : static_cast<std::size_t>(static_cast<const char*>(cr) - seen.data());
    const std::string_view line = seen.substr(at, std::min(end - at, model::kMaxLineLength));
    if (!line.empty())
      lines.push_back({model::PackFileNameKey(line), static_cast<uint32_t>(lines.size()), line});
    at = end + 1;
    if (cr != nullptr && at < seen.size() && seen[at] == '\n') ++at;
  }
  std::sort(lines.begin(), lines.end(), [](const Keyed& a, const Keyed& b) {
    if (a.Key != b.Key) return a.Key < b.Key;
    return a.Index < b.Index;
  });
  SortedLines sorted;
  sorted.Entries.reserve(lines.size());
  for (std::size_t i = 0; i < lines.size(); ++i)
    if (i == 0 || lines[i].Key != lines[i - 1].Key) sorted.Entries.push_back(lines[i].Line);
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
