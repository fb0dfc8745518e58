#pragma once
// Text for a person at a terminal: catalog bytes in the terminal's encoding
// with control bytes shown as escapes, and file names quoted as ls quotes
// them, so that nothing a catalog or a directory holds can move the cursor,
// retitle the window or fill the clipboard.

#include <string>
#include <string_view>

namespace cli {

// True when the locale of the character type (LC_ALL, LC_CTYPE, LANG) is UTF-8.
bool LocaleIsUtf8();

// The catalog's bytes as the window shows them (the Windows code page), in
// UTF-8 when utf8 is set and else in ASCII; a control byte, or one the code
// page gives no character, as an escape: \n, \r, \t, \x1b.
std::string TerminalText(std::string_view bytes, bool utf8);

// The name as it is when a shell would take it so (letters, digits and
// %+,-./:=@_^, and UTF-8 characters), else in single quotes, with control
// bytes and bytes that are not UTF-8 as $'\n' and $'\351' pieces.
std::string QuotedName(std::string_view name);

}  // namespace cli
