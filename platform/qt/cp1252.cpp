/*
 * Converts between code page 1252 bytes and Qt strings, one byte to one UTF-16 unit. Text that may
 * mix in UTF-8 goes through FromTextWithPaths, which cuts it at carriage returns and lets
 * IsUtf8WithHighBytes pick the decoder for each line. One malformed sequence sends its whole line
 * through the code page.
 */
#include "platform/qt/cp1252.h"

#include <cstdint>

#include "platform/code_page.h"

namespace platform::qt {

QChar Cp1252ToChar(unsigned char byte) { return QChar(platform::Cp1252ToUnicode(byte)); }

int CharToCp1252(QChar ch) { return platform::UnicodeToCp1252(ch.unicode()); }

QString FromCp1252(std::string_view bytes) {
  QString out;
  out.reserve(static_cast<qsizetype>(bytes.size()));
  for (char c : bytes) out.append(Cp1252ToChar(static_cast<unsigned char>(c)));
  return out;
}

std::string ToCp1252(const QString& text) {
  std::string out;
  out.reserve(static_cast<std::size_t>(text.size()));
  // Steps by UTF-16 unit, so a character beyond U+FFFF yields two question marks.
  for (QChar ch : text) {
    const int b = CharToCp1252(ch);
    out.push_back(b < 0 ? '?' : static_cast<char>(b));
  }
  return out;
}

namespace {

bool IsUtf8WithHighBytes(std::string_view line) {
  bool high = false;
  for (std::size_t i = 0; i < line.size();) {
    const auto c = static_cast<unsigned char>(line[i]);
    if (c < 0x80) {
      ++i;
      continue;
    }
    high = true;
    std::size_t length = 0;
    std::uint32_t code = 0;
    // C0 and C1 could only begin overlong forms, so two-byte sequences need no range check below.
    if (c >= 0xC2 && c <= 0xDF) {
      length = 2;
      code = c & 0x1F;
    } else if (c >= 0xE0 && c <= 0xEF) {
      length = 3;
      code = c & 0x0F;
    } else if (c >= 0xF0 && c <= 0xF4) {
      length = 4;
      code = c & 0x07;
    } else {
      return false;
    }
    // A sequence cut off by the line's end fails here, before the loop could read past it.
    if (i + length > line.size()) return false;
    for (std::size_t k = 1; k < length; ++k) {
      const auto next = static_cast<unsigned char>(line[i + k]);
      if ((next & 0xC0) != 0x80) return false;
      // Each continuation byte adds six bits: C3 A9 starts as 0x03 and becomes 0xE9.
      code = (code << 6) | (next & 0x3F);
    }
    // No overlong forms, no surrogates, nothing past the last code point.
    if ((length == 3 && code < 0x800) || (length == 4 && (code < 0x10000 || code > 0x10FFFF)) ||
        (code >= 0xD800 && code <= 0xDFFF))
      return false;
    i += length;
  }
  return high;
}

}  // namespace

QString FromTextWithPaths(std::string_view bytes) {
  QString out;
  std::size_t start = 0;
  for (;;) {
    const std::size_t end = bytes.find('\r', start);
    const std::string_view line =
        bytes.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
    out += IsUtf8WithHighBytes(line) ? QString::fromUtf8(line.data(), static_cast<qsizetype>(line.size()))
                                     : FromCp1252(line);
    // Tested after the append, so a final carriage return is kept and followed by one empty line.
    if (end == std::string_view::npos) break;
    out += QLatin1Char('\r');
    start = end + 1;
  }
  return out;
}

}  // namespace platform::qt
