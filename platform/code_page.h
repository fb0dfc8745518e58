#pragma once
// The Windows ANSI code page (1252), in which the program's texts are bytes,
// without any window system: the table both the screen and the command line
// use.

#include <string>
#include <string_view>

namespace platform {

// The Unicode character of a byte; the five holes of the code page give the C1
// control of the same value.
char16_t Cp1252ToUnicode(unsigned char byte);

// The byte for a character, or -1 when the code page has none for it.
int UnicodeToCp1252(char16_t ch);

// The bytes as UTF-8.
std::string Cp1252ToUtf8(std::string_view bytes);

}  // namespace platform
