/*
 * Lays typed search text out as a catalog entry so that it can be looked up by an entry ordering,
 * and tests stored entries against the search text by prefix.
 */
#include "model/find_rules.h"

#include "model/catalog_entry.h"
#include "model/text_ops.h"

namespace model {
namespace {
// substr stops at the end of text, so a longer prefix fails, while an empty one matches every
// text.
bool StartsWith(std::string_view text, std::string_view prefix) { return text.substr(0, prefix.size()) == prefix; }
}  // namespace

std::string FindFileKey(std::string_view typedName) { return MakeEntry({std::string(typedName), ""}); }

std::string FindMapKey(std::string_view typedCode) { return MakeEntry({"", std::string(typedCode)}); }

bool MatchesFileSearch(std::string_view entry, std::string_view search) {
  return StartsWith(SubText(entry, 0, kFileNameFieldWidth), search);
}

bool MatchesMapSearch(std::string_view entry, std::string_view search) {
  return StartsWith(SubText(entry, kMapCodeColumn, kMapCodeWidth), search);
}

}  // namespace model
