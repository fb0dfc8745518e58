/*
 * Turns one record of an import into the line a catalog stores. CatalogLineOf takes the first
 * three fields in turn, strips the formula quote if they come from CSV, converts them with
 * ToCodePage and rejects characters that would break the line. Widths are tested after the
 * conversion, so they count code-page bytes and not UTF-8 bytes. The fields are then joined, and
 * the name is compared with what the Add dialog would make.
 */
#include "cli/import_records.h"

#include <cstdint>
#include <cstdio>

#include "cli/export_records.h"
#include "cli/terminal_text.h"
#include "model/catalog_entry.h"
#include "model/file_name_validator.h"
#include "model/sort_keys.h"
#include "model/text_ops.h"
#include "platform/code_page.h"

namespace cli {
namespace {

// Indexed like Record::Fields, so the order here must follow the order there.
constexpr const char* kFieldNames[] = {"name", "extension", "map code", "description"};

}  // namespace

bool ToCodePage(std::string_view utf8, std::string& bytes, std::string& error) {
  bytes.clear();
  for (std::size_t i = 0; i < utf8.size();) {
    const auto c = static_cast<unsigned char>(utf8[i]);
    std::uint32_t cp = 0;
    std::size_t n = 0;
    // C0 and C1 could only start overlong forms, and F5 upward lies past U+10FFFF. For these and
    // for a stray continuation byte n stays 0 and the text is refused.
    if (c < 0x80)
      cp = c, n = 1;
    else if (c >= 0xC2 && c < 0xE0)
      cp = c & 0x1F, n = 2;
    else if (c >= 0xE0 && c < 0xF0)
      cp = c & 0x0F, n = 3;
    else if (c >= 0xF0 && c < 0xF5)
      cp = c & 0x07, n = 4;
    if (n == 0 || i + n > utf8.size()) {
      error = "not UTF-8";
      return false;
    }
    for (std::size_t k = 1; k < n; ++k) {
      const auto d = static_cast<unsigned char>(utf8[i + k]);
      if ((d & 0xC0) != 0x80) {
        error = "not UTF-8";
        return false;
      }
      // For the euro sign, E2 82 AC, cp starts as 2, becomes 0x82 and then 0x20AC, which
      // Windows-1252 holds as the byte 0x80.
      cp = (cp << 6) | (d & 0x3F);
    }
    // Refuses overlong forms, such as E0 80 80 for U+0000, surrogates, and values past U+10FFFF.
    // Two-byte forms need no test, since the lowest, C2 80, already gives 0x80.
    if ((n == 3 && cp < 0x800) || (n == 4 && (cp < 0x10000 || cp > 0x10FFFF)) || (cp >= 0xD800 && cp < 0xE000)) {
      error = "not UTF-8";
      return false;
    }
    // Tested before the cast, which would cut U+10041 down to U+0041 and store an A.
    const int byte = cp > 0xFFFF ? -1 : platform::UnicodeToCp1252(static_cast<char16_t>(cp));
    if (byte < 0) {
      char name[16];
      std::snprintf(name, sizeof name, "U+%04X", static_cast<unsigned>(cp));
      error = std::string("the character ") + name + " has no place in the Windows code page";
      return false;
    }
    bytes += static_cast<char>(byte);
    i += n;
  }
  return true;
}

std::string_view WithoutFormulaQuote(std::string_view field) {
  // '=1 becomes =1, but 'tis keeps its apostrophe, because what follows it is no formula.
  if (!field.empty() && field[0] == '\'' && LooksLikeAFormula(field.substr(1))) return field.substr(1);
  return field;
}

bool CatalogLineOf(const Record& record, bool csv, std::string& line, std::string& error, std::string& warning) {
  std::string fields[3];
  for (std::size_t c = 0; c < 3; ++c) {
    // A field that is absent is refused, while an empty one passes here; further down an empty
    // name is refused but an empty extension is not.
    if (!record.Fields[c]) {
      error = std::string("no ") + kFieldNames[c];
      return false;
    }
    std::string why;
    const std::string_view given = csv ? WithoutFormulaQuote(*record.Fields[c]) : std::string_view(*record.Fields[c]);
    if (!ToCodePage(given, fields[c], why)) {
      error = std::string("the ") + kFieldNames[c] + ": " + why;
      return false;
    }
    for (const char ch : fields[c]) {
      // A blank or a code from 9 to 19 would end the word when the line is
      // read back (and CR, LF, Ctrl-Z and NUL end the line or the file).
      const char* what = ch == '\r'                                               ? "a CR"
                         : ch == '\n'                                             ? "an LF"
                         : ch == '\x1a'                                           ? "a Ctrl-Z"
                         : ch == '\0'                                             ? "a NUL"
                         : ch == ' '                                              ? "a blank"
                         : model::IsWordSeparator(static_cast<unsigned char>(ch)) ? "a tab or control character"
                                                                                  : nullptr;
      if (what != nullptr) {
        error = std::string(what) + " inside the " + kFieldNames[c];
        return false;
      }
    }
  }
  const std::string& name = fields[0];
  const std::string& extension = fields[1];
  std::string code = fields[2];
  if (name.empty()) {
    error = "no file name";
    return false;
  }
  if (name.size() > 8 || extension.size() > 3) {
    error = name.size() > 8 ? "a name of more than 8 characters" : "an extension of more than 3 characters";
    return false;
  }
  if (code.size() != model::kMapCodeWidth) code = model::NormaliseMapCode(code);
  if (code.size() > model::kMapCodeWidth) {
    error = "a map code of more than 3 characters";
    return false;
  }
  // README, TXT and A01 give README, three blanks, TXT, a blank and A01. A name has at most 8
  // characters, so the ninth column stays blank and the code starts at offset 13.
  line = model::PadRight(name, ' ', 9) + model::PadRight(extension, ' ', 3) + ' ' + code;
  const std::string typed = extension.empty() ? name : name + "." + extension;
  // Sets the warning and still returns true; it is RunImport that decides between keeping and
  // refusing.
  if (!model::FileNameValidator().CheckWhole(typed) || model::FormatFileNameField(typed) != model::FileNameKey(line))
    warning = TerminalText(typed, false) + " is not a name the Add dialog makes; kept as it is";
  return true;
}

}  // namespace cli
