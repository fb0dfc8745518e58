#pragma once
// How Find and Find again match: Find builds a key from the typed text and
// lands where that key stands in its order; Find again steps forward to the
// next entry whose file-name field (or map code) starts with the typed text
// exactly as it was stored.

#include <string>
#include <string_view>

namespace model {

// The key of a typed file name: its file-name field and a blank.
std::string FindFileKey(std::string_view typedName);
// The key of a typed map code: twelve blanks, a blank, the normalised code.
std::string FindMapKey(std::string_view typedCode);

// The entry's file-name field starts with search.
bool MatchesFileSearch(std::string_view entry, std::string_view search);
// The entry's map code (the characters from position 13, at most 3) starts with search.
bool MatchesMapSearch(std::string_view entry, std::string_view search);

}  // namespace model
