#include "cli/terminal_text.h"

#include <langinfo.h>

#include <clocale>
#include <cstring>

#include "platform/code_page.h"

namespace cli {
namespace {

constexpr char kHex[] = "0123456789abcdef";

bool IsControl(unsigned char c) { return c < 0x20 || c == 0x7f; }

void AppendEscape(std::string& out, unsigned char c) {
  switch (c) {
    case '\n': out += "\\n"; return;
    case '\r': out += "\\r"; return;
    case '\t': out += "\\t"; return;
    default: break;
  }
  out += "\\x";
  out += kHex[c >> 4];
  out += kHex[c & 15];
}

// The length of the UTF-8 character at text[i], 0 when none starts there.
std::size_t Utf8Length(std::string_view text, std::size_t i) {
  const auto c = static_cast<unsigned char>(text[i]);
  std::size_t n = c < 0x80 ? 1 : c >= 0xc2 && c < 0xe0 ? 2 : c >= 0xe0 && c < 0xf0 ? 3 : c >= 0xf0 && c < 0xf5 ? 4 : 0;
  if (n == 0 || i + n > text.size()) return 0;
  for (std::size_t k = 1; k < n; ++k)
    if ((static_cast<unsigned char>(text[i + k]) & 0xc0) != 0x80) return 0;
  // Overlong forms, surrogates and what lies past U+10FFFF.
  const auto d = static_cast<unsigned char>(text[i + 1 < text.size() ? i + 1 : i]);
  if ((c == 0xe0 && d < 0xa0) || (c == 0xed && d >= 0xa0) || (c == 0xf0 && d < 0x90) || (c == 0xf4 && d >= 0x90))
    return 0;
  // The C1 controls (U+0080 to U+009F) are control characters too.
  if (c == 0xc2 && d < 0xa0) return 0;
  return n;
}

}  // namespace

bool LocaleIsUtf8() {
  // The program's own locale is "C" until asked: take the user's for the
  // character type only, without changing it for the rest of the program.
  const char* previous = std::setlocale(LC_CTYPE, nullptr);
  const std::string saved = previous != nullptr ? previous : "C";
  bool utf8 = false;
  if (std::setlocale(LC_CTYPE, "") != nullptr) {
    const char* codeset = nl_langinfo(CODESET);
    utf8 = codeset != nullptr && (std::strcmp(codeset, "UTF-8") == 0 || std::strcmp(codeset, "utf8") == 0);
  }
  std::setlocale(LC_CTYPE, saved.c_str());
  return utf8;
}

std::string TerminalText(std::string_view bytes, bool utf8) {
  std::string out;
  out.reserve(bytes.size() + bytes.size() / 8);
  for (const char ch : bytes) {
    const auto c = static_cast<unsigned char>(ch);
    if (IsControl(c)) {
      AppendEscape(out, c);
    } else if (c < 0x80) {
      out += ch;
    } else {
      const std::string character = platform::Cp1252ToUtf8(std::string_view(&ch, 1));
      // A byte the code page leaves without a character maps into the C1
      // controls; in an ASCII locale every other byte has no character either.
      if (!utf8 || Utf8Length(character, 0) != character.size())
        AppendEscape(out, c);
      else
        out += character;
    }
  }
  return out;
}

std::string QuotedName(std::string_view name) {
  static constexpr std::string_view kPlain =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789%+,-./:=@_^";
  bool plain = !name.empty();
  for (std::size_t i = 0; i < name.size();) {
    const auto c = static_cast<unsigned char>(name[i]);
    if (c >= 0x80) {
      const std::size_t n = Utf8Length(name, i);
      if (n == 0) {
        plain = false;
        ++i;
      } else {
        i += n;
      }
      continue;
    }
    if (kPlain.find(static_cast<char>(c)) == std::string_view::npos) plain = false;
    ++i;
  }
  if (plain) return std::string(name);

  std::string out;
  bool open = false;  // inside '...'
  auto quote = [&](bool wanted) {
    if (wanted != open) out += '\'';
    open = wanted;
  };
  for (std::size_t i = 0; i < name.size();) {
    const auto c = static_cast<unsigned char>(name[i]);
    const std::size_t n = c >= 0x80 ? Utf8Length(name, i) : (IsControl(c) ? 0 : 1);
    if (n == 0) {
      quote(false);
      out += "$'";
      switch (c) {
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\t': out += "\\t"; break;
        default:
          out += '\\';
          out += static_cast<char>('0' + (c >> 6));
          out += static_cast<char>('0' + ((c >> 3) & 7));
          out += static_cast<char>('0' + (c & 7));
      }
      out += '\'';
      ++i;
      continue;
    }
    if (c == '\'') {
      quote(false);
      out += "\\'";
      ++i;
      continue;
    }
    quote(true);
    out.append(name.substr(i, n));
    i += n;
  }
  quote(false);
  return out;
}

}  // namespace cli
