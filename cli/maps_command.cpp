// qorvel maps: each disk of a catalog at a glance.

#include <map>
#include <string>
#include <vector>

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

constexpr char kHelp[] =
    "Usage: qorvel maps [--format csv|json] [--raw] CATALOG...\n"
    "\n"
    "For each catalog, each map of its map file: the code, the description and\n"
    "how many entries carry it; then the codes that entries carry but the map\n"
    "file does not list, and the listed codes that no entry carries.\n"
    "CSV and JSON (in UTF-8, as export writes them) have one record per code:\n"
    "catalog, map, description, entries, listed (yes or no).\n"
    "\n"
    "  --format csv|json  records instead of the text\n"
    "  --raw              the catalog's bytes, also to a terminal\n"
    "  -h, --help         this text\n"
    "\n"
    "Exit status: 0 shown, 2 usage or file errors.\n";

// One output row. For a code the map file does not list, Description stays empty and Entries is at
// least 1, since an entry is what brought the row in.
struct MapUse {
  std::string Code;
  std::string Description;
  std::size_t Entries = 0;
  bool Listed = false;
};

}  // namespace

int RunMaps(const Args& args, const Console& console) {
  Arguments a;
  const std::vector<Option> options = {{"format", 0, true}, {"raw", 0, false}};
  if (const std::optional<int> done = ReadOptions(args, options, "maps", kHelp, console, a)) return *done;
  const std::optional<std::string> format = a.Value("format");
  if (format && *format != "csv" && *format != "json") return console.Usage("maps", "unknown format '" + *format + "'");
  if (a.Operands().empty()) return console.Usage("maps", "no catalog given");
  const Console records = ForRecords(console, a.Has("raw"), false);

  bool ok = true;
  // One header or one opening bracket serves all the catalogs together; the bracket is closed
  // after the loop.
  std::string out = format && *format == "csv" ? "\"catalog\",\"map\",\"description\",\"entries\",\"listed\"\r\n"
                    : format                   ? "["
                                               : "";
  // Lives outside the loop so that a comma also comes between the last record of one catalog and
  // the first of the next.
  bool firstRecord = true;
  for (const std::string& path : a.Operands()) {
    std::optional<model::CatalogFileContents> catalog = ReadCatalog(console, path);
    // A catalog that cannot be read is passed over and the others are still shown; ok carries the
    // failure to the exit status.
    if (!catalog) {
      ok = false;
      continue;
    }
    const model::MapList maps = ReadMaps(console, path);
    std::vector<MapUse> uses;
    std::map<std::string, std::size_t> at;  // code -> place in uses
    maps.ForEach([&](std::string_view line) {
      // Trimmed here and for the entries below in the same way, or a short code followed by blanks
      // could miss its match.
      const std::string code = model::TrimTrailingSpace(model::SubText(line, 0, model::kMapCodeWidth));
      // Has to come before push_back, as uses.size() is the place the new row is about to take.
      // For a code listed twice emplace keeps the first place, so entries are counted there.
      at.emplace(code, uses.size());
      uses.push_back({code, model::SubText(line, 4, 40), 0, true});
    });
    // Being a std::map it hands the codes out sorted, so the unlisted rows follow in code order
    // while the listed ones keep the order of the map list.
    std::map<std::string, std::size_t> unlisted;
    catalog->Entries.ForEach([&](std::string_view entry) {
      const std::string code =
          model::TrimTrailingSpace(model::SubText(entry, model::kMapCodeColumn, model::kMapCodeWidth));
      if (const auto it = at.find(code); it != at.end())
        ++uses[it->second].Entries;
      else
        ++unlisted[code];
    });
    for (const auto& [code, count] : unlisted) uses.push_back({code, "", count, false});

    if (!format) {
      out += records.Shown(path) + ":\n";
      // Held back until the map rows are out, since a single pass over uses fills all three parts
      // of the text.
      std::string missing, unused;
      for (const MapUse& u : uses) {
        if (!u.Listed) {
          missing += "  " + records.Shown(u.Code.empty() ? "(none)" : u.Code) + ": " + std::to_string(u.Entries) +
                     (u.Entries == 1 ? " entry\n" : " entries\n");
          continue;
        }
        // Padded before Shown, while a character is still one byte, so that the counts line up: 3
        // for the code, a blank, 40 for the description, a blank, the count.
        out += "  " + records.Shown(model::PadRight(u.Code, ' ', 3) + " " + model::PadRight(u.Description, ' ', 40)) +
               " " + std::to_string(u.Entries) + "\n";
        if (u.Entries == 0) unused += " " + records.Shown(u.Code);
      }
      if (!missing.empty()) out += "  not in the map file:\n" + missing;
      if (!unused.empty()) out += "  carried by no entry:" + unused + "\n";
      continue;
    }
    for (const MapUse& u : uses) {
      const std::string fields[] = {platform::Cp1252ToUtf8(path), platform::Cp1252ToUtf8(u.Code),
                                    platform::Cp1252ToUtf8(u.Description)};
      if (*format == "csv") {
        // The count and the yes or no hold nothing to escape, so they are quoted directly.
        out += CsvField(fields[0], false) + "," + CsvField(fields[1], false) + "," + CsvField(fields[2], false) +
               ",\"" + std::to_string(u.Entries) + "\",\"" + (u.Listed ? "yes" : "no") + "\"\r\n";
      } else {
        out += firstRecord ? "\n  {" : ",\n  {";
        out += "\"catalog\": " + JsonString(fields[0]) + ", \"map\": " + JsonString(fields[1]) +
               ", \"description\": " + JsonString(fields[2]) + ", \"entries\": " + std::to_string(u.Entries) +
               ", \"listed\": " + (u.Listed ? "true" : "false") + "}";
      }
      firstRecord = false;
    }
  }
  // Without records this gives [], an empty array; otherwise the bracket goes on a line of its
  // own. The array is closed even when no catalog could be read.
  if (format && *format == "json") out += firstRecord ? "]\n" : "\n]\n";
  console.Write(out);
  return ok ? kExitOk : kExitError;
}

}  // namespace cli
