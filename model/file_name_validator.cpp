/*
 * A typed name meets one character table twice: CheckKeystroke filters and upper-cases the field
 * while it is edited, and FaultOf then judges the finished text without changing it.
 */
#include "model/file_name_validator.h"

#include <algorithm>

#include "model/text_ops.h"

namespace model {
namespace {

bool AllFileNameChars(std::string_view text) {
  return std::all_of(text.begin(), text.end(), [](char c) { return IsFileNameChar(static_cast<unsigned char>(c)); });
}

}  // namespace

bool IsFileNameChar(unsigned char c) {
  // The gaps shut out blanks, control characters, wildcards, path separators and every byte from
  // 127 up.
  return c == 33 || (c >= 35 && c <= 41) || c == 45 || c == 46 || (c >= 48 && c <= 57) || (c >= 64 && c <= 90) ||
         (c >= 94 && c <= 123) || c == 125 || c == 126;
}

bool FileNameValidator::CheckKeystroke(std::string& text) const {
  std::string upper = UpperAscii(text);
  if (!AllFileNameChars(upper)) return false;
  text = std::move(upper);
  return true;
}

FileNameFault FileNameValidator::FaultOf(std::string_view text) const {
  if (!AllFileNameChars(text)) return FileNameFault::BadCharacter;
  const std::string name = TextBefore(text, '.');
  const std::string extension = TextAfter(text, '.');
  // Tested before the lengths, so ABCDEFGHI.B.C, whose extension is B.C, reports SecondDot and not
  // NameTooLong.
  if (extension.find('.') != std::string::npos) return FileNameFault::SecondDot;
  if (name.empty()) return FileNameFault::NoName;
  if (name.size() > 8) return FileNameFault::NameTooLong;
  if (extension.size() > 3) return FileNameFault::ExtensionTooLong;
  return FileNameFault::None;
}

}  // namespace model
