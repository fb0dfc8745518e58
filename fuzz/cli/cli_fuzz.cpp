// Fuzz target: any bytes as a catalog file for qorvel's own readers, each
// checked against the model's way: the line scan against the line reader,
// sort against Open and Save, the name scan against Find on the store, each
// way of the one pass against the passes, and the same bytes as a map file
// against the map list read from it.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "cli/catalog_scan.h"
#include "cli/find_matches.h"
#include "cli/sorted_lines.h"
#include "model/catalog_files.h"
#include "model/catalog_store.h"
#include "model/file_name_validator.h"
#include "model/text_line_reader.h"
#include "fuzz/fuzz_checks.h"
#include "platform/message_box.h"
#include "tests/support/memory_files.h"

namespace {
using fuzz_support::Check;
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  static const bool quiet = [] {
    fuzz_support::AnswerBoxesWithOk();
    return true;
  }();
  (void)quiet;
  // The first bytes, up to a zero, are the name to find; the rest is the file.
  std::size_t split = 0;
  while (split < size && split < 12 && data[split] != 0) ++split;
  const std::string name(reinterpret_cast<const char*>(data), split);
  const std::string bytes(reinterpret_cast<const char*>(data) + (split < size ? split + 1 : split),
                          reinterpret_cast<const char*>(data) + size);

  testing_support::MemoryFiles files;
  files.files["/d/CAT.QRV"] = bytes;

  std::vector<std::string> read;
  {
    std::unique_ptr<platform::InputFile> file = files.OpenForReading("/d/CAT.QRV", nullptr);
    model::TextLineReader reader(*file);
    std::string line;
    while (reader.Next(line) == model::TextLineReader::Result::Line) read.push_back(line);
  }
  const cli::ScannedFile scanned = cli::ScanLines(bytes);
  Check(scanned.Lines.size() == read.size());
  for (std::size_t i = 0; i < read.size(); ++i) Check(scanned.Lines[i].Text == read[i]);

  const model::CatalogFileContents opened = model::ReadCatalogFile("/d/CAT.QRV");
  const cli::SortedLines sorted = cli::SortLines(bytes);
  Check(sorted.Cut == opened.Cut);
  if (!opened.Cut) {
    Check(model::WriteCatalogFile("/d/OUT.QRV", opened.Entries).Ok());
    Check(cli::CatalogText(sorted.Entries) == files.files["/d/OUT.QRV"]);
  }

  const std::string upper = [&] {
    std::string u = name;
    model::FileNameValidator().CheckKeystroke(u);
    return u;
  }();
  if (model::FileNameValidator().CheckWhole(upper) && !opened.Cut) {
    const cli::NameSearch search = cli::MakeNameSearch(upper);
    std::vector<std::string_view> fast;
    if (cli::ScanForName(bytes, search, fast)) {
      const std::vector<const model::StoredText*> slow = cli::StepThrough(opened.Entries, search);
      Check(fast.size() == slow.size());
      for (std::size_t i = 0; i < fast.size(); ++i) Check(fast[i] == *slow[i]);
    }
  }

  // Every way of the one pass gives what the passes give, for the name as
  // typed and its field, and the same bytes as a map file give the
  // descriptions of the map list read from them.
  {
    const std::string field = upper + "      ";
    cli::TextScan passes;
    cli::ScanTextInPasses(bytes, upper, field, passes);
    for (const cli::ScanWay way : {cli::ScanWay::Avx512, cli::ScanWay::Avx2}) {
      if (!cli::CanScanWith(way)) continue;
      cli::TextScan one;
      cli::ScanTextWith(way, bytes, upper, field, one);
      Check(one.Seen == passes.Seen && one.MaxLines == passes.MaxLines && one.AtA == passes.AtA &&
            one.AtB == passes.AtB);
    }
    files.files["/d/CAT.MAP"] = bytes;
    const model::MapList maps = std::move(model::ReadMapListFile("/d/CAT.QRV").Maps);
    const std::vector<std::string> codes = {name.substr(0, 3), "A01"};
    std::vector<std::string> described;
    if (cli::DescribeMaps(bytes, codes, described))
      for (std::size_t i = 0; i < codes.size(); ++i) Check(described[i] == model::MapDescription(maps, codes[i]));
  }
  return 0;
}
