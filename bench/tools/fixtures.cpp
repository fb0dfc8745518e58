// Writes the inputs of bench/run into a directory, from a fixed seed:
//   FULLnn.QRV / FULLnn.MAP   catalogs of 16380 distinct entries in random order, with map lists
//   SAVEDnn.QRV / SAVEDnn.MAP the first four of them as the program saves them (file-name order)
//   SMALL.QRV / SMALL.MAP     a catalog of 10 entries
//   SORT.QRV                  18018 lines holding 16380 keys, in random order
//   Wnnn.QRV                  400 catalogs of 10 entries, for the window counts
//   set-<name>/QORVELW.SET    settings files with the windows each figure restores
//   BYTES.QRV / BYTES10.QRV   16380 and 10 entries that hold every byte a line can hold
//   INK.QRV / INK10.QRV       16380 and 10 entries whose names hold _, j and g
// and, with --find DIR, 1000 catalogs of 16380 entries with their map lists, for the
// search figure.
//
// The settings files are written field by field through the program's own
// object stream, in the layout the program itself writes.
//
//   bench_fixtures OUTDIR [--find DIR]

#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "model/catalog_entry.h"
#include "model/sort_keys.h"
#include "stream/object_stream.h"
#include "stream/stream_registry.h"

namespace {

constexpr int kFull = 16380;
constexpr int kFullCatalogs = 40;

std::string Letters(std::mt19937& random, int count, bool digits) {
  static const std::string pool = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789_";
  std::string out;
  for (int i = 0; i < count; ++i) out += pool[random() % (digits ? pool.size() : 26)];
  return out;
}

std::string MapCode(std::mt19937& random) {
  char code[4];
  std::snprintf(code, sizeof code, "%c%02d", static_cast<char>('A' + random() % 26), static_cast<int>(random() % 100));
  return code;
}

// Distinct entries in random order; the first one names README.TXT so a search finds it.
std::vector<std::string> Entries(std::mt19937& random, int count, bool withReadme) {
  std::set<std::string> keys;
  std::vector<std::string> lines;
  if (withReadme) {
    const std::string e = model::MakeEntry({"README.TXT", MapCode(random)});
    keys.insert(e.substr(0, 12));
    lines.push_back(e);
  }
  while (static_cast<int>(lines.size()) < count) {
    const std::string name =
        Letters(random, 1 + static_cast<int>(random() % 8), true) + "." + Letters(random, 3, false);
    const std::string entry = model::MakeEntry({name, MapCode(random)});
    if (keys.insert(entry.substr(0, 12)).second) lines.push_back(entry);
  }
  std::shuffle(lines.begin(), lines.end(), random);
  return lines;
}

bool WriteLines(const std::string& path, const std::vector<std::string>& lines) {
  std::ofstream out(path, std::ios::binary);
  for (const std::string& line : lines) out << line << "\r\n";
  return static_cast<bool>(out);
}

std::vector<std::string> MapLines() {
  std::vector<std::string> lines;
  for (char letter = 'A'; letter <= 'Z'; ++letter)
    for (int n = 0; n < 100; ++n) {
      char line[64];
      std::snprintf(line, sizeof line, "%c%02d shelf %d of cabinet %c, second floor", letter, n, n, letter);
      lines.emplace_back(line);
    }
  return lines;
}

// Lines of every byte value but the two that end a line or the file (CR and
// Ctrl-Z): a distinct key of 12 random bytes, then 36 bytes that go on
// through all values from line to line, so any 8 lines next to each other
// hold every one. No line starts with an LF, which would join the line end
// before it.
std::vector<std::string> ByteLines(std::mt19937& random, int count) {
  std::string values;
  for (int b = 0; b < 256; ++b)
    if (b != '\r' && b != 0x1A) values += static_cast<char>(b);
  std::set<std::string> keys;
  std::vector<std::string> lines;
  std::size_t next = 0;
  while (static_cast<int>(lines.size()) < count) {
    std::string key;
    for (int i = 0; i < 12; ++i) key += values[random() % values.size()];
    if (key[0] == '\n' || !keys.insert(key).second) continue;
    std::string line = key;
    for (int i = 0; i < 36; ++i) line += values[next++ % values.size()];
    lines.push_back(line);
  }
  return lines;
}

// Entries in the catalog's layout whose names hold _, j and g among capitals
// and digits: in some fixed-pitch fonts these draw ink outside their cells.
std::vector<std::string> InkLines(std::mt19937& random, int count) {
  std::set<std::string> keys;
  std::vector<std::string> lines;
  while (static_cast<int>(lines.size()) < count) {
    std::string name = Letters(random, 2 + static_cast<int>(random() % 4), true);
    for (char c : {'_', 'j', 'g'}) name.insert(random() % (name.size() + 1), 1, c);
    std::string extension = Letters(random, 2, false);
    extension.insert(random() % 3, 1, "_jg"[random() % 3]);
    std::string key = name;
    key.resize(9, ' ');
    key += extension;
    if (keys.insert(key).second) lines.push_back(key + " " + MapCode(random));
  }
  return lines;
}

struct WindowRecord {
  std::string file;
  int x, y, width, height;
  bool maximized;
};

// The settings file as the program writes it: signature, count, one catalog
// window record each (framework window, font, list view, collection, file name).
bool WriteSettings(const std::string& directory, const std::vector<WindowRecord>& windows) {
  ::mkdir(directory.c_str(), 0755);
  stream::StreamRegistry none;
  stream::ObjectStream out(none);
  out.WriteString(std::string("QORVELW v1.6 settings") + '\x1A');
  out.WriteInt16(static_cast<std::int16_t>(windows.size()));
  std::uint16_t order = 1;
  for (const WindowRecord& w : windows) {
    out.WriteUint16(10055);
    out.WriteInt16(0);
    out.WriteUint8(0x0C);
    out.WriteUint16(order++);
    out.WriteInt16(0);
    out.WriteString(w.file);
    out.WriteUint32(w.maximized ? 0x05300000u : 0x04300000u);
    out.WriteUint32(0);
    out.WriteInt16(static_cast<std::int16_t>(w.x));
    out.WriteInt16(static_cast<std::int16_t>(w.y));
    out.WriteInt16(static_cast<std::int16_t>(w.width));
    out.WriteInt16(static_cast<std::int16_t>(w.height));
    out.WriteUint32(0);
    out.WriteUint16(0);
    out.WriteUint16(0);  // no scroller
    out.WriteUint16(1050);
    out.WriteInt16(15);
    for (int i = 0; i < 4; ++i) out.WriteInt16(0);
    for (int i = 0; i < 7; ++i) out.WriteUint8(0);
    out.WriteUint8(1);  // FIXED_PITCH
    char face[32] = "Courier";
    out.WriteBytes(face, sizeof face);
    out.WriteInt16(9);
    out.WriteInt16(17);
    out.WriteUint8(0);
    out.WriteInt16(0);
    out.WriteInt16(0);
    out.WriteInt16(-1);
    out.WriteInt16(0);
    out.WriteUint16(0);  // no collection
    out.WriteUint8(0);
    char name[80] = {};
    std::memcpy(name, w.file.data(), std::min<std::size_t>(w.file.size(), 79));
    out.WriteBytes(name, sizeof name);
  }
  std::ofstream file(directory + "/QORVELW.SET", std::ios::binary);
  file << out.WrittenBytes();
  return out.Status() == stream::kStreamOk && static_cast<bool>(file);
}

std::string FullPath(const std::string& dir, int n) {
  char name[32];
  std::snprintf(name, sizeof name, "/FULL%02d.QRV", n);
  return dir + name;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: bench_fixtures OUTDIR [--find DIR]\n");
    return 2;
  }
  const std::string dir = argv[1];
  if (FullPath(dir, 1).size() > 79) {
    std::fprintf(stderr, "bench_fixtures: %s is too long a directory for catalog paths (79 characters)\n", dir.c_str());
    return 2;
  }
  ::mkdir(dir.c_str(), 0755);
  std::mt19937 random(2024);
  const std::vector<std::string> maps = MapLines();
  for (int n = 1; n <= kFullCatalogs; ++n) {
    const std::string path = FullPath(dir, n);
    if (!WriteLines(path, Entries(random, kFull, false)) || !WriteLines(path.substr(0, path.size() - 4) + ".MAP", maps))
      return 1;
  }
  {
    std::vector<std::string> small = Entries(random, 10, false);
    if (!WriteLines(dir + "/SMALL.QRV", small) || !WriteLines(dir + "/SMALL.MAP", maps)) return 1;
  }
  {
    // 16380 keys, 1638 of them twice with another map code.
    std::vector<std::string> lines = Entries(random, kFull, false);
    for (int i = 0; i < 1638; ++i) lines.push_back(lines[static_cast<std::size_t>(i) * 10].substr(0, 13) + "Z99");
    std::shuffle(lines.begin(), lines.end(), random);
    if (!WriteLines(dir + "/SORT.QRV", lines)) return 1;
  }

