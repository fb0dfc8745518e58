#pragma once
// The catalog file (*.QRV: one entry per line, CR LF ends, written in
// file-name order) and its companion map file (the catalog path up to its first
// dot, then ".MAP"; one map-list line per line, only ever read). Files are
// reached through platform::Files(). Nothing here speaks to the user: what
// went wrong comes back as outcomes, for the caller to tell in its own words.

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

#include "model/catalog_collections.h"
#include "model/file_outcome.h"
#include "platform/path_limit.h"

namespace model {

using platform::kMaxPathLength;

struct CatalogFileContents {
  EntryCollection Entries;
  // The file held more distinct entries than a catalog can: only the first
  // ones were kept, so writing the catalog back would lose lines.
  bool Cut = false;
  // A read failed part way; Entries holds the lines read before it.
  bool ReadFailed = false;
  FileOutcomes Outcomes;
  // The user stopped the read (Cancel in its progress window): nothing is
  // to be taken from it, and no message is to be shown.
  bool Cancelled = false;
};

struct MapListContents {
  MapList Maps;
  std::string Path;  // the file that was read (or looked for)
  bool Cut = false;
  bool ReadFailed = false;
  FileOutcomes Outcomes;
  bool Cancelled = false;
};

// Reads a catalog file. A file that cannot be opened gives an empty catalog
// (outcome NotOpened, which the window does not mention). Of lines with the
// same file-name field the first stays. Empty lines are skipped. A path
// longer than kMaxPathLength is refused (PathTooLong) and gives an empty catalog.
CatalogFileContents ReadCatalogFile(const std::string& path);

// Reads the map file of a catalog: MapListPath(catalogPath), or when no entry
// has that exact name, a file in the same directory whose name differs only in
// letter case. Of lines with the same map code the first stays. An empty
// catalog path (a catalog without a name) gives an empty map list. A catalog path
// that is too long gives an empty map list and no outcome (reading the catalog
// has told it already); a map path that is too long is refused (PathTooLong).
MapListContents ReadMapListFile(const std::string& catalogPath);
// The file ReadMapListFile reads for the catalog, as it opens it; empty when
// it reads none (either path empty or too long).
std::string MapListFileOf(const std::string& catalogPath);

// Writes every entry and CR LF, in file-name order, replacing the file at path
// only when everything was written. Done on success, and then written() (when
// given) is called, for the caller to clear its modified mark. On failure the
// previous file stays as it was and the outcome says what went wrong.
FileOutcome WriteCatalogFile(const std::string& path, const EntryCollection& entries,
                             const std::function<void()>& written = {});

// The catalog path up to, not including, its first "." (wherever it is),
// followed by ".MAP".
std::string MapListPath(std::string_view catalogPath);

}  // namespace model
