/*
 * Reads and saves catalogs for the sub-commands and gathers their paths, reporting failures
 * through the console and returning an empty or false result. A change runs from
 * ReadCatalogToChange, which also takes the file's stamp, to SaveCatalog, which gets that stamp
 * back and compares it just before the commit. The same stamp must travel through both, since an
 * empty one turns the comparison off.
 */
#include "cli/catalogs.h"

#include <sys/stat.h>

#include <algorithm>
#include <memory>
#include <string_view>

#include "cli/buffered_files.h"
#include "cli/sorted_lines.h"
#include "platform/path_limit.h"

namespace cli {

std::string DescribeFileError(platform::FileError error) {
  switch (error) {
    case platform::FileError::FileNotFound: return "no such file";
    case platform::FileError::PathNotFound: return "no such directory";
    case platform::FileError::AccessDenied: return "permission denied";
    case platform::FileError::ReadFault: return "read error";
    case platform::FileError::WriteFault: return "write error";
    case platform::FileError::DiskFull: return "disk full";
    // None, like any value without a case above, falls through to the general wording below.
    case platform::FileError::None: break;
  }
  return "cannot be opened";
}

std::string FullPath(const Console& console, const std::string& path) {
  // Without a working directory a relative path has nothing to be joined to and stays as given.
  if (console.WorkingDirectory.empty() && (path.empty() || path.front() != '/')) return path;
  return platform::FullPath(path, console.WorkingDirectory);
}

bool CatalogPathFits(const Console& console, const std::string& path) {
  const std::string limit = std::to_string(model::kMaxPathLength) + " characters";
  if (path.size() > model::kMaxPathLength) {
    console.Error(path, "path longer than " + limit);
    return false;
  }
  // The window holds every catalog by its full path, and so does the limit.
  const std::string full = FullPath(console, path);
  // A short relative name can still fail here: the working directory counts towards the same
  // limit. The message shows the full path, because the path as typed would not explain the
  // refusal.
  if (full.size() <= model::kMaxPathLength) return true;
  console.Error(path, "full path " + full + " longer than " + limit);
  return false;
}

bool RefuseDirectory(const Console& console, const std::string& path) {
  // Without a directory service the kind cannot be asked, so the path is let through and the open
  // decides.
  if (console.Directories == nullptr || console.Directories->KindOf(path) != platform::EntryKind::Directory)
    return true;
  console.Error(path, "is a directory, not a catalog");
  return false;
}

std::string DescribeOpenFailure(const std::string& path, platform::FileError error) {
  struct stat st {};
  // Only a denied open is looked at more closely, since a FIFO, device or socket can be reported
  // that way. If stat fails too, or finds another kind, the plain description is used.
  if (error == platform::FileError::AccessDenied && ::stat(path.c_str(), &st) == 0) {
    if (S_ISFIFO(st.st_mode)) return "a FIFO (named pipe), not a file";
    if (S_ISCHR(st.st_mode) || S_ISBLK(st.st_mode)) return "a device, not a file";
    if (S_ISSOCK(st.st_mode)) return "a socket, not a file";
  }
  return DescribeFileError(error);
}

std::optional<model::CatalogFileContents> ReadCatalog(const Console& console, const std::string& path,
                                                      bool missingIsEmpty, std::optional<platform::FileStamp>* stamp) {
  if (!CatalogPathFits(console, path) || !RefuseDirectory(console, path)) return std::nullopt;
  // Before the read: a change while it reads then shows as a change too.
  if (stamp != nullptr) *stamp = platform::Files().StampOf(path);
  // Clears a mark that an earlier read on this thread may have left; otherwise this file could be
  // called too large for another's sake.
  TakeReadLimitReached();
  model::CatalogFileContents contents = model::ReadCatalogFile(path);
  // Asked before the outcomes below: a read stopped at the limit also counts as a read fault, and
  // would be reported only as "read error".
  if (TakeReadLimitReached()) {
    console.Error(path, kTooLargeToRead);
    return std::nullopt;
  }
  const auto notOpened =
      std::find_if(contents.Outcomes.begin(), contents.Outcomes.end(),
                   [](const model::FileOutcome& o) { return o.What == model::FileOutcome::Kind::NotOpened; });
  if (notOpened != contents.Outcomes.end()) {
    // Only a path with no entry counts as empty. One that exists but cannot be opened stays an
    // error, or a later save could replace contents nobody has read.
    if (missingIsEmpty && !platform::Files().EntryExists(path)) return model::CatalogFileContents{};
    console.Error(path, "cannot open: " + DescribeOpenFailure(path, notOpened->Error));
    return std::nullopt;
  }
  if (contents.ReadFailed) {
    console.Error(path, "read error");
    return std::nullopt;
  }
  return contents;
}

bool ChangedSinceRead(const Console& console, const std::string& path, const std::optional<platform::FileStamp>& read) {
  // No stamp from the read means nothing to compare with, so the save goes ahead. The same holds
  // below when no stamp can be had now, as for a file deleted meanwhile.
  if (!read) return false;
  const std::optional<platform::FileStamp> now = platform::Files().StampOf(path);
  if (!now || *now == *read) return false;
  console.Error(path, "changed on disk since it was read; nothing was written");
  return true;
}

std::optional<model::CatalogFileContents> ReadCatalogToChange(const Console& console, const std::string& path,
                                                              std::optional<platform::FileStamp>* stamp) {
  std::optional<model::CatalogFileContents> catalog = ReadCatalog(console, path, /*missingIsEmpty=*/true, stamp);
  // A cut catalog holds only part of its file. Reading it is fine for a command that only looks,
  // but writing it back would drop the rest.
  if (catalog && catalog->Cut) {
    console.Error(path, "more than " + std::to_string(model::kMaxCollectionItems) +
                            " entries: saving it would lose lines; nothing was written");
    return std::nullopt;
  }
  return catalog;
}

bool WriteCatalogText(const Console& console, const std::string& path, const std::string& text,
                      const std::optional<platform::FileStamp>& read) {
  // Asked before anything is created, so that a failure message can tell an untouched old file
  // from one that never existed.
  const bool existed = platform::Files().EntryExists(path);
  platform::FileError error = platform::FileError::None;
  std::unique_ptr<platform::OutputFile> file = platform::Files().CreateReplacing(path, &error);
  if (file == nullptr) {
    console.Error(path, "cannot be written: " + DescribeFileError(error) + "; nothing was changed");
    return false;
  }
  const bool written = file->Write(text.data(), text.size());
  // Checked as late as can be: up to here, dropping the file changes nothing.
  if (written && ChangedSinceRead(console, path, read)) return false;
  // A successful Write is not enough: buffered bytes may reach the disk only in Commit, so a full
  // disk can show up first there. LastError is therefore asked after both.
  if (!written || !file->Commit()) {
    // A file that was not there before is not "as it was": there is none.
    console.Error(path, DescribeFileError(file->LastError()) +
                            (existed ? "; the file on disk is as it was" : "; nothing was written"));
    return false;
  }
  return true;
}

bool SaveCatalog(const Console& console, const std::string& path, const model::EntryCollection& entries,
                 const std::optional<platform::FileStamp>& read) {
  if (!CatalogPathFits(console, path)) return false;
  // Written as sort writes, so that the message can say why it failed (a full
  // disk above all); the model's own message only knows that it did.
  std::vector<std::string_view> lines;
  // The lines are views, not copies of the entries, so entries must stay unchanged until
  // CatalogText has built the text.
  lines.reserve(static_cast<std::size_t>(entries.Count()));
  entries.ForEach([&lines](std::string_view entry) { lines.push_back(entry); });
  return WriteCatalogText(console, path, CatalogText(lines), read);
}

model::MapListContents ReadMapFile(const Console& console, const std::string& catalogPath) {
  // Made full first, so the map list is looked up from the console's working directory rather than
  // from that of the process.
  return model::ReadMapListFile(FullPath(console, catalogPath));
}

model::MapList ReadMaps(const Console& console, const std::string& catalogPath) {
  return std::move(ReadMapFile(console, catalogPath).Maps);
}

std::string JoinPath(const std::string& directory, const std::string& name) {
  // An empty directory adds no slash, which would turn a relative name into one at the root: ""
  // and "a.qrv" give "a.qrv", "d" and "a.qrv" give "d/a.qrv".
  if (directory.empty() || directory.back() == '/') return directory + name;
  return directory + "/" + name;
}

namespace {

bool IsCatalogName(const std::string& name) {
  // At least one character must stand before the extension: "a.qrv" passes, ".qrv" does not. It
  // also keeps the subtraction below from wrapping on short names.
  if (name.size() < 5) return false;
  const std::string_view ext = std::string_view(name).substr(name.size() - 4);
  return ext[0] == '.' && (ext[1] == 'Q' || ext[1] == 'q') && (ext[2] == 'R' || ext[2] == 'r') &&
         (ext[3] == 'V' || ext[3] == 'v');
}

void CollectFromDirectory(const Console& console, const std::string& directory, bool recursive,
                          std::vector<std::string>& catalogs, bool& ok) {
  std::vector<platform::DirectoryEntry> entries;
  std::string error;
  // An empty directory is listed as "." but joined as empty, so the paths found do not gain a
  // leading "./". A directory that cannot be listed clears ok and is skipped, while the walk goes
  // on with the others.
  if (!console.Directories->List(directory.empty() ? "." : directory, entries, error)) {
    console.Error(directory.empty() ? "." : directory, error);
    ok = false;
    return;
  }
  for (const platform::DirectoryEntry& e : entries)
    if (e.Kind == platform::EntryKind::RegularFile && IsCatalogName(e.Name))
      catalogs.push_back(JoinPath(directory, e.Name));
  if (!recursive) return;
  // A second pass puts a directory's own catalogs before those of its subdirectories. Linked
  // directories are not entered, since a link to a parent would make the recursion endless.
  for (const platform::DirectoryEntry& e : entries)
    if (e.Kind == platform::EntryKind::Directory && !e.Symlink)
      CollectFromDirectory(console, JoinPath(directory, e.Name), recursive, catalogs, ok);
}

}  // namespace

std::vector<std::string> CollectCatalogs(const Console& console, const std::vector<std::string>& paths, bool recursive,
                                         bool& ok) {
  ok = true;
  std::vector<std::string> catalogs;
  for (const std::string& path : paths) {
    switch (console.Directories->KindOf(path.empty() ? "." : path)) {
      case platform::EntryKind::Directory: CollectFromDirectory(console, path, recursive, catalogs, ok); break;
      // A file named outright is taken whatever its extension; IsCatalogName filters only what a
      // directory listing yields. Nothing removes duplicates, so a file given both by name and
      // through its directory appears twice.
      case platform::EntryKind::RegularFile: catalogs.push_back(path); break;
      case platform::EntryKind::Missing:
        console.Error(path, "no such file or directory");
        ok = false;
        break;
      case platform::EntryKind::Other:
        console.Error(path, "not a catalog file");
        ok = false;
        break;
    }
  }
  // The list is returned even when ok is false, so the caller can still work on the catalogs that
  // were found.
  return catalogs;
}

}  // namespace cli
