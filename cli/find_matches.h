#pragma once
// The entries that Find and Find again of a catalog window step through for
// a typed file name: the row where Find lands, when it matches, then every
// later row that Find again stops at, up to the last row.
//
// Find lands where its key stands; that row counts when its file-name field
// starts with the typed name's field (trailing blanks left off). Find again
// goes on with the text as typed (upper-cased), so after a name with a dot it
// finds nothing further.
//
// For a map code the question is simpler: the entries whose map code is the
// code as Find would normalise it (a1 is A01), in map order.

#include <string>
#include <string_view>
#include <vector>

#include "model/catalog_collections.h"

namespace cli {

struct NameSearch {
  std::string Typed;   // upper case, as the Find dialog keeps it
  std::string Field;   // the 12-character file-name field of the key
  std::string Prefix;  // Field without its trailing blanks
};
// typed must pass the file-name check.
NameSearch MakeNameSearch(std::string_view typed);

// On the loaded store, as the window does it.
std::vector<const model::StoredText*> StepThrough(const model::EntryCollection& entries, const NameSearch& search);

// The entries of the map code (normalised), in map order.
std::vector<const model::StoredText*> EntriesOfMap(const model::MapOrderCollection& mapOrder, std::string_view code);

// The same for a name, straight from the file's bytes, without sorting or
// storing anything: false when the content holds lines that need the whole
// store to decide (then load it and use StepThrough).
bool ScanForName(std::string_view content, const NameSearch& search, std::vector<std::string_view>& matches);

// The description of each map code (as an entry holds it) from the bytes of
// a map file, as MapDescription gives it on the map list read from that
// file: false when that takes the list itself (more lines than a list holds,
// a code of fewer than 3 characters, more than a few codes).
bool DescribeMaps(std::string_view mapFile, const std::vector<std::string>& codes,
                  std::vector<std::string>& descriptions);

}  // namespace cli
