// qorvel sync: the entries of one map made to match the files of its disk.

#include <algorithm>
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

std::string Key(std::string_view entry) { return std::string(model::FileNameKey(entry)); }

}  // namespace

int RunSync(const Args& args, const Console& console) {
  Arguments a;
  const std::vector<Option> options = {{"map", 0, true},       {"recursive", 'r', false}, {"dry-run", 'n', false},
                                       {"verbose", 'v', false}, {"move", 0, false}};
  if (const std::optional<int> done = ReadOptions(args, options, "sync", kHelp, console, a)) return *done;
  const std::optional<std::string> given = a.Value("map");
  if (!given) return console.Usage("sync", "--map CODE expected");
  if (given->size() > model::kMapCodeWidth) return console.Usage("sync", "a map code has at most 3 characters");
  const std::string code = model::NormaliseMapCode(*given);
  if (code.empty()) return console.Usage("sync", "empty map code");
  if (a.Operands().size() < 2) return console.Usage("sync", "a catalog and at least one directory expected");
  const std::string& path = a.Operands().front();
  const bool dryRun = a.Has("dry-run");
  const bool verbose = a.Has("verbose") || dryRun;

  bool ok = true;
  std::vector<FoundFile> files;
  for (std::size_t i = 1; i < a.Operands().size(); ++i) {
    const std::string& dir = a.Operands()[i];
    if (console.Directories->KindOf(dir) != platform::EntryKind::Directory) {
      console.Error(dir, "not a directory");
      ok = false;
      continue;
    }
    FilesOf(console, dir, a.Has("recursive"), files, ok);
  }
  // A directory that could not be read would look like files gone: nothing
  // is removed on a partial walk.
  if (!ok) return kExitError;

  if (!CatalogPathFits(console, path)) return kExitError;
  std::optional<model::CatalogFileContents> catalog = ReadCatalog(console, path, /*missingIsEmpty=*/true);
  if (!catalog) return kExitError;
  if (catalog->Cut) {
    console.Error(path, "more than " + std::to_string(model::kMaxCollectionItems) +
                            " entries: saving it would lose lines; nothing was written");
    return kExitError;
  }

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
    wanted.push_back(model::MakeEntry({name, code}));
  }
  std::sort(wanted.begin(), wanted.end(), [](const std::string& x, const std::string& y) {
    return model::CompareBytes(model::FileNameKey(x), model::FileNameKey(y)) < 0;
  });
  wanted.erase(std::unique(wanted.begin(), wanted.end(),
                           [](const std::string& x, const std::string& y) { return Key(x) == Key(y); }),
               wanted.end());

  std::string out;
  std::vector<std::string> removed;
  catalog->Entries.ForEach([&](std::string_view entry) {
    if (model::TrimTrailingSpace(model::SubText(entry, model::kMapCodeColumn, model::kMapCodeWidth)) != code) return;
    const auto at = std::lower_bound(wanted.begin(), wanted.end(), entry, [](const std::string& w, std::string_view e) {
      return model::CompareBytes(model::FileNameKey(w), model::FileNameKey(e)) < 0;
    });
    if (at == wanted.end() || Key(*at) != Key(entry)) removed.emplace_back(entry);
  });
  std::size_t added = 0, kept = 0, elsewhere = 0;
  std::string changes;
  for (const std::string& entry : removed) {
    catalog->Entries.Free(entry);
    changes += "- " + entry + '\n';
  }
  for (const std::string& entry : wanted) {
    const model::Position at = catalog->Entries.FindPosition(entry);
    if (at.Found) {
      const std::string held(*catalog->Entries.At(at.Index));
      const std::string heldCode = model::TrimTrailingSpace(model::SubText(held, model::kMapCodeColumn, model::kMapCodeWidth));
      if (heldCode == code) {
        ++kept;
        continue;
      }
      if (!a.Has("move")) {
        ++elsewhere;
        out += model::SplitEntry(entry).FileName + ": on map " + heldCode + '\n';
        continue;
      }
      catalog->Entries.Free(held);
      changes += "> " + entry + " (from " + heldCode + ")\n";
    } else {
      changes += "+ " + entry + '\n';
    }
    if (catalog->Entries.InsertUnique(entry).Outcome == model::InsertOutcome::Full) {
      console.Error(path, "a catalog holds at most " + std::to_string(model::kMaxCollectionItems) +
                              " entries; nothing was written");
      return kExitError;
    }
    ++added;
  }
  if (verbose) out += changes;
  out += "+" + std::to_string(added) + " added, -" + std::to_string(removed.size()) + " removed, " +
         std::to_string(kept) + " kept, " + std::to_string(elsewhere) + " on other maps, " + std::to_string(skipped) +
         " skipped\n";
  console.Write(out);
  const bool changed = added > 0 || !removed.empty();
  if (dryRun) return changed ? kExitNothing : kExitOk;
  if (!changed) return kExitOk;
  TakeModelMessages();
  if (!model::WriteCatalogFile(path, catalog->Entries, nullptr)) {
    console.Error(path, DescribeSaveFailure(TakeModelMessages()));
    return kExitError;
  }
  return kExitOk;
}

}  // namespace cli
