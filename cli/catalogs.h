#pragma once
// Reading catalogs for the sub-commands, with the program's own rules, and
// the messages for what goes wrong.

#include <optional>
#include <string>
#include <vector>

#include "cli/console.h"
#include "model/catalog_collections.h"
#include "model/catalog_files.h"
#include "platform/file_service.h"

namespace cli {

std::string DescribeFileError(platform::FileError error);

// False (with a message) when the path is longer than a catalog path may be.
bool CatalogPathFits(const Console& console, const std::string& path);

// False (with a message) when the path names a directory, where a catalog is
// expected.
bool RefuseDirectory(const Console& console, const std::string& path);

// The catalog as the window program opens it. Null (with a message) when the
// path does not fit, the file cannot be opened (unless missingIsEmpty) or a
// read failed. A catalog with more entries than one may hold comes with Cut set.
std::optional<model::CatalogFileContents> ReadCatalog(const Console& console, const std::string& path,
                                                      bool missingIsEmpty = false);

// The map list of a catalog, as the window reads it.
model::MapList ReadMaps(const std::string& catalogPath);
// The same, with the path of the map file it came from.
model::MapListContents ReadMapFile(const std::string& catalogPath);

// The catalogs that paths stand for: a file is itself, a directory stands for
// its *.QRV files (any letter case), with recursive also for those of its
// subdirectories (symlinked directories are not entered, so no loop can form).
// Paths that are neither are reported; ok is then false. An empty path is the
// current directory, whose catalogs come without a directory in front.
std::vector<std::string> CollectCatalogs(const Console& console, const std::vector<std::string>& paths, bool recursive,
                                         bool& ok);

// Joins a directory and a name.
std::string JoinPath(const std::string& directory, const std::string& name);

}  // namespace cli
