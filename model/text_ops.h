#pragma once
// Small operations on 8-bit texts. Positions are 0-based. Letter case is
// changed only for the ASCII letters a to z; every other byte is kept as it is.

#include <cstddef>
#include <string>
#include <string_view>

namespace model {

// t with a to z replaced by A to Z.
std::string UpperAscii(std::string_view t);

// The text before the first d in t; t itself when d does not occur.
std::string TextBefore(std::string_view t, char d);

// The text after the first d in t; empty when d does not occur.
std::string TextAfter(std::string_view t, char d);

// t followed by as many c as bring it to length n; never shortens t.
std::string PadRight(std::string_view t, char c, std::size_t n);

// At most n characters of t from position p; empty when p is past the end.
std::string SubText(std::string_view t, std::size_t p, std::size_t n);

// t with c inserted before position p; c appended when p is past the end.
std::string InsertCharAt(std::string_view t, char c, std::size_t p);

// Skips leading separators (codes 9 to 19 and the blank), returns the run of
// other characters that follows and leaves in t what comes after the word,
// the separator that ended it included.
std::string TakeWord(std::string& t);

// Character classes shared by the entry operations.
inline bool IsBlankOrCode9To12(unsigned char c) { return c == ' ' || (c >= 9 && c <= 12); }
inline bool IsBlankOrCode9To13(unsigned char c) { return c == ' ' || (c >= 9 && c <= 13); }
inline bool IsWordSeparator(unsigned char c) { return c == ' ' || (c >= 9 && c <= 19); }

// t without its trailing characters of the codes 9 to 13 and blanks.
std::string TrimTrailingSpace(std::string_view t);

}  // namespace model
