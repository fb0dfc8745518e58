// qorvel sort: a catalog read and written back, as Open and then Save would.

#include <string>

#include "cli/arguments.h"
#include "cli/catalogs.h"
#include "cli/commands.h"
#include "cli/catalog_scan.h"
#include "cli/sorted_lines.h"
#include "model/catalog_files.h"
#include "model/sorted_collection.h"

namespace cli {
namespace {

constexpr char kHelp[] =
    "Usage: qorvel sort [-o OUT] CATALOG\n"
    "\n"
    "Reads the catalog and writes it back as opening and saving it in the window\n"
    "would: in file-name order, of lines with the same file name the first,\n"
    "without empty lines or anything after a Ctrl-Z, each line ended by CR LF.\n"
    "The file is replaced safely: a failed write leaves the old one as it was.\n"
    "A catalog with more entries than a catalog may hold is left alone.\n"
    "\n"
    "  -o OUT      write to OUT instead of CATALOG\n"
    "  -h, --help  this text\n"
    "\n"
    "Exit status: 0 written, 2 usage or file errors.\n";

}  // namespace

int RunSort(const Args& args, const Console& console) {
  Arguments a;
  if (const std::optional<int> done = ReadOptions(args, {{"output", 'o', true}}, "sort", kHelp, console, a))
    return *done;
  if (a.Operands().size() != 1) return console.Usage("sort", "exactly one catalog expected");
  const std::string& path = a.Operands().front();
  const std::string out = a.Value("output").value_or(path);
  if (!CatalogPathFits(console, out)) return kExitError;
  FileBytes content;
  platform::FileError error = platform::FileError::None;
  if (!CatalogPathFits(console, path)) return kExitError;
  switch (content.Load(path, &error)) {
    case LoadOutcome::NotOpened: console.Error(path, "cannot open: " + DescribeFileError(error)); return kExitError;
    case LoadOutcome::ReadFailed: console.Error(path, "read error; nothing was written"); return kExitError;
    case LoadOutcome::TooLarge: console.Error(path, "too large to hold; nothing was written"); return kExitError;
    case LoadOutcome::Loaded: break;
  }
  const SortedLines sorted = SortLines(content.View());
  if (sorted.Cut) {
    console.Error(path, "more than " + std::to_string(model::kMaxCollectionItems) +
                            " entries: writing it back would lose lines; nothing was written");
    return kExitError;
  }
  // Written as Save writes it: through the file service's safe replacement.
  return WriteCatalogText(console, out, CatalogText(sorted.Entries)) ? kExitOk : kExitError;
}

}  // namespace cli
