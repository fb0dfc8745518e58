// qorvel find: which catalogs hold a file, or the entries of a map.

#include <string>
#include <vector>

#include "cli/arguments.h"
#include "cli/catalog_scan.h"
#include "cli/catalogs.h"
#include "cli/commands.h"
#include "cli/dos_pattern.h"
#include "cli/find_matches.h"
#include "model/catalog_entry.h"
#include "model/catalog_store.h"
#include "model/file_name_validator.h"
#include "model/text_ops.h"

namespace cli {
namespace {

constexpr char kHelp[] =
    "Usage: qorvel find [-r0] [--tab] [--raw] NAME [PATH...]\n"
    "       qorvel find [-r0] [--tab] [--raw] --map CODE [PATH...]\n"
    "       qorvel find [-r0] [--tab] [--raw] --glob PATTERN [--map CODE] [PATH...]\n"
    "\n"
    "Every entry whose file name starts with NAME, or every entry of the map\n"
    "CODE, in every catalog given. NAME is taken as the Find dialog takes it:\n"
    "letters become capitals, and the entries are those that Find and Find again\n"
    "step through (\"notes\" finds every NOTES*, \"notes.t\" the first NOTES.T*).\n"
    "CODE is normalised as in the dialogs (a1 is A01). PATTERN has DOS wildcards\n"
    "over the 8.3 name: * for the rest of the name or extension, ? for one\n"
    "character or none (*.DOC, REPORT??.*; without a dot, no extension: *.* is\n"
    "every name); letters become capitals. With --map, the map's entries that fit.\n"
    "A directory stands for the *.QRV files in it (any letter case); no PATH\n"
    "means the current directory.\n"
    "Each match is a line CATALOG:ENTRY DESCRIPTION. To a terminal the texts are\n"
    "shown in its encoding with control bytes as escapes (\\n, \\x1b); to a pipe,\n"
    "or with --raw, they are the catalog's bytes.\n"
    "\n"
    "  --map CODE       entries of the map CODE instead of a file name\n"
    "  --glob PATTERN   entries whose 8.3 name fits the DOS wildcards\n"
    "  -r, --recursive  also the catalogs in subdirectories\n"
    "  --tab            catalog, entry and map description separated by tabs\n"
    "  -0, --null       each match ended by a NUL, and the catalog followed by a\n"
    "                   NUL instead of ':' (no path can hold a NUL)\n"
    "  --raw            the catalog's bytes, also to a terminal\n"
    "  -h, --help       this text\n"
    "\n"
    "Exit status: 0 found, 1 nothing found, 2 usage or file errors.\n";

// One catalog's matches on the output, with the descriptions of its own map file.
void Print(const Console& console, const std::string& path, const std::vector<std::string_view>& entries, bool tab,
           std::string& out) {
  const model::MapList maps = ReadMaps(console, path);
  const std::string shownPath = console.Shown(path);
  for (std::string_view entry : entries) {
    out += shownPath;
    if (tab) {
      out += '\t';
      out += console.Shown(entry);
      out += '\t';
      out += console.Shown(
          model::MapDescription(maps, model::SubText(entry, model::kMapCodeColumn, model::kMapCodeWidth)));
    } else {
      out += console.RecordEnd == '\0' ? '\0' : ':';
      out += console.Shown(model::RowText(entry, &maps));
    }
    out += console.RecordEnd;
  }
  console.Write(out);
  out.clear();
}

}  // namespace

int RunFind(const Args& args, const Console& console) {
  Arguments a;
  const std::vector<Option> options = {{"map", 0, true},     {"tab", 0, false}, {"recursive", 'r', false},
                                       {"null", '0', false}, {"raw", 0, false}, {"glob", 0, true}};
  if (const std::optional<int> done = ReadOptions(args, options, "find", kHelp, console, a)) return *done;
  const Console records = ForRecords(console, a.Has("raw"), a.Has("null"));
  std::vector<std::string> paths = a.Operands();
  const std::optional<std::string> code = a.Value("map");
  NameSearch byName;
  std::string mapCode;
  std::optional<DosPattern> glob;
  if (const std::optional<std::string> pattern = a.Value("glob")) {
    glob = DosPattern::Make(*pattern);
    if (!glob)
      return console.Usage("find", "invalid pattern '" + *pattern + "': need NAME[.EXT] with * and ?, at most 8 and 3");
  }
  if (code) {
    if (code->size() > model::kMapCodeWidth) return console.Usage("find", "a map code has at most 3 characters");
    mapCode = model::NormaliseMapCode(*code);
    if (mapCode.empty()) return console.Usage("find", "empty map code");
  } else if (!glob) {
    if (paths.empty()) return console.Usage("find", "no file name given");
    const std::string name = model::UpperAscii(paths.front());
    paths.erase(paths.begin());
    if (!model::FileNameValidator().CheckWhole(name))
      return console.Usage("find", "invalid file name '" + name + "': need NAME[.EXT], at most 8 and 3 characters");
    byName = MakeNameSearch(name);
  }
  if (paths.empty()) paths.push_back("");  // the current directory, its names shown bare

  bool ok = true;
  const std::vector<std::string> catalogs = CollectCatalogs(console, paths, a.Has("recursive"), ok);
  const bool tab = a.Has("tab");
  bool found = false;
  FileBytes content;
  std::string out;
  std::vector<std::string_view> matches;
  for (const std::string& path : catalogs) {
    if (!CatalogPathFits(console, path)) {
      ok = false;
      continue;
    }
    matches.clear();
    std::optional<model::CatalogFileContents> store;
    bool scanned = false;
    if (!code && !glob) {
      platform::FileError fileError = platform::FileError::None;
      // A catalog holds at most 16380 lines of at most 255 characters; a file
      // much larger than that goes through the store, which reads in bounded memory.
      switch (content.Load(path, &fileError, std::size_t{16} << 20)) {
        case LoadOutcome::NotOpened:
          console.Error(path, "cannot open: " + DescribeOpenFailure(path, fileError));
          ok = false;
          continue;
        case LoadOutcome::ReadFailed:
          console.Error(path, "read error");
          ok = false;
          continue;
        case LoadOutcome::TooLarge: break;
        case LoadOutcome::Loaded: scanned = ScanForName(content.View(), byName, matches); break;
      }
    }
    if (!scanned) {
      store = ReadCatalog(console, path);
      if (!store) {
        ok = false;
        continue;
      }
      if (store->Cut) {
        console.Error(path, "more than " + std::to_string(model::kMaxCollectionItems) +
                                " entries; only the first are searched, as in the window");
        ok = false;
      }
      std::vector<const model::StoredText*> rows;
      model::MapOrderCollection mapOrder;
      if (code) {
        model::RebuildMapOrder(&store->Entries, mapOrder);
        rows = EntriesOfMap(mapOrder, mapCode);
      } else if (glob) {
        store->Entries.ForEach([&](const model::StoredText& entry) { rows.push_back(&entry); });
      } else {
        rows = StepThrough(store->Entries, byName);
      }
      for (const model::StoredText* row : rows)
        if (!glob || glob->Matches(*row)) matches.emplace_back(*row);
    }
    if (matches.empty()) continue;
    found = true;
    Print(records, path, matches, tab, out);
  }
  if (!ok) return kExitError;
  return found ? kExitOk : kExitNothing;
}

}  // namespace cli
