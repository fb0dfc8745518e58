#pragma once
// What is in a directory, for the command line's walks over directories: the
// names and what they are. Kept apart from the file service, which opens and
// replaces files and has no business with directory trees.

#include <string>
#include <vector>

namespace platform {

enum class EntryKind { Missing, RegularFile, Directory, Other };

struct DirectoryEntry {
  std::string Name;
  EntryKind Kind = EntryKind::Other;  // with symlinks followed
  bool Symlink = false;               // the entry itself is a symlink
};

class DirectoryLister {
 public:
  virtual ~DirectoryLister() = default;
  // What path names, symlinks followed.
  virtual EntryKind KindOf(const std::string& path) = 0;
  // The entries of directory (without "." and ".."), sorted by their bytes.
  // False when it cannot be read; error then tells why.
  virtual bool List(const std::string& directory, std::vector<DirectoryEntry>& entries, std::string& error) = 0;
};

}  // namespace platform
