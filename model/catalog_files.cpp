#include "model/catalog_files.h"

#include <algorithm>
#include <memory>
#include <numeric>
#include <vector>

#include "model/text_line_reader.h"
#include "platform/busy_indicator.h"
#include "platform/file_service.h"
#include "platform/program_identity.h"

namespace model {
namespace {

const std::string kLimitNote = "\rPaths have at most " + std::to_string(kMaxPathLength) + " characters.";

// Gathers the lines of a file for a collection in the given ordering, with the
// same outcome as inserting them one by one, but in bounded memory: from time
// to time later duplicates are dropped, and once the collection would be full
// further lines only tell whether a new key was refused.
template <typename Ordering>
class LineGatherer {
 public:
  void Add(std::string_view line) {
    if (full_) {
      if (!cut_) {
        const auto at = std::lower_bound(sorted_.begin(), sorted_.end(), line, [](const StoredText* a, std::string_view b) {
          return Ordering::Compare(*a, b) < 0;
        });
        if (at == sorted_.end() || Ordering::Compare(**at, line) != 0) cut_ = true;
      }
      return;
    }
    lines_.push_back(arena_.Store(line));
    if (lines_.size() >= kCompactAt) Compact();
  }

  // Full, and a key was refused: nothing later in the file can change what
  // is kept, nor that the file was cut.
  bool Settled() const { return full_ && cut_; }

  // The lines in file order, with later duplicates possibly still in, and
  // the arena that holds them.
  std::vector<const StoredText*> TakeLines() { return std::move(lines_); }
  TextArena TakeArena() { return std::move(arena_); }
  bool Cut() const { return cut_; }

 private:
  static constexpr std::size_t kCompactAt = 4 * static_cast<std::size_t>(kMaxCollectionItems);

  static bool Less(const StoredText* a, const StoredText* b) { return Ordering::Compare(*a, *b) < 0; }

  // Drops later duplicates, and copies what stays into a fresh arena so that
  // the dropped lines give their memory back.
  void Compact() {
    std::vector<std::size_t> order(lines_.size());
    std::iota(order.begin(), order.end(), std::size_t{0});
    std::stable_sort(order.begin(), order.end(),
                     [&](std::size_t a, std::size_t b) { return Less(lines_[a], lines_[b]); });
    std::vector<bool> keep(lines_.size(), false);
    for (std::size_t i = 0; i < order.size(); ++i)
      if (i == 0 || Ordering::Compare(*lines_[order[i - 1]], *lines_[order[i]]) != 0) keep[order[i]] = true;

    const auto limit = static_cast<std::size_t>(kMaxCollectionItems);
    TextArena kept;
    std::vector<const StoredText*> keptLines;
    for (std::size_t i = 0; i < lines_.size(); ++i) {
      if (!keep[i]) continue;
      if (keptLines.size() == limit) {
        cut_ = true;  // the keys met first are the ones that get in
        break;
      }
      keptLines.push_back(kept.Store(*lines_[i]));
    }
    lines_ = std::move(keptLines);
    arena_ = std::move(kept);

    if (lines_.size() >= limit) {
      full_ = true;
      sorted_ = lines_;
      std::sort(sorted_.begin(), sorted_.end(), Less);
    }
  }

  TextArena arena_;
  std::vector<const StoredText*> lines_;
  std::vector<const StoredText*> sorted_;  // the same texts, once full
  bool full_ = false;
  bool cut_ = false;
};

enum class ReadOutcome { Read, NotOpened, Failed };

template <typename Ordering>
ReadOutcome GatherLines(const std::string& path, LineGatherer<Ordering>& gatherer) {
  const platform::BusyScope busy(platform::BusyIndicator::Kind::Reading, path);
  platform::FileError error = platform::FileError::None;
  std::unique_ptr<platform::InputFile> file = platform::Files().OpenForReading(path, &error);
  if (file == nullptr) return ReadOutcome::NotOpened;
  busy.Expect(file->Size());
  TextLineReader reader(*file, [&busy](long long bytes) { busy.Progress(bytes); });
  std::string line;
  for (;;) {
    switch (reader.Next(line)) {
      case TextLineReader::Result::End: return ReadOutcome::Read;
      case TextLineReader::Result::Error: return ReadOutcome::Failed;
      case TextLineReader::Result::Line:
        // An empty line carries nothing; it would only become a blank row.
        if (!line.empty()) gatherer.Add(line);
        // The rest of a huge file (or of one that never ends) would change nothing.
        if (gatherer.Settled()) return ReadOutcome::Read;
        break;
    }
  }
}

enum class WriteOutcome { Written, NotCreated, Failed };

WriteOutcome WriteLines(const std::string& path, const EntryCollection& entries) {
  const platform::BusyScope busy(platform::BusyIndicator::Kind::Quick, path);
  platform::FileError error = platform::FileError::None;
  std::unique_ptr<platform::OutputFile> file = platform::Files().CreateReplacing(path, &error);
  if (file == nullptr) return WriteOutcome::NotCreated;
  std::string line;
  long long written = 0;
  for (int16_t i = 0; i < entries.Count(); ++i) {
    line = entries.At(i)->View();
    line += "\r\n";
    // Dropping the file without Commit leaves the previous one in place.
    if (!file->Write(line.data(), line.size())) return WriteOutcome::Failed;
    written += static_cast<long long>(line.size());
    busy.Progress(written);
  }
  return file->Commit() ? WriteOutcome::Written : WriteOutcome::Failed;
}

bool EqualIgnoringAsciiCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    unsigned char x = static_cast<unsigned char>(a[i]);
    unsigned char y = static_cast<unsigned char>(b[i]);
    if (x >= 'a' && x <= 'z') x = static_cast<unsigned char>(x - 'a' + 'A');
    if (y >= 'a' && y <= 'z') y = static_cast<unsigned char>(y - 'a' + 'A');
    if (x != y) return false;
  }
  return true;
}

