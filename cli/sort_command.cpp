// qorvel sort: a catalog read and written back, as Open and then Save would.

#include <string>

#include "cli/arguments.h"
#include "cli/catalogs.h"
#include "cli/commands.h"
#include "model/catalog_files.h"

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
  std::string error;
  if (!a.Parse(args, {{"output", 'o', true}, {"help", 'h', false}}, error)) return console.Usage("sort", error);
  if (a.Has("help")) {
    console.Write(kHelp);
    return kExitOk;
  }
  if (a.Operands().size() != 1) return console.Usage("sort", "exactly one catalog expected");
  const std::string& path = a.Operands().front();
  const std::string out = a.Value("output").value_or(path);
  if (!CatalogPathFits(console, out)) return kExitError;
  const std::optional<model::CatalogFileContents> catalog = ReadCatalog(console, path);
  if (!catalog) return kExitError;
  if (catalog->Cut) {
    console.Error(path, "more than " + std::to_string(model::kMaxCollectionItems) +
                            " entries: writing it back would lose lines; nothing was written");
    return kExitError;
  }
  TakeModelMessages();
  if (!model::WriteCatalogFile(out, catalog->Entries, nullptr)) {
    console.Error(out, DescribeSaveFailure(TakeModelMessages()));
    return kExitError;
  }
  return kExitOk;
}

}  // namespace cli
