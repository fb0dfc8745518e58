#pragma once
// DirectoryLister on opendir/readdir and stat.

#include <string>

#include "platform/directory_lister.h"

namespace platform::posix {

class PosixDirectoryLister final : public DirectoryLister {
 public:
  EntryKind KindOf(const std::string& path) override;
  bool List(const std::string& directory, std::vector<DirectoryEntry>& entries, std::string& error) override;
};

// The process's working directory as an absolute path, or empty when the
// system cannot tell it.
std::string CurrentDirectory();

}  // namespace platform::posix
