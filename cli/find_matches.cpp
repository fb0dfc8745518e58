#include "cli/find_matches.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "cli/catalog_scan.h"
#include "model/catalog_entry.h"
#include "model/catalog_store.h"
#include "model/find_rules.h"
#include "model/sort_keys.h"
#include "model/text_ops.h"

namespace cli {

NameSearch MakeNameSearch(std::string_view typed) {
  NameSearch search;
  search.Typed = model::UpperAscii(typed);
  search.Field = model::FindFileKey(search.Typed).substr(0, model::kFileNameFieldWidth);
  search.Prefix = search.Field.substr(0, search.Field.find_last_not_of(' ') + 1);
  return search;
}

namespace {

template <typename Collection, typename LandedMatches, typename LaterMatches>
std::vector<const model::StoredText*> Walk(const Collection& rows, std::string_view key, LandedMatches landed,
                                           LaterMatches later) {
  std::vector<const model::StoredText*> found;
  if (rows.Count() == 0) return found;
  // SetCurrentRow keeps the row within the last row.
  int row = std::min<int>(rows.FindPosition(key).Index, rows.Count() - 1);
  if (landed(*rows.At(static_cast<int16_t>(row)))) found.push_back(rows.At(static_cast<int16_t>(row)));
  for (++row; row < rows.Count(); ++row)
    if (later(*rows.At(static_cast<int16_t>(row)))) found.push_back(rows.At(static_cast<int16_t>(row)));
  return found;
}

}  // namespace

std::vector<const model::StoredText*> StepThrough(const model::EntryCollection& entries, const NameSearch& search) {
  return Walk(
      entries, model::FindFileKey(search.Typed),
      [&](std::string_view e) { return model::MatchesFileSearch(e, search.Prefix); },
      [&](std::string_view e) { return model::MatchesFileSearch(e, search.Typed); });
}

std::vector<const model::StoredText*> EntriesOfMap(const model::MapOrderCollection& mapOrder, std::string_view code) {
  std::vector<const model::StoredText*> found;
  // Twelve blanks sort before every file-name field: the first entry of the map.
  for (int row = mapOrder.FindPosition(model::FindMapKey(code)).Index; row < mapOrder.Count(); ++row) {
    const model::StoredText& entry = *mapOrder.At(static_cast<int16_t>(row));
    if (model::SubText(entry, model::kMapCodeColumn, model::kMapCodeWidth) == code) found.push_back(&entry);
  }
  return found;
}

namespace {

// The line (as the reader yields it) at each offset, the first of each
// file-name key only (the store keeps the first), sorted by that key.
std::vector<std::string_view> FirstOfEachKey(std::string_view content, const std::vector<std::size_t>& offsets) {
  std::vector<std::pair<std::string_view, std::string_view>> found;  // key, line
  found.reserve(offsets.size());
  for (std::size_t offset : offsets) {
    const std::string_view line = LineAt(content, offset);
    found.emplace_back(model::FileNameKey(line), line);
  }
  std::stable_sort(found.begin(), found.end(),
                   [](const auto& a, const auto& b) { return model::CompareBytes(a.first, b.first) < 0; });
  std::vector<std::string_view> lines;
  for (std::size_t i = 0; i < found.size(); ++i)
    if (i == 0 || found[i].first != found[i - 1].first) lines.push_back(found[i].second);
  return lines;
}

}  // namespace

bool ScanForName(std::string_view content, const NameSearch& search, std::vector<std::string_view>& matches) {
  matches.clear();
  // One pass over the bytes: the end the reader sees, its lines, both texts.
  const bool same = search.Typed == search.Prefix;
  TextScan scan;
  ScanText(content, search.Prefix, same ? std::string_view() : std::string_view(search.Typed), scan);
  // Past the limit the store keeps only the first keys; that takes the store.
  if (scan.MaxLines > static_cast<std::size_t>(model::kMaxCollectionItems)) return false;
  const std::string_view seen = content.substr(0, scan.Seen);
  const std::vector<std::string_view> byPrefix = FirstOfEachKey(seen, scan.AtA);
  const std::vector<std::string_view> byTyped = same ? byPrefix : FirstOfEachKey(seen, scan.AtB);
  // Every key at or after the field that does not start with the prefix sorts
  // after all keys that do, so the first such line here is where Find lands.
  const auto landed = std::find_if(byPrefix.begin(), byPrefix.end(), [&](std::string_view line) {
    return model::CompareBytes(model::FileNameKey(line), search.Field) >= 0;
  });
  if (landed == byPrefix.end()) {
    // Find lands on a row that does not match, and Find again then finds
    // nothing, unless lines sort before the field or hold a dot: ask the store.
    return byPrefix.empty() && byTyped.empty();
  }
  matches.push_back(*landed);
  for (std::string_view line : byTyped)
    if (model::CompareBytes(model::FileNameKey(line), model::FileNameKey(*landed)) > 0) matches.push_back(line);
  return true;
}

bool DescribeMaps(std::string_view mapFile, const std::vector<std::string>& codes,
                  std::vector<std::string>& descriptions) {
  constexpr std::size_t kMostCodes = 4;  // one pass over the file for each
  descriptions.clear();
  std::vector<std::string_view> distinct;
  for (const std::string& code : codes) {
    // An LF first would also be found where it ends a line (after its CR).
    if (code.size() != model::kMapCodeWidth || code.front() == '\n' || code.find('\r') != std::string::npos)
      return false;
    if (std::find(distinct.begin(), distinct.end(), code) == distinct.end()) distinct.push_back(code);
  }
  if (distinct.size() > kMostCodes) return false;
  // The list keeps the first line of each code, so the first line that
  // starts with the code is the one it finds.
  std::vector<std::string> found(distinct.size());
  TextScan scan;
  for (std::size_t i = 0; i < distinct.size(); ++i) {
    ScanText(mapFile, distinct[i], std::string_view(), scan);
    // Past the limit the list keeps only some codes; that takes the list.
    if (scan.MaxLines > static_cast<std::size_t>(model::kMaxCollectionItems)) return false;
    if (!scan.AtA.empty()) found[i] = model::MapLineDescription(LineAt(mapFile.substr(0, scan.Seen), scan.AtA.front()));
  }
  for (const std::string& code : codes)
    descriptions.push_back(
        found[static_cast<std::size_t>(std::find(distinct.begin(), distinct.end(), code) - distinct.begin())]);
  return true;
}

}  // namespace cli
