#pragma once
// The records of export: one per entry in file-name order (file name,
// extension, map code, map description), in UTF-8, as CSV (RFC 4180, a header
// row, every field quoted, CR LF; a field a spreadsheet would run as a
// formula gets a ' in front unless rawCsv) or as a JSON array of objects.

#include <string>
#include <string_view>

#include "model/catalog_collections.h"

namespace cli {

// A spreadsheet runs a cell that starts so (=HYPERLINK(...)) as a formula:
// =, +, -, @, a tab or a CR first.
bool LooksLikeAFormula(std::string_view text);
// One CSV field in double quotes; unless raw, a ' goes before a text that
// a spreadsheet would run as a formula.
std::string CsvField(std::string_view text, bool raw);
// A JSON string of UTF-8 text.
std::string JsonString(std::string_view utf8);

std::string ExportText(const model::EntryCollection& entries, const model::MapList& maps, bool csv, bool rawCsv);

}  // namespace cli
