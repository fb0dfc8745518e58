/*
 * Declares a lister without state of its own: List gives entries sorted by name, or false with
 * error set.
 */
#pragma once
// DirectoryLister on opendir/readdir and stat.

#include "platform/directory_lister.h"

namespace platform::posix {

class PosixDirectoryLister final : public DirectoryLister {
 public:
  EntryKind KindOf(const std::string& path) override;
  bool List(const std::string& directory, std::vector<DirectoryEntry>& entries, std::string& error) override;
};

}  // namespace platform::posix
