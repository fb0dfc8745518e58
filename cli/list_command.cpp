// qorvel list and qorvel export: the rows of one catalog.

#include <string>

#include "cli/arguments.h"
#include "cli/catalogs.h"
#include "cli/commands.h"
#include "cli/export_records.h"
#include "model/catalog_entry.h"
#include "model/catalog_store.h"
#include "model/text_ops.h"
#include "platform/code_page.h"

namespace cli {
namespace {

constexpr char kListHelp[] =
    "Usage: qorvel list [--map-order] [-0] [--raw] CATALOG\n"
    "\n"
    "The rows of the catalog as its window shows them: each entry, a blank and\n"
    "the description of its map from the catalog's map file. To a terminal the\n"
    "texts are shown in its encoding with control bytes as escapes (\\n, \\x1b);\n"
    "to a pipe, or with --raw, as the catalog holds them (Windows code page).\n"
    "\n"
    "  --map-order  in map order (map code, then file name) instead of file-name order\n"
    "  -0, --null   each row ended by a NUL instead of a line end\n"
    "  --raw        the catalog's bytes, also to a terminal\n"
    "  -h, --help   this text\n"
    "\n"
    "Exit status: 0 listed, 2 usage or file errors.\n";

constexpr char kExportHelp[] =
    "Usage: qorvel export --format csv|json [--raw-csv] CATALOG\n"
    "\n"
    "One record per entry, in file-name order: file name, extension, map code,\n"
    "map description, converted from the Windows code page to UTF-8. CSV as in\n"
    "RFC 4180 (a header line, every field quoted, CR LF line ends); JSON as an\n"
    "array of objects. A CSV field that a spreadsheet would take for a formula\n"
    "(one starting with =, +, -, @, a tab or a CR) is written with a ' in front,\n"
    "so that opening the file runs nothing.\n"
    "\n"
    "  --format csv|json  the output format\n"
    "  --raw-csv          no ' in front of such fields\n"
    "  -h, --help         this text\n"
    "\n"
    "Exit status: 0 exported, 2 usage or file errors.\n";

// Kept together because a row needs both: the entry comes from Catalog and its description from
// Maps.
struct Loaded {
  model::CatalogFileContents Catalog;
  model::MapList Maps;
};

// The one catalog operand, read; kExitOk when it worked.
int LoadOne(const Arguments& a, const char* command, const Console& console, std::optional<Loaded>& loaded) {
  if (a.Operands().size() != 1) return console.Usage(command, "exactly one catalog expected");
  const std::string& path = a.Operands().front();
  std::optional<model::CatalogFileContents> catalog = ReadCatalog(console, path);
  if (!catalog) return kExitError;
  // Not a failure here: the entries that were read are still shown, so the status stays kExitOk.
  // The callers look at Cut again after the output and return kExitError then.
  if (catalog->Cut)
    console.Error(path, "more than " + std::to_string(model::kMaxCollectionItems) +
                            " entries; only the first are shown, as in the window");
  // catalog is moved from here, so whatever is asked of it has to come before.
  loaded = Loaded{std::move(*catalog), ReadMaps(console, path)};
  return kExitOk;
}

}  // namespace

// Rows are gathered in out and written in one call near the end, so a load that fails has put no
// rows on the output.
int RunList(const Args& args, const Console& console) {
  Arguments a;
  const std::vector<Option> options = {{"map-order", 0, false}, {"null", '0', false}, {"raw", 0, false}};
  if (const std::optional<int> done = ReadOptions(args, options, "list", kListHelp, console, a)) return *done;
  // records shapes the text and the row end; messages and the final write still go through
  // console.
  const Console records = ForRecords(console, a.Has("raw"), a.Has("null"));
  std::optional<Loaded> loaded;
  if (const int status = LoadOne(a, "list", console, loaded); status != kExitOk) return status;
  std::string out;
  // Follows loaded by reference, so it may run only after LoadOne has returned kExitOk. Both
  // orders use it, so the rows differ just in their sequence.
  auto row = [&](std::string_view entry) {
    out += records.Shown(model::RowText(entry, &loaded->Maps));
    out += records.RecordEnd;
  };
  if (a.Has("map-order")) {
    model::MapOrderCollection mapOrder;
    // Built from the entries already read, so a catalog that was cut is listed from the same
    // entries in either order.
    model::RebuildMapOrder(&loaded->Catalog.Entries, mapOrder);
    mapOrder.ForEach(row);
  } else {
    loaded->Catalog.Entries.ForEach(row);
  }
  console.Write(out);
  // A cut catalog ends with status 2 although its rows were printed, so a script can tell a
  // partial list from a whole one.
  return loaded->Catalog.Cut ? kExitError : kExitOk;
}

// The format is settled before the catalog is read, so a wrong --format gives a usage message
// without the catalog being opened.
int RunExport(const Args& args, const Console& console) {
  Arguments a;
  const std::vector<Option> options = {{"format", 0, true}, {"raw-csv", 0, false}};
  if (const std::optional<int> done = ReadOptions(args, options, "export", kExportHelp, console, a)) return *done;
  const std::optional<std::string> format = a.Value("format");
  if (!format) return console.Usage("export", "--format csv or --format json expected");
  if (*format != "csv" && *format != "json") return console.Usage("export", "unknown format '" + *format + "'");
  std::optional<Loaded> loaded;
  if (const int status = LoadOne(a, "export", console, loaded); status != kExitOk) return status;

  // The test above leaves csv and json, so false for the csv flag can only mean JSON. A third
  // format would need more than this flag.
  console.Write(ExportText(loaded->Catalog.Entries, loaded->Maps, *format == "csv", a.Has("raw-csv")));
  return loaded->Catalog.Cut ? kExitError : kExitOk;
}

}  // namespace cli
