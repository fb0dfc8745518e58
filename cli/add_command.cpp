// qorvel add: entries for the files of directories, as the Add dialog makes them.

#include <string>
#include <string_view>
#include <vector>

#include "cli/arguments.h"
#include "cli/catalogs.h"
#include "cli/commands.h"
#include "cli/directory_files.h"
#include "cli/terminal_text.h"
#include "model/catalog_entry.h"
#include "model/catalog_files.h"
#include "model/file_name_validator.h"
#include "model/text_ops.h"

namespace cli {
namespace {

constexpr char kHelp[] =
    "Usage: qorvel add [-r] [--dry-run] --map CODE CATALOG DIR...\n"
    "\n"
    "An entry of the map CODE for every regular file in the directories, made as\n"
    "the Add dialog makes it (the name in capitals, NAME.EXT with at most 8 and 3\n"
    "characters). Names that do not fit, and names already in the catalog, are\n"
    "listed on stderr and skipped. The catalog is saved safely; one that does not\n"
    "exist is created. The map file is never written.\n"
    "\n"
    "  --map CODE       the map of the new entries (at most 3 characters; a1 becomes A01)\n"
    "  -r, --recursive  also the files in subdirectories\n"
    "  -n, --dry-run    print the entries that would be added, write nothing\n"
    "  -h, --help       this text\n"
    "\n"
    "Exit status: 0 added, 1 nothing to add, 2 usage or file errors.\n";

}  // namespace

// Checks the arguments, walks the directories, reads the catalog, inserts into the copy in memory,
// and only then prints or saves. SaveCatalog is the last step, so each earlier return leaves the
// catalog file as it was.
int RunAdd(const Args& args, const Console& console) {
  Arguments a;
  const std::vector<Option> options = {{"map", 0, true}, {"recursive", 'r', false}, {"dry-run", 'n', false}};
  // A value here is the finished exit status, so the command ends at once; otherwise the options
  // and operands are in a.
  if (const std::optional<int> done = ReadOptions(args, options, "add", kHelp, console, a)) return *done;
  const std::optional<std::string> code = a.Value("map");
  if (!code) return console.Usage("add", "--map CODE expected");
  if (code->size() > model::kMapCodeWidth) return console.Usage("add", "a map code has at most 3 characters");
  if (a.Operands().size() < 2) return console.Usage("add", "a catalog and at least one directory expected");
  const std::string& path = a.Operands().front();

  std::vector<FoundFile> files;
  const bool ok =
      FilesOfDirectories(console, {a.Operands().begin() + 1, a.Operands().end()}, a.Has("recursive"), files);
  if (!ok) return kExitError;  // the catalog is not touched after a failed walk

  // Has to come before the loop below, which tries to make an entry for every file still in the
  // list.
  DropCatalogItself(files, path);

  // Filled while reading and handed to SaveCatalog at the end, so it must not be changed in
  // between.
  std::optional<platform::FileStamp> read;
  std::optional<model::CatalogFileContents> catalog = ReadCatalogToChange(console, path, &read);
  if (!catalog) return kExitError;

  std::vector<std::string> added;
  for (const FoundFile& f : files) {
    std::string name = f.Name;
    if (!FitsAsTyped(name)) {
      console.Error(f.Path, kNotADosName);
      continue;
    }
    const std::string entry = model::MakeEntry({name, *code});
    // The search also sees entries inserted by earlier passes, so a name found in two directories
    // is added once and reported the second time.
    const model::Position at = catalog->Entries.FindPosition(entry);
    if (at.Found) {
      // The catalog's line may hold any byte: shown escaped.
      console.Error(f.Path, name + " is already in the catalog as \"" +
                                TerminalText(*catalog->Entries.At(at.Index), false) + "\"; skipped");
      continue;
    }
    // Unlike a bad or duplicate name, a full catalog ends the whole command: the entries inserted
    // so far exist only in memory and are dropped with it.
    if (catalog->Entries.InsertUnique(entry).Outcome == model::InsertOutcome::Full) {
      console.Error(path, "a catalog holds at most " + std::to_string(model::kMaxCollectionItems) +
                              " entries; nothing was written");
      return kExitError;
    }
    added.push_back(entry);
  }
  // Tested after the loop, so a dry run reports the same skipped names and the same full catalog
  // as a real one, and stops just short of saving.
  if (a.Has("dry-run")) {
    std::string out;
    for (const std::string& entry : added) out += entry + '\n';
    console.Write(out);
    return added.empty() ? kExitNothing : kExitOk;
  }
  // Returning here also means that a catalog that does not exist yet is not created when no file
  // yields an entry.
  if (added.empty()) {
    console.Error(path, "nothing to add; the catalog is unchanged");
    return kExitNothing;
  }
  return SaveCatalog(console, path, catalog->Entries, read) ? kExitOk : kExitError;
}

}  // namespace cli