  // The screen of the benchmark is 1280 x 1024; the program's main window
  // takes 3/4 of it, so its MDI area is about 960 x 740.
  std::vector<WindowRecord> four;
  for (int n = 1; n <= 4; ++n) four.push_back({FullPath(dir, n), n * 20, n * 20, 900, 700, true});
  std::vector<WindowRecord> many10, many40, cascade9;
  for (int n = 1; n <= 40; ++n) {
    WindowRecord w{FullPath(dir, n), (n % 10) * 24, (n % 10) * 24, 900, 700, true};
    many40.push_back(w);
    if (n <= 10) many10.push_back(w);
  }
  // Windows that all show, each of the same size, for the memory per window.
  for (int n = 1; n <= 9; ++n) cascade9.push_back({FullPath(dir, n), n * 24, n * 16, 700, 560, false});
  std::vector<WindowRecord> cascade1(cascade9.begin(), cascade9.begin() + 1);
  // Two windows side by side: the long list and the short one, the same size.
  std::vector<WindowRecord> keys{{FullPath(dir, 1), 0, 0, 476, 700, false},
                                 {dir + "/SMALL.QRV", 480, 0, 476, 700, false}};
  // The same two windows on bytes of every value and on names whose ink leaves
  // the cell, each against 10 entries of its own kind.
  {
    std::mt19937 r(19);
    for (const char* name : {"BYTES", "INK"}) {
      const bool bytes = name[0] == 'B';
      const std::string big = dir + "/" + name + ".QRV";
      const std::string small = dir + "/" + name + "10.QRV";
      if (!WriteLines(big, bytes ? ByteLines(r, kFull) : InkLines(r, kFull)) ||
          !WriteLines(small, bytes ? ByteLines(r, 10) : InkLines(r, 10)) ||
          !WriteLines(big.substr(0, big.size() - 4) + ".MAP", maps) ||
          !WriteLines(small.substr(0, small.size() - 4) + ".MAP", maps))
        return 1;
      std::string set = bytes ? "/set-keys-bytes" : "/set-keys-ink";
      if (!WriteSettings(dir + set, {{big, 0, 0, 476, 700, false}, {small, 480, 0, 476, 700, false}})) return 1;
    }
  }
  if (!WriteSettings(dir + "/set-four", four) || !WriteSettings(dir + "/set-many10", many10) ||
      !WriteSettings(dir + "/set-many40", many40) || !WriteSettings(dir + "/set-cascade9", cascade9) ||
      !WriteSettings(dir + "/set-cascade1", cascade1) || !WriteSettings(dir + "/set-keys", keys))
    return 1;
  ::mkdir((dir + "/set-none").c_str(), 0755);