std::string_view BeforeExtension(std::string_view name) {
  const std::size_t dot = name.rfind('.');
  return dot == std::string_view::npos ? name : name.substr(0, dot);
}

// The map file to open: the exact path when something is there, else a name
// in the same directory that differs only in letter case, preferring one
// whose part before the extension is exactly the same (books.map for
// books.MAP), then the first in byte order, so the choice does not depend on
// the order of the directory.
std::string FindMapFile(const std::string& mapPath) {
  platform::FileService& files = platform::Files();
  if (files.EntryExists(mapPath)) return mapPath;
  const std::size_t slash = mapPath.rfind('/');
  const std::string prefix = slash == std::string::npos ? std::string() : mapPath.substr(0, slash + 1);
  const std::string directory = slash == std::string::npos ? std::string(".") : (slash == 0 ? "/" : mapPath.substr(0, slash));
  const std::string_view name = std::string_view(mapPath).substr(prefix.size());

  const std::string* best = nullptr;
  const std::vector<std::string> names = files.DirectoryNames(directory);
  auto rank = [&](const std::string& candidate) { return BeforeExtension(candidate) == BeforeExtension(name) ? 0 : 1; };
  for (const std::string& candidate : names) {
    if (!EqualIgnoringAsciiCase(candidate, name)) continue;
    if (best == nullptr || rank(candidate) < rank(*best) || (rank(candidate) == rank(*best) && candidate < *best))
      best = &candidate;
  }
  return best == nullptr ? mapPath : prefix + *best;
}

// On this host dotted directories are everyday (~/.local, /tmp/tmp.x8Qz), and
// the path up to the first dot then names no file beside the catalog. When
// nothing is found there, the map file beside the catalog is taken: the
// catalog's own name up to its first dot, with ".MAP". Empty when the first
// dot is not in a directory name, or that path is too long.
std::string SiblingMapPath(const std::string& catalogPath) {
  const std::size_t slash = catalogPath.rfind('/');
  if (slash == std::string::npos || catalogPath.find('.') > slash) return {};
  std::string sibling = catalogPath.substr(0, slash + 1) + MapListPath(std::string_view(catalogPath).substr(slash + 1));
  return sibling.size() > kMaxPathLength ? std::string() : sibling;
}

}  // namespace

std::string MapListPath(std::string_view catalogPath) {
  return std::string(catalogPath.substr(0, catalogPath.find('.'))) + ".MAP";
}

CatalogFileContents ReadCatalogFile(const std::string& path, platform::Window* owner) {
  CatalogFileContents contents;
  if (path.size() > kMaxPathLength) {
    platform::ReportError(owner, "Path too long\r" + path + kLimitNote);
    return contents;
  }
  LineGatherer<FileNameOrdering> gatherer;
  const ReadOutcome outcome = GatherLines(path, gatherer);
  if (outcome == ReadOutcome::Failed) {
    contents.ReadFailed = true;
    platform::ReportError(owner, "Error reading file\r" + path);
  }
  contents.Cut = contents.Entries.AssignUnique(gatherer.TakeArena(), gatherer.TakeLines()).Cut || gatherer.Cut();
  if (contents.Cut)
    platform::ReportError(owner, "Too many entries\r" + path + "\rOnly the first " +
                                     std::to_string(kMaxCollectionItems) + " were read.");
  return contents;
}

MapListContents ReadMapListFile(const std::string& catalogPath, platform::Window* owner) {
  MapListContents contents;
  // A catalog without a name has no map file (not ".MAP" in the current directory).
  if (catalogPath.empty() || catalogPath.size() > kMaxPathLength) return contents;
  const std::string mapPath = MapListPath(catalogPath);
  if (mapPath.size() > kMaxPathLength) {
    platform::ReportError(owner, "Map file path too long\r" + mapPath + kLimitNote);
    return contents;
  }
  std::string path = FindMapFile(mapPath);
  if (!platform::Files().EntryExists(path))
    if (const std::string sibling = SiblingMapPath(catalogPath); !sibling.empty()) {
      const std::string found = FindMapFile(sibling);
      if (platform::Files().EntryExists(found)) path = found;
    }
  contents.Path = path;
  LineGatherer<MapListOrdering> gatherer;
  const ReadOutcome outcome = GatherLines(path, gatherer);
  if (outcome == ReadOutcome::Failed) {
    contents.ReadFailed = true;
    platform::ReportError(owner, "Error reading file\r\r" + path);
  }
  contents.Cut = contents.Maps.AssignUnique(gatherer.TakeArena(), gatherer.TakeLines()).Cut || gatherer.Cut();
  if (contents.Cut)
    platform::ReportError(owner, "Too many map codes\r" + path + "\rOnly the first " +
                                     std::to_string(kMaxCollectionItems) + " were read.");
  return contents;
}

bool WriteCatalogFile(const std::string& path, const EntryCollection& entries, platform::Window* owner,
                      const std::function<void()>& written) {
  if (path.size() > kMaxPathLength) {
    platform::ReportError(owner, "Path too long\r" + path + kLimitNote);
    return false;
  }
  switch (WriteLines(path, entries)) {
    case WriteOutcome::NotCreated: platform::ReportError(owner, "Open error\r" + path); return false;
    case WriteOutcome::Failed: platform::ReportError(owner, "Write error\r" + path); return false;
    case WriteOutcome::Written: break;
  }
  if (written) written();
  return true;
}

}  // namespace model
