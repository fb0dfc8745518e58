#pragma once
// The regular files of directories, as add and sync take them, and the rule
// by which a file's name becomes an entry's file name.

#include <string>
#include <vector>

#include "cli/console.h"

namespace cli {

struct FoundFile {
  std::string Path;  // for the messages
  std::string Name;
};

// The regular files of directory (with recursive, of its subdirectories too;
// a symlinked directory is not entered, so no loop can form). A directory that
// cannot be listed is reported and ok set to false.
void FilesOf(const Console& console, const std::string& directory, bool recursive, std::vector<FoundFile>& files,
             bool& ok);

// The regular files of each directory named; a name that is no directory, or
// one that cannot be listed, is reported, and then false.
bool FilesOfDirectories(const Console& console, const std::vector<std::string>& directories, bool recursive,
                        std::vector<FoundFile>& files);

// Takes out of files the one that is the catalog at catalogPath itself (the
// same file, whatever path led to it): a catalog does not list itself.
void DropCatalogItself(std::vector<FoundFile>& files, const std::string& catalogPath);

// What the Add dialog's file-name field makes of a name: typed letters become
// capitals, only the allowed characters get in, at most 12 fit, and OK wants
// NAME[.EXT]. False when the name cannot be typed so.
bool FitsAsTyped(std::string& name);

// The message for a name that does not fit.
inline constexpr char kNotADosName[] =
    "not a NAME[.EXT] file name (at most 8 and 3 of the allowed characters); skipped";

}  // namespace cli