  // Start-up with the catalogs as the program saves them, and with windows
  // that all show: four cascaded ones, each stepped off the one below.
  {
    std::vector<WindowRecord> fourSaved, cascade4, cascade4Saved;
    for (int n = 1; n <= 4; ++n) {
      std::ifstream in(FullPath(dir, n), std::ios::binary);
      std::vector<std::string> lines;
      for (std::string line; std::getline(in, line);) lines.push_back(line.substr(0, line.size() - 1));  // the CR
      std::stable_sort(lines.begin(), lines.end(),
                       [](const std::string& a, const std::string& b) { return model::CompareByFileName(a, b) < 0; });
      char name[32];
      std::snprintf(name, sizeof name, "/SAVED%02d", n);
      if (!WriteLines(dir + name + ".QRV", lines) || !WriteLines(dir + name + ".MAP", maps)) return 1;
      fourSaved.push_back({dir + name + ".QRV", n * 20, n * 20, 900, 700, true});
      cascade4.push_back({FullPath(dir, n), (n - 1) * 24, (n - 1) * 24, 700, 560, false});
      cascade4Saved.push_back({dir + name + ".QRV", (n - 1) * 24, (n - 1) * 24, 700, 560, false});
    }
    if (!WriteSettings(dir + "/set-four-saved", fourSaved) || !WriteSettings(dir + "/set-cascade4", cascade4) ||
        !WriteSettings(dir + "/set-cascade4-saved", cascade4Saved))
      return 1;
  }

  // 100, 200 and 400 windows of small catalogs, in places of their own: what
  // grows with the count is the program's handling of windows, not of rows.
  std::vector<WindowRecord> counted;
  std::vector<std::string> shortMaps;
  for (const std::string& line : maps) shortMaps.push_back(line.substr(0, 9));
  for (int n = 1; n <= 400; ++n) {
    char name[32];
    std::snprintf(name, sizeof name, "/W%03d.QRV", n);
    if (!WriteLines(dir + name, Entries(random, 10, false)) ||
        !WriteLines(dir + std::string(name, 5) + ".MAP", shortMaps))
      return 1;
    counted.push_back({dir + name, (n % 20) * 16, (n % 25) * 12, 400, 300, false});
    if (n == 100 || n == 200 || n == 400) {
      if (!WriteSettings(dir + "/set-win" + std::to_string(n), counted)) return 1;
    }
  }

  if (argc >= 4 && std::strcmp(argv[2], "--find") == 0) {
    const std::string find = argv[3];
    ::mkdir(find.c_str(), 0755);
    std::mt19937 r(7);
    for (int n = 1; n <= 1000; ++n) {
      char name[32];
      std::snprintf(name, sizeof name, "/C%04d.QRV", n);
      if (!WriteLines(find + name, Entries(r, kFull, n % 10 == 0)) ||
          !WriteLines(find + std::string(name, 6) + ".MAP", maps))
        return 1;
    }
  }
  return 0;
}
