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
    "Usage: qorvel sort CATALOG...\n"
    "       qorvel sort -o OUT CATALOG\n"
    "\n"
    "Reads each catalog and writes it back as opening and saving it in the window\n"
    "would: in file-name order, of lines with the same file name the first,\n"
    "without empty lines or anything after a Ctrl-Z, each line ended by CR LF.\n"
    "The file is replaced safely: a failed write leaves the old one as it was.\n"
    "A catalog with more entries than a catalog may hold is left alone.\n"
    "\n"
    "  -o OUT      write to OUT instead of CATALOG (one catalog only); - is the\n"
    "              standard output\n"
    "  -h, --help  this text\n"
    "\n"
    "Exit status: 0 all written, 2 usage or file errors (the others are still\n"
    "written).\n";

// One catalog sorted and written to out ("-": the standard output).
int SortOne(const Console& console, const std::string& path, const std::string& out) {
  const bool toStdout = out == "-";
  if (!toStdout && !CatalogPathFits(console, out)) return kExitError;
  if (!RefuseDirectory(console, path)) return kExitError;
  FileBytes content;
  platform::FileError error = platform::FileError::None;
  if (!CatalogPathFits(console, path)) return kExitError;
  // Taken before the read, so that a change while it reads shows as one.
  const std::optional<platform::FileStamp> read = platform::Files().StampOf(path);
  switch (content.Load(path, &error)) {
    case LoadOutcome::NotOpened:
      console.Error(path, "cannot open: " + DescribeOpenFailure(path, error));
      return kExitError;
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
  const std::string text = CatalogText(sorted.Entries);
  if (toStdout) {
    console.Write(text);
    return std::fflush(console.Out) == 0 && std::ferror(console.Out) == 0 ? kExitOk : kExitError;
  }
  // Only the file that was read can have changed since the read.
  return WriteCatalogText(console, out, text, out == path ? read : std::nullopt) ? kExitOk : kExitError;
}

}  // namespace

int RunSort(const Args& args, const Console& console) {
  Arguments a;
  if (const std::optional<int> done = ReadOptions(args, {{"output", 'o', true}}, "sort", kHelp, console, a))
    return *done;
  if (a.Operands().empty()) return console.Usage("sort", "a catalog expected");
  const std::optional<std::string> out = a.Value("output");
  if (out && a.Operands().size() != 1) return console.Usage("sort", "-o takes exactly one catalog");
  int status = kExitOk;
  for (const std::string& path : a.Operands())
    if (SortOne(console, path, out.value_or(path)) != kExitOk) status = kExitError;
  return status;
}

}  // namespace cli
