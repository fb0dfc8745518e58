#pragma once
// A catalog entry is one text line: the 12-character file-name field (base name
// padded to 9, extension padded to 3, upper case, no dot), one blank and a map
// code of 0 to 3 characters. Entries read from a file are kept as read, so
// everything here also works on texts that do not have that layout.

#include <cstddef>
#include <string>
#include <string_view>

namespace model {

inline constexpr std::size_t kFileNameFieldWidth = 12;
inline constexpr std::size_t kMapCodeColumn = 13;  // 0-based position of the map code
inline constexpr std::size_t kMapCodeWidth = 3;

// What the Add, Change and Delete dialogs exchange.
struct EntryParts {
  std::string FileName;  // NAME.EXT
  std::string MapCode;   // at most 3 characters

  friend bool operator==(const EntryParts&, const EntryParts&) = default;
};

// The 12-character file-name field of a typed file name.
std::string FormatFileNameField(std::string_view fileName);

// A typed map code without surrounding blanks, upper case; a 2-character code
// gets a 0 in the middle (a1 -> A01).
std::string NormaliseMapCode(std::string_view mapCode);

// File-name field, one blank, map code.
std::string MakeEntry(const EntryParts& parts);

// The typed values back from an entry. MakeEntry(SplitEntry(e)) == e for every
// entry that MakeEntry built.
EntryParts SplitEntry(std::string_view entry);

}  // namespace model
