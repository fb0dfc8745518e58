/*
 * Turns a DOS wildcard into eleven fixed cells, eight for the name and three for the extension,
 * and compares them one by one with an entry's field. Make does all the parsing, so Matches needs
 * no special case for a star.
 */
#include "cli/dos_pattern.h"

#include "model/text_ops.h"

namespace cli {
namespace {

// One part into its cells; false when it does not fit.
bool Fill(std::string_view part, char* cells, std::size_t width) {
  std::size_t i = 0;
  for (const char c : part) {
    // The star is tested before the width, so it is allowed after eight characters. What follows
    // it in the part is ignored: RE*X fills the same cells as RE*.
    if (c == '*') {
      for (; i < width; ++i) cells[i] = '?';
      return true;
    }
    if (i == width) return false;
    cells[i++] = c;
  }
  for (; i < width; ++i) cells[i] = ' ';
  return true;
}

}  // namespace

std::optional<DosPattern> DosPattern::Make(std::string_view pattern) {
  const std::string text = model::UpperAscii(pattern);
  const std::size_t dot = text.find('.');
  if (text.empty() || (dot != std::string::npos && text.find('.', dot + 1) != std::string::npos)) return std::nullopt;
  DosPattern made;
  const std::string_view name = std::string_view(text).substr(0, dot);
  const std::string_view extension =
      dot == std::string::npos ? std::string_view() : std::string_view(text).substr(dot + 1);
  if (!Fill(name, made.cells_.data(), 8) || !Fill(extension, made.cells_.data() + 8, 3)) return std::nullopt;
  return made;
}

bool DosPattern::Matches(std::string_view entry) const {
  auto at = [&](std::size_t i) { return i < entry.size() ? entry[i] : ' '; };
  // A name of nine characters leaves no blank before the extension: no 8.3 name.
  if (at(8) != ' ') return false;
  for (std::size_t i = 0; i < 11; ++i) {
    // Column 8 of the entry is the blank between the parts, so cells 8 to 10 are compared with
    // columns 9 to 11.
    const char field = at(i < 8 ? i : i + 1);
    if (cells_[i] != '?' && cells_[i] != field) return false;
  }
  return true;
}

}  // namespace cli
