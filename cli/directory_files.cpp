#include "cli/directory_files.h"

#include "cli/catalogs.h"
#include "model/catalog_entry.h"
#include "model/file_name_validator.h"

namespace cli {

void FilesOf(const Console& console, const std::string& directory, bool recursive, std::vector<FoundFile>& files,
             bool& ok) {
  std::vector<platform::DirectoryEntry> entries;
  std::string error;
  if (!console.Directories->List(directory, entries, error)) {
    console.Error(directory, error);
    ok = false;
    return;
  }
  for (const platform::DirectoryEntry& e : entries)
    if (e.Kind == platform::EntryKind::RegularFile) files.push_back({JoinPath(directory, e.Name), e.Name});
  if (!recursive) return;
  for (const platform::DirectoryEntry& e : entries)
    if (e.Kind == platform::EntryKind::Directory && !e.Symlink)
      FilesOf(console, JoinPath(directory, e.Name), recursive, files, ok);
}

bool FitsAsTyped(std::string& name) {
  const model::FileNameValidator check;
  return name.size() <= model::kFileNameFieldWidth && check.CheckKeystroke(name) && check.CheckWhole(name);
}

}  // namespace cli
