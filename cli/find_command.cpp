// qorvel find: which catalogs hold a file, or the entries of a map.

#include <pthread.h>
#include <sys/mman.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "cli/arguments.h"
#include "cli/catalog_scan.h"
#include "cli/catalogs.h"
#include "cli/commands.h"
#include "cli/dos_pattern.h"
#include "cli/find_matches.h"
#include "cli/processors.h"
#include "model/catalog_entry.h"
#include "model/catalog_files.h"
#include "model/catalog_store.h"
#include "model/file_name_validator.h"
#include "model/text_ops.h"

namespace cli {
namespace {

constexpr char kHelp[] =
    "Usage: qorvel find [-r0] [--tab] [--raw] [-j N] NAME [PATH...]\n"
    "       qorvel find [-r0] [--tab] [--raw] --map CODE [PATH...]\n"
    "       qorvel find [-r0] [--tab] [--raw] --glob PATTERN [--map CODE] [PATH...]\n"
    "\n"
    "Every entry whose file name starts with NAME, or every entry of the map\n"
    "CODE, in every catalog given. NAME is taken as the Find dialog takes it:\n"
    "letters become capitals, and the entries are those that Find and Find again\n"
    "step through (\"notes\" finds every NOTES*, \"notes.t\" the first NOTES.T*).\n"
    "CODE is normalised as in the dialogs (a1 is A01). PATTERN has DOS wildcards\n"
    "over the 8.3 name: * for the rest of the name or extension, ? for one\n"
    "character or none (*.DOC, REPORT??.*; without a dot, no extension: *.* is\n"
    "every name); letters become capitals. With --map, the map's entries that fit.\n"
    "A directory stands for the *.QRV files in it (any letter case); no PATH\n"
    "means the current directory.\n"
    "Each match is a line CATALOG:ENTRY DESCRIPTION. To a terminal the texts are\n"
    "shown in its encoding with control bytes as escapes (\\n, \\x1b); to a pipe,\n"
    "or with --raw, they are the catalog's bytes.\n"
    "\n"
    "  --map CODE       entries of the map CODE instead of a file name\n"
    "  --glob PATTERN   entries whose 8.3 name fits the DOS wildcards\n"
    "  -r, --recursive  also the catalogs in subdirectories\n"
    "  --tab            catalog, entry and map description separated by tabs\n"
    "  -0, --null       each match ended by a NUL, and the catalog followed by a\n"
    "                   NUL instead of ':' (no path can hold a NUL)\n"
    "  --raw            the catalog's bytes, also to a terminal\n"
    "  -j, --jobs N     search for a NAME with N threads (1 to 256; default: one\n"
    "                   for each processor); the output is the same\n"
    "  -h, --help       this text\n"
    "\n"
    "Exit status: 0 found, 1 nothing found, 2 usage or file errors.\n";

constexpr int kMaxJobs = 256;
// A catalog holds at most 16380 lines of at most 255 characters; a file
// much larger than that goes through the store, which reads in bounded memory.
constexpr std::size_t kScanLimit = std::size_t{16} << 20;

// The description of each entry's map, from the catalog's own map file: from
// the file's bytes where they suffice, else from the map list read whole.
std::vector<std::string> Describe(const Console& console, const std::string& path,
                                  const std::vector<std::string_view>& entries, FileBytes& mapBytes) {
  std::vector<std::string> codes;
  for (std::string_view entry : entries)
    codes.push_back(model::SubText(entry, model::kMapCodeColumn, model::kMapCodeWidth));
  std::vector<std::string> descriptions;
  const std::string mapFile = model::MapListFileOf(FullPath(console, path));
  if (mapFile.empty()) return std::vector<std::string>(entries.size());  // no map list
  platform::FileError error = platform::FileError::None;
  switch (mapBytes.Load(mapFile, &error, kScanLimit)) {
    case LoadOutcome::NotOpened: return std::vector<std::string>(entries.size());  // an empty list
    case LoadOutcome::Loaded:
      if (DescribeMaps(mapBytes.View(), codes, descriptions)) return descriptions;
      break;
    case LoadOutcome::ReadFailed:
    case LoadOutcome::TooLarge: break;
  }
  const model::MapList maps = ReadMaps(console, path);
  descriptions.clear();
  for (const std::string& code : codes) descriptions.push_back(model::MapDescription(maps, code));
  return descriptions;
}

// One catalog's matches on the output, with the descriptions of their maps.
void Print(const Console& console, const std::string& path, const std::vector<std::string_view>& entries,
           const std::vector<std::string>& descriptions, bool tab, std::string& out) {
  const std::string shownPath = console.Shown(path);
  for (std::size_t i = 0; i < entries.size(); ++i) {
    const std::string_view entry = entries[i];
    out += shownPath;
    if (tab) {
      out += '\t';
      out += console.Shown(entry);
      out += '\t';
      out += console.Shown(descriptions[i]);
    } else {
      // The row as the window shows it: the entry, a blank and the description.
      out += console.RecordEnd == '\0' ? '\0' : ':';
      out += console.Shown(entry.empty() ? std::string() : std::string(entry) + ' ' + descriptions[i]);
    }
    out += console.RecordEnd;
  }
  console.Write(out);
  out.clear();
}

// One catalog searched for a name from its bytes alone, as any thread may do
// it: its matches and the descriptions of their maps. Not decided when the
// usual way must decide (a file that cannot be read, is too large, or needs
// the store); that way then says why, on the main thread, in the order of
// the catalogs.
struct ByName {
  bool Decided = false;
  std::vector<std::string> Entries;
  std::vector<std::string> Descriptions;
};

ByName SearchByName(const Console& console, const std::string& path, const NameSearch& search, FileBytes& content,
                    FileBytes& mapBytes) {
  ByName result;
  platform::FileError error = platform::FileError::None;
  if (content.Load(path, &error, kScanLimit) != LoadOutcome::Loaded) return result;
  std::vector<std::string_view> matches;
  if (!ScanForName(content.View(), search, matches)) return result;
  result.Entries.assign(matches.begin(), matches.end());
  if (!matches.empty()) result.Descriptions = Describe(console, path, matches, mapBytes);
  result.Decided = true;
  return result;
}

// Threads that search the catalogs in turn, each taking the next one, while
// the main thread takes the results in the catalogs' order. They run at most
// kAhead catalogs ahead of it, so that what waits stays small. No lock: a
// result is handed over through its own flag, and a thread sleeps only when
// it has to wait.
class NameSearchPool {
 public:
  NameSearchPool(const Console& console, const std::vector<std::string>& paths, const NameSearch& search, int threads)
      : console_(console),
        paths_(paths),
        search_(search),
        results_(paths.size()),
        ready_(std::make_unique<std::atomic<int>[]>(paths.size())) {
    // The buffers stay the pool's: freed once the threads are gone, they
    // take no other processor's time.
    buffers_.resize(2 * static_cast<std::size_t>(threads));
    for (std::unique_ptr<FileBytes>& b : buffers_) b = std::make_unique<FileBytes>();
    // So do the threads' stacks, made before any thread starts: starting a
    // thread then maps nothing while the others read, and ending one gives
    // no pages back (each time stopping every other processor of the
    // process). Below each stack a page that nothing may touch.
    const std::size_t workers = static_cast<std::size_t>(threads - 1);  // and the main thread
    if (workers == 0) return;
    void* stacks = ::mmap(nullptr, workers * kStackSpan, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (stacks == MAP_FAILED) return;  // the main thread searches them all
    stacks_ = static_cast<char*>(stacks);
    stacksSize_ = workers * kStackSpan;
    starts_.resize(workers);
    for (std::size_t w = 0; w < workers; ++w) {
      char* base = stacks_ + w * kStackSpan;
      pthread_attr_t attr;
      if (::mprotect(base, kGuard, PROT_NONE) != 0 || pthread_attr_init(&attr) != 0) break;
      starts_[w] = {this, w + 1};
      pthread_t thread;
      const bool started = pthread_attr_setstack(&attr, base + kGuard, kStackSpan - kGuard) == 0 &&
                           pthread_create(&thread, &attr, &NameSearchPool::Start, &starts_[w]) == 0;
      pthread_attr_destroy(&attr);
      if (!started) break;  // fewer threads: the main thread searches too
      threads_.push_back(thread);
    }
  }
  ~NameSearchPool() {
    taken_.store(kDone);  // nothing more is waited for
    taken_.notify_all();
    for (pthread_t thread : threads_) pthread_join(thread, nullptr);
    if (stacks_ != nullptr) ::munmap(stacks_, stacksSize_);
  }
  NameSearchPool(const NameSearchPool&) = delete;
  NameSearchPool& operator=(const NameSearchPool&) = delete;

  // The result of catalog i, once it is there; i counts up from 0. While it
  // is not, the main thread searches the next catalog itself rather than
  // sleep and be woken.
  ByName Take(std::size_t i) {
    if (i >= kAhead / 2 && i - kAhead / 2 >= taken_.load(std::memory_order_relaxed)) {
      taken_.store(i);  // now and then, not for every catalog: a sleeping thread goes on
      taken_.notify_all();
    }
    while (ready_[i].load(std::memory_order_acquire) == 0) {
      std::size_t next = next_.load();
      if (next < paths_.size() && next < i + kAhead && next_.compare_exchange_weak(next, next + 1)) {
        Search(next, *buffers_[0], *buffers_[1]);
        continue;
      }
      ready_[i].wait(0, std::memory_order_acquire);
    }
    return std::move(results_[i]);
  }

 private:
  static constexpr std::size_t kAhead = 256;
  static constexpr std::size_t kDone = ~std::size_t{0} / 2;
  static constexpr std::size_t kGuard = 4096;
  static constexpr std::size_t kStackSpan = (std::size_t{1} << 20) + kGuard;  // a sanitizer needs most of it

  struct StartOf {
    NameSearchPool* Pool = nullptr;
    std::size_t Thread = 0;  // 1 for the first worker; 0 is the main thread
  };
  static void* Start(void* start) {
    const StartOf& s = *static_cast<const StartOf*>(start);
    s.Pool->Work(*s.Pool->buffers_[2 * s.Thread], *s.Pool->buffers_[2 * s.Thread + 1]);
    return nullptr;
  }

  void Work(FileBytes& content, FileBytes& mapBytes) {
    for (;;) {
      const std::size_t i = next_.fetch_add(1);
      if (i >= paths_.size()) return;
      for (std::size_t taken = taken_.load(); i >= taken + kAhead; taken = taken_.load()) taken_.wait(taken);
      if (taken_.load() == kDone) return;
      Search(i, content, mapBytes);
    }
  }

  void Search(std::size_t i, FileBytes& content, FileBytes& mapBytes) {
    results_[i] = SearchByName(console_, paths_[i], search_, content, mapBytes);
    ready_[i].store(1, std::memory_order_release);
    ready_[i].notify_one();
  }

  const Console& console_;
  const std::vector<std::string>& paths_;
  const NameSearch& search_;
  std::vector<ByName> results_;
  std::unique_ptr<std::atomic<int>[]> ready_;
  std::atomic<std::size_t> next_{0};
  std::atomic<std::size_t> taken_{0};
  std::vector<std::unique_ptr<FileBytes>> buffers_;  // two for each thread, the main thread's first
  char* stacks_ = nullptr;
  std::size_t stacksSize_ = 0;
  std::vector<StartOf> starts_;
  std::vector<pthread_t> threads_;
};

}  // namespace

int RunFind(const Args& args, const Console& console) {
  Arguments a;
  const std::vector<Option> options = {{"map", 0, true},     {"tab", 0, false}, {"recursive", 'r', false},
                                       {"null", '0', false}, {"raw", 0, false}, {"glob", 0, true},
                                       {"jobs", 'j', true}};
  if (const std::optional<int> done = ReadOptions(args, options, "find", kHelp, console, a)) return *done;
  const Console records = ForRecords(console, a.Has("raw"), a.Has("null"));
  std::vector<std::string> paths = a.Operands();
  const std::optional<std::string> code = a.Value("map");
  NameSearch nameSearch;
  std::string mapCode;
  std::optional<DosPattern> glob;
  if (const std::optional<std::string> pattern = a.Value("glob")) {
    glob = DosPattern::Make(*pattern);
    if (!glob)
      return console.Usage("find", "invalid pattern '" + *pattern + "': need NAME[.EXT] with * and ?, at most 8 and 3");
  }
  if (code) {
    if (code->size() > model::kMapCodeWidth) return console.Usage("find", "a map code has at most 3 characters");
    mapCode = model::NormaliseMapCode(*code);
    if (mapCode.empty()) return console.Usage("find", "empty map code");
  } else if (!glob) {
    if (paths.empty()) return console.Usage("find", "no file name given");
    const std::string name = model::UpperAscii(paths.front());
    paths.erase(paths.begin());
    if (!model::FileNameValidator().CheckWhole(name))
      return console.Usage("find", "invalid file name '" + name + "': need NAME[.EXT], at most 8 and 3 characters");
    nameSearch = MakeNameSearch(name);
  }
  int jobs = 0;  // one for each processor
  if (const std::optional<std::string> given = a.Value("jobs")) {
    char* end = nullptr;
    const long n = given->empty() || !std::isdigit(static_cast<unsigned char>(given->front()))
                       ? 0
                       : std::strtol(given->c_str(), &end, 10);
    if (end == nullptr || *end != '\0' || n < 1 || n > kMaxJobs)
      return console.Usage(
          "find", "-j takes a number of threads from 1 to " + std::to_string(kMaxJobs) + ", not '" + *given + "'");
    jobs = static_cast<int>(n);
  }
  if (paths.empty()) paths.push_back("");  // the current directory, its names shown bare

  bool ok = true;
  const bool byName = !code && !glob;
  // Threads only for a name and more than one catalog: the rest is quick.
  const std::size_t processors = static_cast<std::size_t>(jobs == 0 ? Processors() : jobs);
  std::unique_ptr<NameSearchPool> pool;
  // Files named one by one are most often catalogs, each of them: the threads
  // start on them while the main thread looks at what each path is, and go
  // on when that gives the same list (else they start over on that list).
  if (byName && processors > 1 && paths.size() > 1)
    pool = std::make_unique<NameSearchPool>(console, paths, nameSearch,
                                            static_cast<int>(std::min(processors, paths.size())));
  const std::vector<std::string> catalogs = CollectCatalogs(console, paths, a.Has("recursive"), ok);
  if (pool && catalogs != paths) pool.reset();
  if (byName && !pool && processors > 1 && catalogs.size() > 1)
    pool = std::make_unique<NameSearchPool>(console, catalogs, nameSearch,
                                            static_cast<int>(std::min(processors, catalogs.size())));
  const bool tab = a.Has("tab");
  bool found = false;
  FileBytes content, mapBytes;
  std::string out;
  std::vector<std::string_view> matches;
  for (std::size_t index = 0; index < catalogs.size(); ++index) {
    const std::string& path = catalogs[index];
    if (!CatalogPathFits(console, path)) {
      ok = false;
      continue;
    }
    if (pool) {
      ByName result = pool->Take(index);
      if (result.Decided) {
        if (result.Entries.empty()) continue;
        found = true;
        matches.assign(result.Entries.begin(), result.Entries.end());
        Print(records, path, matches, result.Descriptions, tab, out);
        continue;
      }
    }
    matches.clear();
    std::optional<model::CatalogFileContents> store;
    bool scanned = false;
    if (byName) {
      platform::FileError fileError = platform::FileError::None;
      switch (content.Load(path, &fileError, kScanLimit)) {
        case LoadOutcome::NotOpened:
          console.Error(path, "cannot open: " + DescribeOpenFailure(path, fileError));
          ok = false;
          continue;
        case LoadOutcome::ReadFailed:
          console.Error(path, "read error");
          ok = false;
          continue;
        case LoadOutcome::TooLarge: break;
        case LoadOutcome::Loaded: scanned = ScanForName(content.View(), nameSearch, matches); break;
      }
    }
    if (!scanned) {
      store = ReadCatalog(console, path);
      if (!store) {
        ok = false;
        continue;
      }
      if (store->Cut) {
        console.Error(path, "more than " + std::to_string(model::kMaxCollectionItems) +
                                " entries; only the first are searched, as in the window");
        ok = false;
      }
      std::vector<const model::StoredText*> rows;
      model::MapOrderCollection mapOrder;
      if (code) {
        model::RebuildMapOrder(&store->Entries, mapOrder);
        rows = EntriesOfMap(mapOrder, mapCode);
      } else if (glob) {
        store->Entries.ForEach([&](const model::StoredText& entry) { rows.push_back(&entry); });
      } else {
        rows = StepThrough(store->Entries, nameSearch);
      }
      for (const model::StoredText* row : rows)
        if (!glob || glob->Matches(*row)) matches.emplace_back(*row);
    }
    if (matches.empty()) continue;
    found = true;
    Print(records, path, matches, Describe(console, path, matches, mapBytes), tab, out);
  }
  if (!ok) return kExitError;
  return found ? kExitOk : kExitNothing;
}

}  // namespace cli
