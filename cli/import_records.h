#pragma once
// What a record read back from export becomes: one catalog line, with the
// program's rules for what a line can hold.

#include <string>
#include <string_view>

#include "cli/record_reader.h"

namespace cli {

// The text in the Windows code page; false (with error) for text that is not
// UTF-8 or holds a character the code page does not have.
bool ToCodePage(std::string_view utf8, std::string& bytes, std::string& error);

// export puts a ' before a CSV field that a spreadsheet would run as a
// formula (=, +, -, @, tab, CR first); this takes it off again.
std::string_view WithoutFormulaQuote(std::string_view field);

// The catalog line of a record (the 12-character file-name field, a blank and
// the map code), or false with error naming what no line can hold. warning
// is set for a name the Add dialog would not make, which is kept as it is.
// From CSV (csv) the quote against formulas is taken off.
bool CatalogLineOf(const Record& record, bool csv, std::string& line, std::string& error, std::string& warning);

}  // namespace cli
