// Fuzz target: any bytes as a catalog file and as its map file, read through
// the text line reader and both file readers from an in-memory file service.
// Also checks what must hold for whatever was read.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "model/catalog_files.h"
#include "model/catalog_store.h"
#include "model/text_line_reader.h"
#include "model/text_ops.h"
#include "fuzz/fuzz_checks.h"
#include "platform/message_box.h"
#include "tests/support/memory_files.h"

namespace {

using fuzz_support::Check;

template <typename Collection, typename Ordering>
void CheckSorted(const Collection& c) {
  for (int16_t i = 1; i < c.Count(); ++i) Check(Ordering::Compare(*c.At(static_cast<int16_t>(i - 1)), *c.At(i)) < 0);
  Check(c.Count() <= model::kMaxCollectionItems);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  static const bool quiet = [] {
    fuzz_support::AnswerBoxesWithOk();
    return true;
  }();
  (void)quiet;

  const std::string bytes(reinterpret_cast<const char*>(data), size);
  testing_support::MemoryFiles files;
  // The first byte picks how the bytes arrive, to reach the buffer edges.
  files.readChunk = size == 0 ? 1 : 1 + data[0] % 7;
  files.files["/d/CAT.QRV"] = bytes;
  files.files["/d/cat.map"] = bytes;

  {
    std::unique_ptr<platform::InputFile> file = files.OpenForReading("/d/CAT.QRV", nullptr);
    model::TextLineReader reader(*file);
    std::string line;
    std::size_t lines = 0;
    while (reader.Next(line) == model::TextLineReader::Result::Line) {
      Check(line.size() <= model::kMaxLineLength);
      Check(line.find('\x1a') == std::string::npos);
      Check(line.find('\r') == std::string::npos);
      Check(++lines <= size + 1);
    }
  }

  model::CatalogFileContents catalog = model::ReadCatalogFile("/d/CAT.QRV");
  CheckSorted<model::EntryCollection, model::FileNameOrdering>(catalog.Entries);
  model::MapListContents maps = model::ReadMapListFile("/d/CAT.QRV");
  CheckSorted<model::MapList, model::MapListOrdering>(maps.Maps);

  model::MapOrderCollection mapOrder;
  model::RebuildMapOrder(&catalog.Entries, mapOrder);
  Check(mapOrder.Count() == catalog.Entries.Count());
  CheckSorted<model::MapOrderCollection, model::MapOrdering>(mapOrder);
  for (int16_t i = 0; i < catalog.Entries.Count(); ++i)
    (void)model::MapDescription(maps.Maps, model::SubText(*catalog.Entries.At(i), 13, 3));
  return 0;
}
