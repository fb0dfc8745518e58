#pragma once
// The operations on the entries of one catalog: add, delete at the current row,
// the entry at the current row, rebuilding the map order, and map descriptions.
// The catalog window owns the collections and hands them in with a CatalogStore.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "model/catalog_collections.h"
#include "model/row_cursor.h"

namespace model {

enum class DisplayOrder : uint8_t { FileName = 0, Map = 1 };

struct CatalogStore {
  EntryCollection& Entries;
  MapOrderCollection& MapOrder;  // the same texts as Entries
  DisplayOrder Order;
  RowCursor& Rows;
};

enum class AddOutcome : uint8_t {
  Added,
  Duplicate,  // the file name is in the catalog already
  Full,       // the catalog holds as many entries as it can
  Refused,    // the two orders would no longer hold the same texts
};

// Adds a copy of entry to both collections and makes its row current. A file
// name already in the catalog, or a full catalog, is refused and changes nothing.
AddOutcome AddEntry(const CatalogStore& store, const std::string& entry);

// Removes the entry at the current row from both collections and drops its
// text; the following entry becomes current. False (nothing changes) on an
// empty catalog or a current row out of range.
bool DeleteCurrentEntry(const CatalogStore& store);

// The entry at the current row in the order shown; null when the row is out of range.
const StoredText* CurrentEntry(const CatalogStore& store);

// Refills mapOrder with the texts of entries (none when entries is null).
void RebuildMapOrder(const EntryCollection* entries, MapOrderCollection& mapOrder);

// Columns 5 to 44 of the map-list line for mapCode (its first 3 characters
// compared byte for byte); empty when no line has that code.
std::string MapDescription(const MapList& maps, std::string_view mapCode);
// The description a line of a map list holds (what MapDescription gives for it).
std::string MapLineDescription(std::string_view line);
// The same, in the line itself.
std::string_view MapLineDescriptionIn(std::string_view line);

// The text of a row that shows entry: the entry, then (when there is a map
// list and the entry is not empty) a blank and the description of its map code.
std::string RowText(std::string_view entry, const MapList* maps);

// A map list's codes as numbers side by side, for the lookups of every row
// drawn: one search through a small array instead of one through the lines.
// It answers as MapDescription does for the list it was made from, as it was.
class MapCodeIndex {
 public:
  explicit MapCodeIndex(const MapList& maps);
  // The index of the line MapDescription takes for mapCode; none when no
  // line has that code.
  std::optional<std::int16_t> LineOf(std::string_view mapCode) const;

 private:
  std::vector<std::uint32_t> keys_;  // each line's code (MapListKey) packed, in the list's order
};

// The same with the list, for as long as the list is unchanged.
class MapLookup {
 public:
  explicit MapLookup(const MapList& maps) : maps_(maps), index_(maps) {}
  std::string Description(std::string_view mapCode) const;
  // RowText(entry, maps).
  std::string RowText(std::string_view entry) const;

 private:
  // The description in the map list's own line (empty when none).
  std::string_view DescriptionIn(std::string_view mapCode) const;

  const MapList& maps_;
  MapCodeIndex index_;
};

}  // namespace model
