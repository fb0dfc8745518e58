// qorvel dupes: the file names that more than one catalog holds.

#include <algorithm>
#include <array>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <future>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <unordered_set>
#include <vector>

#include "cli/arguments.h"
#include "cli/catalogs.h"
#include "cli/commands.h"
#include "cli/processors.h"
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

// One entry: its file-name field (the first 12 bytes of its line, padded with
// blanks) as numbers that compare as the bytes do, its map code (trimmed,
// padded with blanks, in the three high bytes) and the catalog's place among
// those given. Five 32-bit words: there may be many millions of them.
struct Held {
  std::uint32_t Name[3] = {};  // bytes 0 to 3, 4 to 7, 8 to 11
  std::uint32_t Code = 0;
  std::uint32_t Catalog = 0;

  unsigned char FirstByte() const { return static_cast<unsigned char>(Name[0] >> 24); }
  std::array<char, 3> CodeBytes() const {
    return {static_cast<char>(Code >> 24), static_cast<char>(Code >> 16), static_cast<char>(Code >> 8)};
  }
};

// Ordered by name, with --map by code next, then by the catalog.
struct Grouping {
  bool ByMap = false;
  std::uint64_t Group(const Held& h, int word) const {
    return word == 0 ? std::uint64_t{h.Name[0]} << 32 | h.Name[1]
                     : std::uint64_t{h.Name[2]} << 32 | (ByMap ? h.Code : 0);
  }
  bool Same(const Held& a, const Held& b) const { return Group(a, 0) == Group(b, 0) && Group(a, 1) == Group(b, 1); }
  bool operator()(const Held& a, const Held& b) const {
    if (Group(a, 0) != Group(b, 0)) return Group(a, 0) < Group(b, 0);
    if (Group(a, 1) != Group(b, 1)) return Group(a, 1) < Group(b, 1);
    return a.Catalog < b.Catalog;
  }
};

std::uint32_t BigEndian(const unsigned char* bytes, std::size_t count) {
  std::uint32_t value = 0;
  for (std::size_t i = 0; i < count; ++i) value = value << 8 | bytes[i];
  return value;
}

Held HeldOf(std::string_view entry, std::uint32_t catalog) {
  std::array<unsigned char, 12> field;
  field.fill(' ');
  std::memcpy(field.data(), entry.data(), std::min(entry.size(), field.size()));
  std::array<unsigned char, 3> padded;
  padded.fill(' ');
  const std::string code = model::TrimTrailingSpace(model::SubText(entry, model::kMapCodeColumn, model::kMapCodeWidth));
  std::memcpy(padded.data(), code.data(), code.size());
  Held held;
  for (std::size_t w = 0; w < 3; ++w) held.Name[w] = BigEndian(field.data() + 4 * w, 4);
  held.Code = BigEndian(padded.data(), 3) << 8;
  held.Catalog = catalog;
  return held;
}

// Runs work(thread, i) for every i below count on up to threads threads (the
// calling one among them, thread 0), each taking the next i.
template <typename Work>
void InTurn(std::size_t count, unsigned threads, Work&& work) {
  std::atomic<std::size_t> next{0};
  auto run = [&](unsigned thread) {
    for (std::size_t i; (i = next.fetch_add(1)) < count;) work(thread, i);
  };
  std::vector<std::thread> helpers;
  const std::size_t wanted = std::min<std::size_t>(threads, count);
  for (unsigned t = 1; t < wanted; ++t) {
    try {
      helpers.emplace_back(run, t);
    } catch (const std::system_error&) {
      break;  // fewer threads: this one does the rest
    }
  }
  run(0);
  for (std::thread& helper : helpers) helper.join();
}

// The entries read by one thread, by the first byte of their names (which no
// group spans).
using Parts = std::array<std::vector<Held>, 256>;

// What reading a catalog had to say, held back so that the messages come in
// the catalogs' order whichever thread read them.
struct Said {
  std::string Messages;
  bool Ok = true;
};

Said ReadOne(const Console& console, const std::string& path, std::uint32_t catalog, Parts& parts) {
  Said said;
  char* text = nullptr;
  std::size_t size = 0;
  Console quiet = console;
  quiet.Err = ::open_memstream(&text, &size);
  if (quiet.Err == nullptr) quiet.Err = console.Err;  // no memory for the messages: as they come
  std::optional<model::CatalogFileContents> contents = ReadCatalog(quiet, path);
  if (quiet.Err != console.Err) {
    std::fclose(quiet.Err);
    if (text != nullptr) said.Messages.assign(text, size);
    std::free(text);
  }
  if (!contents) {
    said.Ok = false;
    return said;
  }
  contents->Entries.ForEach([&](std::string_view entry) {
    const Held held = HeldOf(entry, catalog);
    parts[held.FirstByte()].push_back(held);
  });
  return said;
}

