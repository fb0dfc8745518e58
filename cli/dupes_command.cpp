// qorvel dupes: the file names that more than one catalog holds.

#include <sched.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <future>
#include <string>
#include <thread>
#include <unordered_set>
#include <vector>

#include "cli/arguments.h"
#include "cli/catalogs.h"
#include "cli/commands.h"
#include "model/catalog_entry.h"
#include "model/catalog_store.h"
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

std::uint64_t BigEndian(const unsigned char* bytes, std::size_t count) {
  std::uint64_t value = 0;
  for (std::size_t i = 0; i < count; ++i) value = value << 8 | bytes[i];
  return value;
}

// One entry: its file-name field (the first 12 bytes of its line, padded with
// blanks) as two numbers that compare as the bytes do, and its map code
// (trimmed, padded with blanks). Ordered by name, with --map by code next,
// then by the catalog's place among those given.
struct Held {
  std::uint64_t Name = 0;  // bytes 0 to 7
  std::uint64_t Rest = 0;  // bytes 8 to 11, then (grouping by map) the code
  std::uint32_t Catalog = 0;
  std::array<char, 3> Code{};

  friend bool operator<(const Held& a, const Held& b) {
    if (a.Name != b.Name) return a.Name < b.Name;
    if (a.Rest != b.Rest) return a.Rest < b.Rest;
    return a.Catalog < b.Catalog;
  }
  bool SameGroup(const Held& other) const { return Name == other.Name && Rest == other.Rest; }
  unsigned char FirstByte() const { return static_cast<unsigned char>(Name >> 56); }
};

Held HeldOf(std::string_view entry, std::uint32_t catalog, bool byMap) {
  std::array<unsigned char, 12> field;
  field.fill(' ');
  std::memcpy(field.data(), entry.data(), std::min(entry.size(), field.size()));
  Held held;
  held.Catalog = catalog;
  held.Code.fill(' ');
  const std::string code = model::TrimTrailingSpace(model::SubText(entry, model::kMapCodeColumn, model::kMapCodeWidth));
  std::memcpy(held.Code.data(), code.data(), code.size());
  held.Name = BigEndian(field.data(), 8);
  held.Rest = BigEndian(field.data() + 8, 4) << 32;
  if (byMap) held.Rest |= BigEndian(reinterpret_cast<const unsigned char*>(held.Code.data()), 3) << 8;
  return held;
}

// The processors this process may run on.
unsigned Processors() {
  cpu_set_t set;
  if (sched_getaffinity(0, sizeof set, &set) == 0) return static_cast<unsigned>(std::max(1, CPU_COUNT(&set)));
  return std::max(1u, std::thread::hardware_concurrency());
}

// Runs work(i) for every i below count on up to threads threads (the
// calling one among them), each taking the next i.
template <typename Work>
void InTurn(std::size_t count, unsigned threads, Work&& work) {
  std::atomic<std::size_t> next{0};
  auto run = [&] {
    for (std::size_t i; (i = next.fetch_add(1)) < count;) work(i);
  };
  std::vector<std::thread> helpers;
  const std::size_t wanted = std::min<std::size_t>(threads, count);
  for (std::size_t t = 1; t < wanted; ++t) {
    try {
      helpers.emplace_back(run);
    } catch (const std::system_error&) {
      break;  // fewer threads: this one does the rest
    }
  }
  run();
  for (std::thread& helper : helpers) helper.join();
}

// One catalog as read: its entries, and what the read had to say, held back
// so that the messages come in the catalogs' order whichever thread read them.
struct Read {
  std::vector<Held> Entries;
  std::array<std::uint32_t, 256> ByFirstByte{};  // how many entries' names begin with each byte
  std::string Messages;
  bool Ok = true;
};

Read ReadOne(const Console& console, const std::string& path, std::uint32_t catalog, bool byMap) {
  Read read;
  char* text = nullptr;
  std::size_t size = 0;
  Console quiet = console;
  quiet.Err = ::open_memstream(&text, &size);
  if (quiet.Err == nullptr) quiet.Err = console.Err;  // no memory for the messages: as they come
  std::optional<model::CatalogFileContents> contents = ReadCatalog(quiet, path);
  if (quiet.Err != console.Err) {
    std::fclose(quiet.Err);
    if (text != nullptr) read.Messages.assign(text, size);
    std::free(text);
  }
  if (!contents) {
    read.Ok = false;
    return read;
  }
  read.Entries.reserve(static_cast<std::size_t>(contents->Entries.Count()));
  contents->Entries.ForEach([&](std::string_view entry) {
    read.Entries.push_back(HeldOf(entry, catalog, byMap));
    ++read.ByFirstByte[read.Entries.back().FirstByte()];
  });
  return read;
}

// What a catalog's lines of a group show after the path: "CODE DESCRIPTION",
// for each code of its map list, as MapDescription finds them; read the first
// time a group names the catalog.
class ShownMaps {
 public:
  std::string Shown(const Console& records, const std::string& catalogPath, const std::array<char, 3>& padded) {
    std::call_once(once_, [&] { Load(records, catalogPath); });
    const std::string_view code = TrimmedCode(padded);
    const std::uint32_t key = Key(code);
    const auto at = std::lower_bound(keys_.begin(), keys_.end(), key);
    if (at != keys_.end() && *at == key) return shown_[static_cast<std::size_t>(at - keys_.begin())];
    return records.Shown(std::string(code) + " ");
  }

