#pragma once
// The records of export: one per entry in file-name order (file name,
// extension, map code, map description), in UTF-8, as CSV (RFC 4180, a header
// row, every field quoted, CR LF; a field a spreadsheet would run as a
// formula gets a ' in front unless rawCsv) or as a JSON array of objects.

#include <string>

#include "model/catalog_collections.h"

namespace cli {

std::string ExportText(const model::EntryCollection& entries, const model::MapList& maps, bool csv, bool rawCsv);

}  // namespace cli
