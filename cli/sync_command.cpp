// qorvel sync: the entries of one map made to match the files of its disk.

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "cli/arguments.h"
#include "cli/catalogs.h"
#include "cli/commands.h"
#include "cli/directory_files.h"
#include "model/catalog_entry.h"
#include "model/catalog_files.h"
#include "model/sort_keys.h"
#include "model/text_ops.h"

namespace cli {
namespace {

constexpr char kHelp[] =
    "Usage: qorvel sync [-rv] [--dry-run] [--move] --map CODE CATALOG DIR...\n"
    "\n"
    "Makes the catalog's entries of the map CODE match the regular files in the\n"
    "directories (a disk that came back online): adds an entry, made as the Add\n"
    "dialog makes it, for each file whose name fits and is missing, removes the\n"
    "entries of CODE whose file is gone, and leaves the entries of every other\n"
    "map alone. A name the catalog holds under another map is reported as\n"
    "NAME: on map CODE and left there, unless --move gives it CODE. Names that\n"
    "do not fit are listed on stderr and skipped. Ends with one line:\n"
    "+N added, -M removed, K kept, L on other maps, S skipped.\n"
    "The catalog is saved safely; one that does not exist is created.\n"
    "\n"
    "  --map CODE       the map of the directories (a1 becomes A01)\n"
    "  -r, --recursive  also the files in subdirectories\n"
    "  -n, --dry-run    tell what would change, write nothing\n"
    "  -v, --verbose    one line per change: + ENTRY, - ENTRY, > ENTRY (moved)\n"
    "  --move           give CODE to names held under another map\n"
    "  -h, --help       this text\n"
    "\n"
    "Exit status: 0 in sync or saved (with --dry-run: nothing would change),\n"
    "1 with --dry-run when something would change, 2 usage or file errors.\n";

}  // namespace

int RunSync(const Args& args, const Console& console) {
  Arguments a;
  // Each option is its long name, its letter (0 for none) and whether it takes a value.
  const std::vector<Option> options = {{"map", 0, true},
                                       {"recursive", 'r', false},
                                       {"dry-run", 'n', false},
                                       {"verbose", 'v', false},
                                       {"move", 0, false}};
  if (const std::optional<int> done = ReadOptions(args, options, "sync", kHelp, console, a)) return *done;
  const std::optional<std::string> given = a.Value("map");
  if (!given) return console.Usage("sync", "--map CODE expected");
  if (given->size() > model::kMapCodeWidth) return console.Usage("sync", "a map code has at most 3 characters");
  const std::string mapCode = model::NormaliseMapCode(*given);
  // An empty code would equal the trimmed code of entries with a blank map field, and those
  // without a file would then be removed.
  if (mapCode.empty()) return console.Usage("sync", "empty map code");
  if (a.Operands().size() < 2) return console.Usage("sync", "a catalog and at least one directory expected");
  const std::string& path = a.Operands().front();
  const bool dryRun = a.Has("dry-run");
  // A dry run lists its changes even without -v, since the list is its purpose.
  const bool verbose = a.Has("verbose") || dryRun;

  std::vector<FoundFile> files;
  const bool ok =
      FilesOfDirectories(console, {a.Operands().begin() + 1, a.Operands().end()}, a.Has("recursive"), files);
  // A directory that could not be read would look like files gone: nothing
  // is removed on a partial walk.
  if (!ok) return kExitError;

  if (!CatalogPathFits(console, path)) return kExitError;
  DropCatalogItself(files, path);
  // Carries the file's stamp from the read to SaveCatalog at the end.
  std::optional<platform::FileStamp> read;
  std::optional<model::CatalogFileContents> catalog = ReadCatalogToChange(console, path, &read);
  if (!catalog) return kExitError;

  // The entries the files stand for, by file-name field; the same name in
  // two directories counts once.
  std::vector<std::string> wanted;
  std::size_t skipped = 0;
  for (const FoundFile& f : files) {
    std::string name = f.Name;
    if (!FitsAsTyped(name)) {
      console.Error(f.Path, kNotADosName);
      ++skipped;
      continue;
    }
    wanted.push_back(model::MakeEntry({name, mapCode}));
  }
  // Only the file-name field decides order and equality; the map code and the rest of an entry
  // play no part. The sort below has to agree with this order, or the merge would miss matches.
  auto less = [](std::string_view x, std::string_view y) {
    return model::CompareBytes(model::FileNameKey(x), model::FileNameKey(y)) < 0;
  };
  auto same = [](std::string_view x, std::string_view y) { return model::FileNameKey(x) == model::FileNameKey(y); };
  // Every made entry has its 12-character field: compared as bytes.
  std::sort(wanted.begin(), wanted.end(),
            [](const std::string& x, const std::string& y) { return std::memcmp(x.data(), y.data(), 12) < 0; });
  // unique drops only neighbours, so it depends on the sort just before it.
  wanted.erase(std::unique(wanted.begin(), wanted.end(), same), wanted.end());

  // One pass over both lists, each in file-name order: the catalog as it
  // will be, and what changed.
  std::vector<std::string_view> held;
  held.reserve(static_cast<std::size_t>(catalog->Entries.Count()));
  catalog->Entries.ForEach([&](std::string_view entry) { held.push_back(entry); });
  std::vector<std::string> result;
  result.reserve(held.size() + wanted.size());
  std::string out, changes;
  // Each wanted name ends in exactly one of added, kept or elsewhere, while removed counts held
  // entries. With A and B on CODE, C on another map and files B, C and D, the result is 1 added, 1
  // removed, 1 kept and 1 elsewhere.
  std::size_t added = 0, removed = 0, kept = 0, elsewhere = 0;
  auto codeOf = [](std::string_view entry) {
    return model::TrimTrailingSpace(model::SubText(entry, model::kMapCodeColumn, model::kMapCodeWidth));
  };
  std::size_t h = 0, w = 0;
  while (h < held.size() || w < wanted.size()) {
    // Takes the smaller head, and the held one on a tie, so that a match is seen from the held
    // side. With A, C held and B, C wanted, the steps are A alone, B added, then C matched. The
    // size tests come first to keep both indexes in range.
    const bool fromHeld = w == wanted.size() || (h < held.size() && !less(wanted[w], held[h]));
    const bool both = fromHeld && w < wanted.size() && same(held[h], wanted[w]);
    if (!fromHeld) {  // a file the catalog lacks
      changes += "+ " + wanted[w] + '\n';
      result.push_back(wanted[w++]);
      ++added;
      continue;
    }
    const std::string_view entry = held[h++];
    const std::string code = codeOf(entry);
    if (!both) {
      // An entry without a file is removed only when it is on the synced map; on another map its
      // absence here means nothing.
      if (code == mapCode) {  // its file is gone
        changes += "- " + std::string(entry) + '\n';
        ++removed;
      } else {
        result.emplace_back(entry);
      }
      continue;
    }
    const std::string& file = wanted[w++];
    if (code == mapCode) {
      ++kept;
      // The held entry is kept rather than the new one, so whatever else its line holds survives.
      result.emplace_back(entry);
    } else if (a.Has("move")) {
      // The newly made entry replaces the held one whole. It counts as added, not removed, which
      // is enough to have the catalog saved.
      changes += "> " + file + " (from " + code + ")\n";
      result.push_back(file);
      ++added;
    } else {
      // Goes to out, not changes, so it is printed without -v too.
      out += model::SplitEntry(file).FileName + ": on map " + code + '\n';
      ++elsewhere;
      result.emplace_back(entry);
    }
  }
  // Tested before the report and the dry-run exit, so a dry run fails here as the real one would.
  if (result.size() > static_cast<std::size_t>(model::kMaxCollectionItems)) {
    console.Error(path, "a catalog holds at most " + std::to_string(model::kMaxCollectionItems) +
                            " entries; nothing was written");
    return kExitError;
  }
  if (verbose) out += changes;
  out += "+" + std::to_string(added) + " added, -" + std::to_string(removed) + " removed, " + std::to_string(kept) +
         " kept, " + std::to_string(elsewhere) + " on other maps, " + std::to_string(skipped) + " skipped\n";
  console.Write(out);
  // Names skipped or held on other maps are not changes and do not affect the exit status.
  const bool changed = added > 0 || removed > 0;
  if (dryRun) return changed ? kExitNothing : kExitOk;
  // Nothing to change means no write, so the file on disk is left untouched.
  if (!changed) return kExitOk;
  // The merge has put the names in order and joined equal ones, so result is already sorted and
  // without duplicates.
  catalog->Entries.AssignUnique(result);
  return SaveCatalog(console, path, catalog->Entries, read) ? kExitOk : kExitError;
}

}  // namespace cli