 private:
  static std::string_view TrimmedCode(const std::array<char, 3>& padded) {
    std::size_t size = padded.size();
    while (size > 0 && padded[size - 1] == ' ') --size;
    return {padded.data(), size};
  }
  // A code of up to 3 bytes and its length, as one number.
  static std::uint32_t Key(std::string_view code) {
    std::uint32_t key = 0;
    for (char c : code) key = key << 8 | static_cast<unsigned char>(c);
    return key << 8 * (3 - code.size()) << 8 | static_cast<std::uint32_t>(code.size());
  }

  void Load(const Console& records, const std::string& catalogPath) {
    const model::MapList maps = ReadMaps(records, catalogPath);
    std::vector<std::pair<std::uint32_t, std::string>> table;
    maps.ForEach([&](std::string_view line) {
      const std::string_view code = line.substr(0, std::min(line.size(), model::kMapCodeWidth));
      table.emplace_back(Key(code), std::string());
    });
    // The first line of a code is the one MapDescription takes.
    std::stable_sort(table.begin(), table.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    table.erase(std::unique(table.begin(), table.end(), [](const auto& a, const auto& b) { return a.first == b.first; }),
                table.end());
    keys_.reserve(table.size());
    shown_.reserve(table.size());
    for (const auto& [key, unused] : table) {
      const std::size_t length = key & 0xff;
      std::string code;
      for (std::size_t i = 0; i < length; ++i) code += static_cast<char>(key >> (8 * (3 - i)));
      keys_.push_back(key);
      shown_.push_back(records.Shown(code + " " + model::MapDescription(maps, code)));
    }
  }

  std::once_flag once_;
  std::vector<std::uint32_t> keys_;
  std::vector<std::string> shown_;
};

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
  std::unordered_set<std::string> seen;
  catalogs.erase(std::remove_if(catalogs.begin(), catalogs.end(),
                                [&](const std::string& c) { return !seen.insert(c).second; }),
                 catalogs.end());
  const bool byMap = a.Has("map");
  const unsigned threads = Processors();

  // Every entry of every catalog, read as the window reads it, the catalogs
  // side by side.
  std::vector<Read> reads(catalogs.size());
  InTurn(catalogs.size(), threads, [&](std::size_t i) {
    reads[i] = ReadOne(console, catalogs[i], static_cast<std::uint32_t>(i), byMap);
  });
  for (const Read& read : reads) {
    if (!read.Messages.empty()) std::fwrite(read.Messages.data(), 1, read.Messages.size(), console.Err);
    ok = ok && read.Ok;
  }

  // Gathered by the first byte of the name, which no group spans, each
  // catalog's entries into its own place within each part...
  std::array<std::size_t, 257> partStart{};
  for (const Read& read : reads)
    for (std::size_t b = 0; b < 256; ++b) partStart[b + 1] += read.ByFirstByte[b];
  for (std::size_t b = 0; b < 256; ++b) partStart[b + 1] += partStart[b];
  std::vector<std::array<std::size_t, 256>> at(reads.size());
  std::array<std::size_t, 256> filled{};
  for (std::size_t i = 0; i < reads.size(); ++i)
    for (std::size_t b = 0; b < 256; ++b) {
      at[i][b] = partStart[b] + filled[b];
      filled[b] += reads[i].ByFirstByte[b];
    }
  std::vector<Held> held(partStart[256]);
  InTurn(reads.size(), threads, [&](std::size_t i) {
    for (const Held& h : reads[i].Entries) held[at[i][h.FirstByte()]++] = h;
    std::vector<Held>().swap(reads[i].Entries);
  });

  // ...then each part sorted and written out on its own, the parts in order
  // as they are done.
  std::vector<ShownMaps> maps(catalogs.size());
  std::vector<std::string> shownPaths(catalogs.size());
  for (std::size_t i = 0; i < catalogs.size(); ++i) shownPaths[i] = records.Shown(catalogs[i] + ": ");
  std::vector<std::promise<std::string>> parts(256);
  std::vector<std::future<std::string>> done;
  for (std::promise<std::string>& part : parts) done.push_back(part.get_future());
  std::thread writer([&] {
    InTurn(256, threads, [&](std::size_t b) {
      const auto begin = held.begin() + static_cast<std::ptrdiff_t>(partStart[b]);
      const auto end = held.begin() + static_cast<std::ptrdiff_t>(partStart[b + 1]);
      std::sort(begin, end);
      std::string out;
      for (auto start = begin, next = begin; start != end; start = next) {
        next = start + 1;
        while (next != end && next->SameGroup(*start)) ++next;
        if (next - start < 2) continue;
        std::array<unsigned char, 12> field;
        for (std::size_t k = 0; k < 8; ++k) field[k] = static_cast<unsigned char>(start->Name >> (56 - 8 * k));
        for (std::size_t k = 0; k < 4; ++k) field[8 + k] = static_cast<unsigned char>(start->Rest >> (56 - 8 * k));
        out += records.Shown(
            model::SplitEntry(std::string(reinterpret_cast<const char*>(field.data()), field.size())).FileName);
        out += records.RecordEnd;
        for (auto k = start; k != next; ++k) {
          out += "  ";
          out += shownPaths[k->Catalog];
          out += maps[k->Catalog].Shown(records, catalogs[k->Catalog], k->Code);
          out += records.RecordEnd;
        }
      }
      parts[b].set_value(std::move(out));
    });
  });
  bool found = false;
  for (std::future<std::string>& part : done) {
    const std::string out = part.get();
    found = found || !out.empty();
    console.Write(out);
  }
  writer.join();
  if (!ok) return kExitError;
  return found ? kExitOk : kExitNothing;
}

}  // namespace cli
