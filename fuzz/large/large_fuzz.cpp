// Fuzz target for what small inputs never reach: catalog and map files of
// tens of thousands of lines, past the point where the reader drops later
// duplicates to save memory and past the limit of a collection, where it stops
// reading. The input is a recipe for such a file: how many lines, how many
// distinct keys in which order, the line ends, and the texts the lines are
// made of. Both readers must keep exactly what inserting every line of the
// file one by one keeps, and qorvel's sort must agree with opening the file.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "cli/sorted_lines.h"
#include "model/catalog_files.h"
#include "model/text_line_reader.h"
#include "fuzz/fuzz_checks.h"
#include "platform/message_box.h"
#include "tests/support/memory_files.h"

namespace {

using fuzz_support::Check;

// Reads the input as a recipe, byte by byte; past its end every byte is 0.
class Recipe {
 public:
  Recipe(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
  unsigned Byte() { return at_ < size_ ? data_[at_++] : 0u; }
  unsigned Word() { return Byte() | Byte() << 8; }
  // The bytes that are left, as texts split at every 0 byte.
  std::vector<std::string> Texts() {
    std::vector<std::string> texts(1);
    for (; at_ < size_; ++at_) {
      if (data_[at_] == 0)
        texts.emplace_back();
      else
        texts.back().push_back(static_cast<char>(data_[at_]));
    }
    return texts;
  }

 private:
  const std::uint8_t* data_;
  std::size_t size_;
  std::size_t at_ = 0;
};

std::string Build(Recipe& recipe) {
  const long lines = 16000 + static_cast<long>(recipe.Word()) % 56000;   // up to past 65520
  const long distinct = 16200 + static_cast<long>(recipe.Word()) % 600;  // around 16380
  const long stride = 1 + 2 * static_cast<long>(recipe.Word());          // the order keys come in
  const unsigned ends = recipe.Byte();                                   // line ends
  const long stopAt = (recipe.Byte() & 0x80) != 0 ? static_cast<long>(recipe.Word()) * 2 : -1;  // a Ctrl-Z
  std::vector<std::string> texts = recipe.Texts();
  static const char* const kEnds[] = {"\r\n", "\r", "\n", "\r\r\n", "\r\n\r\n"};
  std::string file;
  file.reserve(static_cast<std::size_t>(lines) * 24);
  for (long i = 0; i < lines; ++i) {
    if (i == stopAt) file.push_back('\x1a');
    const long n = (i * stride) % distinct;
    // Three bytes of map code from the number, then text from the recipe.
    file.push_back(static_cast<char>(33 + n / 8100 % 90));
    file.push_back(static_cast<char>(33 + n / 90 % 90));
    file.push_back(static_cast<char>(33 + n % 90));
    const std::string& text = texts[static_cast<std::size_t>(i) % texts.size()];
    // Short: long lines are the small inputs' business, and time is short.
    file.append(text.empty() ? std::string_view("         ") : std::string_view(text).substr(0, 16));
    file += kEnds[(ends >> (i % 2 * 4) & 7) % 5];
  }
  return file;
}

template <typename Collection>
std::vector<std::string> Texts(const Collection& c) {
  std::vector<std::string> texts;
  c.ForEach([&](std::string_view t) { texts.emplace_back(t); });
  return texts;
}

// What inserting every line of the file one by one keeps: the first line of
// each key, for the first kMaxCollectionItems keys met; the rest is refused.
template <typename Ordering>
bool KeepFirstOfEachKey(testing_support::MemoryFiles& files, const std::string& path, std::vector<std::string>& kept) {
  auto less = [](const std::string& a, const std::string& b) { return Ordering::Compare(a, b) < 0; };
  std::set<std::string, decltype(less)> keys(less);
  std::unique_ptr<platform::InputFile> file = files.OpenForReading(path, nullptr);
  model::TextLineReader reader(*file);
  std::string line;
  bool refused = false;
  while (reader.Next(line) == model::TextLineReader::Result::Line) {
    if (line.empty() || keys.count(line) != 0) continue;
    if (keys.size() == static_cast<std::size_t>(model::kMaxCollectionItems))
      refused = true;
    else
      keys.insert(line);
  }
  kept.assign(keys.begin(), keys.end());
  return refused;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static int boxes = 0;
  static const bool quiet = [] {
    fuzz_support::AnswerBoxesWithOk(&boxes);
    return true;
  }();
  (void)quiet;

  Recipe recipe(data, size);
  testing_support::MemoryFiles files;
  files.readChunk = 4096 + recipe.Byte() * 509;
  files.files["/d/BIG.QRV"] = Build(recipe);
  files.files["/d/BIG.MAP"] = files.files["/d/BIG.QRV"];

  boxes = 0;
  std::vector<std::string> entries;
  const bool entriesCut = KeepFirstOfEachKey<model::FileNameOrdering>(files, "/d/BIG.QRV", entries);
  const model::CatalogFileContents catalog = model::ReadCatalogFile("/d/BIG.QRV");
  Check(Texts(catalog.Entries) == entries);
  Check(catalog.Cut == entriesCut);
  Check(catalog.Outcomes.size() == (entriesCut ? 1u : 0u));
  Check(!entriesCut || catalog.Outcomes[0].What == model::FileOutcome::Kind::Cut);
  Check(boxes == 0);  // the model tells, it shows nothing

  // sort refuses what opening would cut, and otherwise writes what Save would.
  const cli::SortedLines sorted = cli::SortLines(files.files["/d/BIG.QRV"]);
  Check(sorted.Cut == catalog.Cut);
  if (!sorted.Cut) {
    std::string saved;
    for (const std::string& e : entries) saved += e + "\r\n";
    Check(cli::CatalogText(sorted.Entries) == saved);
  }

  boxes = 0;
  std::vector<std::string> maps;
  const bool mapsCut = KeepFirstOfEachKey<model::MapListOrdering>(files, "/d/BIG.MAP", maps);
  const model::MapListContents read = model::ReadMapListFile("/d/BIG.QRV");
  Check(Texts(read.Maps) == maps);
  Check(read.Cut == mapsCut);
  Check(read.Outcomes.size() == (mapsCut ? 1u : 0u));
  Check(!mapsCut || read.Outcomes[0].What == model::FileOutcome::Kind::Cut);
  Check(boxes == 0);
  return 0;
}
