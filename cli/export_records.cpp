/*
 * Builds the whole export as one string in memory. ExportText walks the entries once, cuts each
 * into four texts, converts them from code page 1252 to UTF-8 and only then has CsvField or
 * JsonString quote them, so both helpers work on UTF-8 bytes.
 */
#include "cli/export_records.h"

#include "model/catalog_entry.h"
#include "model/catalog_store.h"
#include "model/text_ops.h"
#include "platform/code_page.h"

namespace cli {

bool LooksLikeAFormula(std::string_view text) {
  return !text.empty() && std::string_view("=+-@\t\r").find(text.front()) != std::string_view::npos;
}

std::string CsvField(std::string_view text, bool raw) {
  std::string out = "\"";
  // The ' goes inside the quotes, as part of the value: =A1 becomes "'=A1".
  if (!raw && LooksLikeAFormula(text)) out += '\'';
  for (char c : text) {
    if (c == '"') out += '"';
    out += c;
  }
  out += '"';
  return out;
}

std::string JsonString(std::string_view utf8) {
  static const char kHex[] = "0123456789abcdef";
  std::string out = "\"";
  for (char c : utf8) {
    // Where char is signed, bytes from 0x80 up are negative and would pass the < 0x20 test,
    // breaking multi-byte characters.
    const auto u = static_cast<unsigned char>(c);
    if (c == '"' || c == '\\') {
      out += '\\';
      out += c;
    } else if (u < 0x20) {
      out += "\\u00";
      out += kHex[u >> 4];
      out += kHex[u & 15];
    } else {
      out += c;
    }
  }
  out += '"';
  return out;
}

std::string ExportText(const model::EntryCollection& entries, const model::MapList& maps, bool csv, bool rawCsv) {
  std::string out = csv ? "\"name\",\"extension\",\"map\",\"description\"\r\n" : "[";
  bool first = true;
  entries.ForEach([&](std::string_view entry) {
    // The words of the file-name field, as the Change dialog gets them.
    std::string field = model::TrimTrailingSpace(std::string_view(entry).substr(0, model::kFileNameFieldWidth));
    const std::string name = model::TakeWord(field);
    const std::string extension = model::TakeWord(field);
    const std::string code = model::SplitEntry(entry).MapCode;
    const std::string description =
        model::MapDescription(maps, model::SubText(entry, model::kMapCodeColumn, model::kMapCodeWidth));
    // This order must match the CSV heading and kNames, which are paired with it by position only.
    const std::string fields[] = {name, extension, code, description};
    if (csv) {
      for (int i = 0; i < 4; ++i) {
        if (i > 0) out += ',';
        out += CsvField(platform::Cp1252ToUtf8(fields[i]), rawCsv);
      }
      out += "\r\n";
    } else {
      static const char* const kNames[] = {"name", "extension", "map", "description"};
      out += first ? "\n  {" : ",\n  {";
      for (int i = 0; i < 4; ++i) {
        if (i > 0) out += ", ";
        out += '"';
        out += kNames[i];
        out += "\": ";
        out += JsonString(platform::Cp1252ToUtf8(fields[i]));
      }
      out += '}';
    }
    first = false;
  });
  // With no entries the result is [] and a line feed.
  if (!csv) out += first ? "]\n" : "\n]\n";
  return out;
}

}  // namespace cli
