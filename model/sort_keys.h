#pragma once
// The three sort orders of a catalog and their keys. Bytes compare as unsigned
// values, case-sensitively; when one text is a prefix of the other, the shorter
// sorts first.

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

}  // namespace model
