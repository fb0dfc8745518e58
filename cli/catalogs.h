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

// The full path the window program would hold for path: a relative one
// joined to the working directory, "." and ".." taken away by their names.
std::string FullPath(const Console& console, const std::string& path);

// False (with a message) when the full path is longer than a catalog path may be.
bool CatalogPathFits(const Console& console, const std::string& path);

// False (with a message) when the path names a directory, where a catalog is
// expected.
bool RefuseDirectory(const Console& console, const std::string& path);

// The catalog as the window program opens it. Null (with a message) when the
// path does not fit, the file cannot be opened (unless missingIsEmpty) or a
// read failed. A catalog with more entries than one may hold comes with Cut set.
// stamp (if given) gets the file's stamp as it was before the read, for
// SaveCatalog to see whether another program changed it meanwhile. A file
// that gives more than kMaxReadBytes is refused.
std::optional<model::CatalogFileContents> ReadCatalog(const Console& console, const std::string& path,
                                                      bool missingIsEmpty = false,
                                                      std::optional<platform::FileStamp>* stamp = nullptr);

// Why path could not be opened for reading: a FIFO, a device or a socket is
// named as what it is, else as DescribeFileError tells.
std::string DescribeOpenFailure(const std::string& path, platform::FileError error);

// True (with a message) when the file at path is no longer the one read
// (stamp taken before the read); false when it is, or nothing can be told.
bool ChangedSinceRead(const Console& console, const std::string& path, const std::optional<platform::FileStamp>& read);

// The catalog a command is about to change and save: one that does not exist
// is empty; one cut when read is refused (saving it would lose lines). stamp
// as for ReadCatalog.
std::optional<model::CatalogFileContents> ReadCatalogToChange(const Console& console, const std::string& path,
                                                              std::optional<platform::FileStamp>* stamp = nullptr);

// Replaces the catalog file at path with text, safely, as Save does. Before
// the new file takes the name, refuses when the file changed since read (if
// given). False (with a message naming what went wrong, a full disk among
// them) when it failed; a file that was there is then as it was.
bool WriteCatalogText(const Console& console, const std::string& path, const std::string& text,
                      const std::optional<platform::FileStamp>& read = std::nullopt);

// Saves entries to path as Save does (in file-name order, CR LF), through
// WriteCatalogText; false with a message.
bool SaveCatalog(const Console& console, const std::string& path, const model::EntryCollection& entries,
                 const std::optional<platform::FileStamp>& read = std::nullopt);

// The map list of a catalog, as the window reads it from the catalog's full path.
model::MapList ReadMaps(const Console& console, const std::string& catalogPath);
// The same, with the path of the map file it came from.
model::MapListContents ReadMapFile(const Console& console, const std::string& catalogPath);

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
