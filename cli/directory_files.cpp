/*
 * Walks directories for their regular files and narrows the result to what a catalog can list.
 * FilesOfDirectories checks each name and hands it to FilesOf, which calls itself for
 * subdirectories; both add to the caller's list and carry on after a failure. DropCatalogItself
 * then works on such a list, and FitsAsTyped judges a single name.
 */
#include "cli/directory_files.h"

#include <stdlib.h>
#include <sys/stat.h>

#include <algorithm>
#include <memory>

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
  // A directory's own files come before those below it. A subdirectory that fails to list clears
  // ok, but its siblings are still walked.
  for (const platform::DirectoryEntry& e : entries)
    if (e.Kind == platform::EntryKind::Directory && !e.Symlink)
      FilesOf(console, JoinPath(directory, e.Name), recursive, files, ok);
}

bool FilesOfDirectories(const Console& console, const std::vector<std::string>& directories, bool recursive,
                        std::vector<FoundFile>& files) {
  bool ok = true;
  for (const std::string& dir : directories) {
    if (console.Directories->KindOf(dir) != platform::EntryKind::Directory) {
      console.Error(dir, "not a directory");
      ok = false;
      continue;
    }
    FilesOf(console, dir, recursive, files, ok);
  }
  return ok;
}

void DropCatalogItself(std::vector<FoundFile>& files, const std::string& catalogPath) {
  struct stat catalog {};
  if (::stat(catalogPath.c_str(), &catalog) != 0) return;  // not there yet: no walk met it
  const std::unique_ptr<char, decltype(&::free)> real(::realpath(catalogPath.c_str(), nullptr), &::free);
  // Without a slash rfind gives npos, and npos + 1 wraps to 0, so a bare name is kept whole.
  auto nameOf = [](const std::string& path) { return path.substr(path.rfind('/') + 1); };
  const std::string name = nameOf(catalogPath);
  // When the catalog is a symlink, a walk may meet its target under another name, so both names
  // count. If realpath fails, the given name serves alone.
  const std::string realName = real ? nameOf(real.get()) : name;
  std::erase_if(files, [&](const FoundFile& f) {
    if (f.Name != name && f.Name != realName) return false;  // only these can be it; no stat for the rest
    struct stat st {};
    return ::stat(f.Path.c_str(), &st) == 0 && st.st_dev == catalog.st_dev && st.st_ino == catalog.st_ino;
  });
}

bool FitsAsTyped(std::string& name) {
  const model::FileNameValidator check;
  // The order matters: CheckKeystroke may change name in place, and CheckWhole must see the
  // result. The length is tested first, before any change.
  return name.size() <= model::kFileNameFieldWidth && check.CheckKeystroke(name) && check.CheckWhole(name);
}

}  // namespace cli
