#pragma once
// A catalog file's lines as opening it keeps them (the reader's rules, empty
// lines skipped, of lines with the same file-name field the first), in
// file-name order, straight from the bytes: one sort of packed keys instead
// of the store's work per line. sort writes these back.

#include <string>
#include <string_view>
#include <vector>

namespace cli {

struct SortedLines {
  std::vector<std::string_view> Entries;  // into the content
  // More distinct file-name fields than a catalog holds: opening would keep
  // only the first ones.
  bool Cut = false;
};

SortedLines SortLines(std::string_view content);

// The entries as the catalog file holds them: each line and CR LF.
std::string CatalogText(const std::vector<std::string_view>& entries);

}  // namespace cli