// What a catalog's lines of a group show after the path: "CODE DESCRIPTION",
// for each line of its map list, found as MapDescription finds them; read the
// first time a group names the catalog.
class ShownMaps {
 public:
  void AppendShown(std::string& out, const Console& records, const std::string& catalogPath,
                   const std::array<char, 3>& padded) {
    std::call_once(once_, [&] { Load(records, catalogPath); });
    const std::string_view code = TrimmedCode(padded);
    if (const std::optional<std::int16_t> line = index_->LineOf(code)) {
      const auto k = static_cast<std::size_t>(*line);
      out.append(shown_, ends_[k], ends_[k + 1] - ends_[k]);
      return;
    }
    out += records.Shown(std::string(code) + " ");
  }

 private:
  static std::string_view TrimmedCode(const std::array<char, 3>& padded) {
    std::size_t size = padded.size();
    while (size > 0 && padded[size - 1] == ' ') --size;
    return {padded.data(), size};
  }

  void Load(const Console& records, const std::string& catalogPath) {
    const model::MapList maps = ReadMaps(records, catalogPath);
    index_.emplace(maps);
    ends_.reserve(static_cast<std::size_t>(maps.Count()) + 1);
    ends_.push_back(0);
    maps.ForEach([&](std::string_view line) {
      shown_ += records.Shown(std::string(model::MapListKey(line)) + " " + model::MapLineDescription(line));
      ends_.push_back(static_cast<std::uint32_t>(shown_.size()));
    });
    shown_.shrink_to_fit();
  }

  std::once_flag once_;
  std::optional<model::MapCodeIndex> index_;
  std::string shown_;                 // the lines' texts one after the other
  std::vector<std::uint32_t> ends_;  // where each begins, and where the last ends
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
  const Grouping grouping{a.Has("map")};
  const auto threads = static_cast<unsigned>(Processors());

  // Every entry of every catalog, read as the window reads it, the catalogs
  // side by side.
  std::vector<Parts> read(std::min<std::size_t>(threads, std::max<std::size_t>(catalogs.size(), 1)));
  std::vector<Said> said(catalogs.size());
  InTurn(catalogs.size(), threads, [&](unsigned thread, std::size_t i) {
    said[i] = ReadOne(console, catalogs[i], static_cast<std::uint32_t>(i), read[thread]);
  });
  for (const Said& s : said) {
    if (!s.Messages.empty()) std::fwrite(s.Messages.data(), 1, s.Messages.size(), console.Err);
    ok = ok && s.Ok;
  }

  // Then each part gathered, sorted and written out on its own, the parts
  // in order as they are done.
  std::vector<ShownMaps> maps(catalogs.size());
  std::vector<std::string> shownPaths(catalogs.size());
  for (std::size_t i = 0; i < catalogs.size(); ++i) shownPaths[i] = records.Shown(catalogs[i] + ": ");
  std::vector<std::promise<std::string>> parts(256);
  std::vector<std::future<std::string>> done;
  for (std::promise<std::string>& part : parts) done.push_back(part.get_future());
  std::thread writer([&] {
    InTurn(256, threads, [&](unsigned, std::size_t b) {
      std::vector<Held> held;
      std::size_t count = 0;
      for (const Parts& parts : read) count += parts[b].size();
      held.reserve(count);
      for (Parts& parts : read) {
        held.insert(held.end(), parts[b].begin(), parts[b].end());
        std::vector<Held>().swap(parts[b]);
      }
      const auto begin = held.begin();
      const auto end = held.end();
      std::sort(begin, end, grouping);
      std::string out;
      for (auto start = begin, next = begin; start != end; start = next) {
        next = start + 1;
        while (next != end && grouping.Same(*next, *start)) ++next;
        if (next - start < 2) continue;
        std::array<unsigned char, 12> field;
        for (std::size_t k = 0; k < 12; ++k) field[k] = static_cast<unsigned char>(start->Name[k / 4] >> (24 - 8 * (k % 4)));
        out += records.Shown(
            model::SplitEntry(std::string(reinterpret_cast<const char*>(field.data()), field.size())).FileName);
        out += records.RecordEnd;
        for (auto k = start; k != next; ++k) {
          out += "  ";
          out += shownPaths[k->Catalog];
          maps[k->Catalog].AppendShown(out, records, catalogs[k->Catalog], k->CodeBytes());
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
