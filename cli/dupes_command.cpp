// qorvel dupes: the file names that more than one catalog holds.

#include <algorithm>
#include <array>
#include <cstring>
#include <string>
#include <vector>

#include "cli/arguments.h"
#include "cli/catalogs.h"
#include "cli/commands.h"
#include "model/catalog_entry.h"
#include "model/catalog_store.h"
#include "model/sort_keys.h"
#include "model/text_ops.h"

namespace cli {
namespace {

constexpr char kHelp[] =
    "Usage: qorvel dupes [-r0] [--map] [--raw] [PATH...]\n"
    "\n"
    "The file names held by more than one of the catalogs (one catalog holds a\n"
    "name once): is the backup complete, what can go. One group per name, in\n"
    "file-name order: the name, then each catalog that holds it with the entry's\n"
    "map code and the map's description from that catalog's map file.\n"
    "A directory stands for the *.QRV files in it (any letter case); no PATH\n"
    "means the current directory.\n"
    "\n"
    "  --map            group by name and map code: the same file on maps of the\n"
    "                   same code in different catalogs\n"
    "  -r, --recursive  also the catalogs in subdirectories\n"
    "  -0, --null       each line ended by a NUL\n"
    "  --raw            the catalog's bytes, also to a terminal\n"
    "  -h, --help       this text\n"
    "\n"
    "Exit status: 0 some found, 1 none, 2 usage or file errors.\n";

// One entry, by the first 15 bytes of its line (file-name field, blank, map
// code), padded with blanks: compared as a whole.
struct Held {
  std::array<char, 16> Key{};
  std::uint32_t Catalog = 0;
};

std::array<char, 16> KeyOf(std::string_view entry) {
  std::array<char, 16> key;
  key.fill(' ');
  std::memcpy(key.data(), entry.data(), std::min(entry.size(), std::size_t{12}));
  const std::string code = model::TrimTrailingSpace(model::SubText(entry, model::kMapCodeColumn, model::kMapCodeWidth));
  std::memcpy(key.data() + 13, code.data(), code.size());
  return key;
}

}  // namespace

int RunDupes(const Args& args, const Console& console) {
  Arguments a;
  const std::vector<Option> options = {
      {"map", 0, false}, {"recursive", 'r', false}, {"null", '0', false}, {"raw", 0, false}};
  if (const std::optional<int> done = ReadOptions(args, options, "dupes", kHelp, console, a)) return *done;
  const Console records = ForRecords(console, a.Has("raw"), a.Has("null"));
  std::vector<std::string> paths = a.Operands();
  if (paths.empty()) paths.push_back("");
  bool ok = true;
  std::vector<std::string> catalogs = CollectCatalogs(console, paths, a.Has("recursive"), ok);
  // A catalog named twice is no second catalog.
  std::vector<std::string> seen;
  catalogs.erase(std::remove_if(catalogs.begin(), catalogs.end(),
                                [&](const std::string& c) {
                                  if (std::find(seen.begin(), seen.end(), c) != seen.end()) return true;
                                  seen.push_back(c);
                                  return false;
                                }),
                 catalogs.end());
  const bool byMap = a.Has("map");

  // Every entry of every catalog, read as the window reads it; then sorted
  // by name (and code), the catalogs in the order given within a name.
  std::vector<Held> held;
  for (std::uint32_t i = 0; i < catalogs.size(); ++i) {
    std::optional<model::CatalogFileContents> catalog = ReadCatalog(console, catalogs[i]);
    if (!catalog) {
      ok = false;
      continue;
    }
    catalog->Entries.ForEach([&](std::string_view entry) { held.push_back({KeyOf(entry), i}); });
  }
  const std::size_t compared = byMap ? 16 : 12;
  // The catalog's place breaks ties, so no sort keeps a second copy.
  std::sort(held.begin(), held.end(), [&](const Held& x, const Held& y) {
    const int c = std::memcmp(x.Key.data(), y.Key.data(), compared);
    return c != 0 ? c < 0 : x.Catalog < y.Catalog;
  });

  // The map lists only of the catalogs that have a group.
  std::vector<std::optional<model::MapList>> maps(catalogs.size());
  auto description = [&](std::uint32_t catalog, std::string_view code) {
    if (!maps[catalog]) maps[catalog] = ReadMaps(console, catalogs[catalog]);
    return model::MapDescription(*maps[catalog], code);
  };
  std::string out;
  bool found = false;
  for (std::size_t start = 0, end; start < held.size(); start = end) {
    end = start + 1;
    while (end < held.size() && std::memcmp(held[end].Key.data(), held[start].Key.data(), compared) == 0) ++end;
    if (end - start < 2) continue;
    found = true;
    const std::string_view field(held[start].Key.data(), 12);
    out += records.Shown(model::SplitEntry(std::string(field)).FileName);
    out += records.RecordEnd;
    for (std::size_t k = start; k < end; ++k) {
      const std::string code = model::TrimTrailingSpace(std::string_view(held[k].Key.data() + 13, 3));
      out += "  ";
      out += records.Shown(catalogs[held[k].Catalog] + ": " + code + " " + description(held[k].Catalog, code));
      out += records.RecordEnd;
    }
    if (out.size() > (1 << 16)) {
      console.Write(out);
      out.clear();
    }
  }
  console.Write(out);
  if (!ok) return kExitError;
  return found ? kExitOk : kExitNothing;
}

}  // namespace cli
