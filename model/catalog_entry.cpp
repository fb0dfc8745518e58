/*
 * Converts between typed file names and map codes and the fixed-column entry line. MakeEntry
 * normalises both parts before joining them, and SplitEntry cuts the line at the same columns.
 */
#include "model/catalog_entry.h"

#include "model/text_ops.h"

namespace model {

std::string FormatFileNameField(std::string_view fileName) {
  std::size_t start = 0;
  while (start < fileName.size() && IsBlankOrCode9To12(static_cast<unsigned char>(fileName[start]))) ++start;
  const std::string text = UpperAscii(fileName.substr(start));
  std::string field = PadRight(TextBefore(text, '.'), ' ', 9) + PadRight(TextAfter(text, '.'), ' ', 3);
  // Holds the field at 12 characters when a long base name or extension exceeds its padding, so
  // the map code keeps its column.
  field.resize(kFileNameFieldWidth);
  return field;
}

std::string NormaliseMapCode(std::string_view mapCode) {
  std::size_t start = 0;
  std::size_t end = mapCode.size();
  while (start < end && IsBlankOrCode9To13(static_cast<unsigned char>(mapCode[start]))) ++start;
  while (end > start && IsBlankOrCode9To13(static_cast<unsigned char>(mapCode[end - 1]))) --end;
  std::string code = UpperAscii(mapCode.substr(start, end - start));
  // Tested after trimming, so " b7 " counts as two characters and gives B07.
  if (code.size() == 2) code = InsertCharAt(code, '0', 1);
  return code;
}

std::string MakeEntry(const EntryParts& parts) {
  return FormatFileNameField(parts.FileName) + ' ' + NormaliseMapCode(parts.MapCode);
}

EntryParts SplitEntry(std::string_view entry) {
  EntryParts parts;
  // An empty entry keeps an empty file name; otherwise it would come back as a lone dot.
  if (!entry.empty()) {
    std::string field = TrimTrailingSpace(entry.substr(0, kFileNameFieldWidth));
    const std::string base = TakeWord(field);
    const std::string extension = TakeWord(field);
    parts.FileName = base + '.' + extension;
  }
  parts.MapCode = TrimTrailingSpace(SubText(entry, kMapCodeColumn, kMapCodeWidth));
  return parts;
}

}  // namespace model
