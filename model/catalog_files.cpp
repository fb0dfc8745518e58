#include "model/catalog_files.h"

#include <algorithm>
#include <memory>
#include <numeric>
#include <vector>

#include "model/text_line_reader.h"
#include "platform/busy_indicator.h"
#include "platform/file_service.h"

namespace model {
namespace {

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
        const auto at =
            std::lower_bound(sorted_.begin(), sorted_.end(), line,
                             [](const StoredText* a, std::string_view b) { return Ordering::Compare(*a, b) < 0; });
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

FileOutcome Outcome(FileOutcome::Kind what, FileKind kind, const std::string& path,
                    platform::FileError error = platform::FileError::None) {
  return FileOutcome{what, kind, path, error};
}

template <typename Ordering>
FileOutcome GatherLines(FileKind kind, const std::string& path, LineGatherer<Ordering>& gatherer) {
  const platform::BusyScope busy(platform::BusyIndicator::Kind::Reading, path);
  platform::FileError error = platform::FileError::None;
  std::unique_ptr<platform::InputFile> file = platform::Files().OpenForReading(path, &error);
  if (file == nullptr) return Outcome(FileOutcome::Kind::NotOpened, kind, path, error);
  busy.Expect(file->Size());
  TextLineReader reader(*file, [&busy](long long bytes) {
    busy.Progress(bytes);
    return !busy.Cancelled();
  });
  std::string_view line;
  for (;;) {
    switch (reader.NextView(line)) {
      case TextLineReader::Result::End: return Outcome(FileOutcome::Kind::Done, kind, path);
      case TextLineReader::Result::Stopped: return Outcome(FileOutcome::Kind::Cancelled, kind, path);
      case TextLineReader::Result::Error: return Outcome(FileOutcome::Kind::ReadFailed, kind, path, file->LastError());
      case TextLineReader::Result::Line:
        // An empty line carries nothing; it would only become a blank row.
        if (!line.empty()) gatherer.Add(line);
        // The rest of a huge file (or of one that never ends) would change nothing.
        if (gatherer.Settled()) return Outcome(FileOutcome::Kind::Done, kind, path);
        break;
    }
  }
}

// The tail both readers share: what was gathered goes into the collection,
// and what went wrong, the read first, then a cut, into the outcomes.
template <typename Contents, typename Collection, typename Ordering>
void TakeGathered(Contents& contents, Collection& collection, LineGatherer<Ordering>& gatherer, FileOutcome read) {
  contents.ReadFailed = read.What == FileOutcome::Kind::ReadFailed;
  contents.Cut = collection.AssignUnique(gatherer.TakeArena(), gatherer.TakeLines()).Cut || gatherer.Cut();
  const FileKind kind = read.File;
  const std::string path = read.Path;
  if (!read.Ok()) contents.Outcomes.push_back(std::move(read));
  if (contents.Cut) contents.Outcomes.push_back(Outcome(FileOutcome::Kind::Cut, kind, path));
}

FileOutcome WriteLines(const std::string& path, const EntryCollection& entries) {
  const platform::BusyScope busy(platform::BusyIndicator::Kind::Quick, path);
  platform::FileError error = platform::FileError::None;
  std::unique_ptr<platform::OutputFile> file = platform::Files().CreateReplacing(path, &error);
  if (file == nullptr) return Outcome(FileOutcome::Kind::NotCreated, FileKind::Catalog, path, error);
  const auto failed = [&] {
    return Outcome(FileOutcome::Kind::WriteFailed, FileKind::Catalog, path, file->LastError());
  };
  std::string line;
  long long written = 0;
  for (int16_t i = 0; i < entries.Count(); ++i) {
    line = entries.At(i)->View();
    line += "\r\n";
    // Dropping the file without Commit leaves the previous one in place.
    if (!file->Write(line.data(), line.size())) return failed();
    written += static_cast<long long>(line.size());
    busy.Progress(written);
  }
  return file->Commit() ? Outcome(FileOutcome::Kind::Done, FileKind::Catalog, path) : failed();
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
  const std::string directory =
      slash == std::string::npos ? std::string(".") : (slash == 0 ? "/" : mapPath.substr(0, slash));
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

// The map file to read for a catalog whose map path (MapListPath) is mapPath.
std::string ResolveMapFile(const std::string& catalogPath, const std::string& mapPath) {
  std::string path = FindMapFile(mapPath);
  if (!platform::Files().EntryExists(path))
    if (const std::string sibling = SiblingMapPath(catalogPath); !sibling.empty()) {
      const std::string found = FindMapFile(sibling);
      if (platform::Files().EntryExists(found)) path = found;
    }
  return path;
}

}  // namespace

std::string MapListPath(std::string_view catalogPath) {
  return std::string(catalogPath.substr(0, catalogPath.find('.'))) + ".MAP";
}

std::string MapListFileOf(const std::string& catalogPath) {
  if (catalogPath.empty() || !platform::PathFits(catalogPath)) return {};
  const std::string mapPath = MapListPath(catalogPath);
  if (!platform::PathFits(mapPath)) return {};
  return ResolveMapFile(catalogPath, mapPath);
}

CatalogFileContents ReadCatalogFile(const std::string& path) {
  CatalogFileContents contents;
  if (!platform::PathFits(path)) {
    contents.Outcomes.push_back(Outcome(FileOutcome::Kind::PathTooLong, FileKind::Catalog, path));
    return contents;
  }
  LineGatherer<FileNameOrdering> gatherer;
  FileOutcome read = GatherLines(FileKind::Catalog, path, gatherer);
  if (read.What == FileOutcome::Kind::Cancelled) {
    contents.Cancelled = true;
    return contents;
  }
  TakeGathered(contents, contents.Entries, gatherer, std::move(read));
  return contents;
}

MapListContents ReadMapListFile(const std::string& catalogPath) {
  MapListContents contents;
  // A catalog without a name has no map file (not ".MAP" in the current directory).
  if (catalogPath.empty() || !platform::PathFits(catalogPath)) return contents;
  const std::string mapPath = MapListPath(catalogPath);
  if (!platform::PathFits(mapPath)) {
    contents.Outcomes.push_back(Outcome(FileOutcome::Kind::PathTooLong, FileKind::MapList, mapPath));
    return contents;
  }
  const std::string path = ResolveMapFile(catalogPath, mapPath);
  contents.Path = path;
  LineGatherer<MapListOrdering> gatherer;
  FileOutcome read = GatherLines(FileKind::MapList, path, gatherer);
  if (read.What == FileOutcome::Kind::Cancelled) {
    contents.Cancelled = true;
    return contents;
  }
  TakeGathered(contents, contents.Maps, gatherer, std::move(read));
  return contents;
}

FileOutcome WriteCatalogFile(const std::string& path, const EntryCollection& entries,
                             const std::function<void()>& written) {
  if (!platform::PathFits(path)) return Outcome(FileOutcome::Kind::PathTooLong, FileKind::Catalog, path);
  FileOutcome outcome = WriteLines(path, entries);
  if (outcome.Ok() && written) written();
  return outcome;
}

}  // namespace model
