#pragma once
// The longest path the program takes, and the one message that refuses a
// longer one. Every place a path enters (the file dialogs, the command line,
// the settings file, the catalog and map readers) keeps to it.

#include <cstddef>
#include <string>
#include <string_view>

namespace platform {

inline constexpr std::size_t kMaxPathLength = 79;

inline bool PathFits(std::string_view path) { return path.size() <= kMaxPathLength; }

// heading, then the refused path, then the limit: "Path too long\r<path>\rPaths
// have at most 79 characters."
std::string PathTooLongText(std::string_view path, std::string_view heading = "Path too long");

// The full path the program holds for path, the one the limit counts: a
// relative one joined to currentDirectory, "." and ".." taken away by their
// names (no link is followed), no "/" at the end except for "/" itself.
std::string FullPath(std::string_view path, std::string_view currentDirectory);

}  // namespace platform
