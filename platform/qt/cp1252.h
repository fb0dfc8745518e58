#pragma once
// The program's texts are bytes in the Windows ANSI code page. On screen each
// byte is one character through this table, and typed characters go back
// through the same table.

#include <QString>
#include <string>
#include <string_view>

namespace platform::qt {

QChar Cp1252ToChar(unsigned char byte);
// The byte for a character, or -1 when the code page has none for it.
int CharToCp1252(QChar ch);

QString FromCp1252(std::string_view bytes);
// Characters without a byte in the code page become '?'.
std::string ToCp1252(const QString& text);

// A caption or message that may hold paths. Paths are the file system's own
// bytes (UTF-8 here), everything else the code page's: each line ("\r"
// separated) that is valid UTF-8 with bytes from 128 up is shown as UTF-8,
// every other line through the code page.
QString FromTextWithPaths(std::string_view bytes);

}  // namespace platform::qt
