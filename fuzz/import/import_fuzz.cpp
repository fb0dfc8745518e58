// Fuzz target: any bytes as what import reads (CSV and JSON records, each
// made into catalog lines), and as a catalog whose export is imported again:
// every entry that a record can carry comes back as it was.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "cli/export_records.h"
#include "cli/import_records.h"
#include "cli/record_reader.h"
#include "fuzz/fuzz_checks.h"
#include "model/catalog_entry.h"
#include "model/catalog_files.h"
#include "model/text_ops.h"
#include "tests/support/memory_files.h"

namespace {
using fuzz_support::Check;

// What a catalog line made by import looks like, and so what survives export
// and import unchanged.
bool Representable(std::string_view entry, bool csv) {
  // Twelve columns of name field, a space, then a code of up to three characters: 13 to 16 in all.
  // "README   TXT A01" is 16 long; with an empty code it would be 13.
  if (entry.size() < 13 || entry.size() > 16 || entry[12] != ' ') return false;
  const std::string_view field = entry.substr(0, 12);
  std::string_view name = field.substr(0, 9), extension = field.substr(9, 3), code = entry.substr(13);
  while (!name.empty() && name.back() == ' ') name.remove_suffix(1);
  while (!extension.empty() && extension.back() == ' ') extension.remove_suffix(1);
  // The name has nine columns but may fill only eight: a character in the ninth makes the trimmed
  // name 9 long, which is refused, as is a blank one.
  if (name.empty() || name.size() > 8) return false;
  for (const std::string_view part : {name, extension, code}) {
    for (const char c : part)
      if (model::IsWordSeparator(static_cast<unsigned char>(c)) || c == '\x1a' || c == '\0') return false;
    // Only CSV makes this exception: a part that starts with an apostrophe and then, say, = is not
    // promised back, while the JSON round trip has to return it.
    if (csv && part.size() >= 2 && part[0] == '\'' &&
        std::string_view("=+-@\t\r").find(part[1]) != std::string_view::npos)
      return false;
  }
  // Three characters pass as they are; a shorter code must already equal its normalised form.
  return code.size() == 3 || model::NormaliseMapCode(code) == code;
}

void RoundTrip(const model::EntryCollection& entries, const model::MapList& maps, bool csv) {
  const std::string text = cli::ExportText(entries, maps, csv, false);
  const cli::RecordsRead read = csv ? cli::ReadCsvRecords(text) : cli::ReadJsonRecords(text);
  Check(read.Error.empty());
  // The loop below indexes Records by entry position, so the counts must match first.
  Check(read.Records.size() == static_cast<std::size_t>(entries.Count()));
  std::size_t i = 0;
  entries.ForEach([&](std::string_view entry) {
    std::string line, error, warning;
    // Runs for every entry, but one that is not representable may fail or come back changed.
    const bool made = cli::CatalogLineOf(read.Records[i++], csv, line, error, warning);
    if (Representable(entry, csv)) Check(made && line == entry);
  });
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  static const bool quiet = [] {
    fuzz_support::AnswerBoxesWithOk();
    return true;
  }();
  (void)quiet;
  const std::string bytes(reinterpret_cast<const char*>(data), size);

  for (const bool csv : {true, false}) {
    const cli::RecordsRead read = csv ? cli::ReadCsvRecords(bytes) : cli::ReadJsonRecords(bytes);
    Check(read.Error.empty() || read.ErrorLine >= 1);
    for (const cli::Record& record : read.Records) {
      std::string line, error, warning;
      // A refused record must say why; it yields no line to check.
      if (!cli::CatalogLineOf(record, csv, line, error, warning)) {
        Check(!error.empty());
        continue;
      }
      Check(line.size() >= 13 && line.size() <= 16);
      for (const char c : line) Check(c != '\r' && c != '\n' && c != '\x1a' && c != '\0');
    }
  }

  testing_support::MemoryFiles files;
  files.files["/d/CAT.QRV"] = bytes;
  const model::CatalogFileContents catalog = model::ReadCatalogFile("/d/CAT.QRV");
  // Left empty, so the entries are exported with no map descriptions to draw on.
  const model::MapList maps;
  RoundTrip(catalog.Entries, maps, true);
  RoundTrip(catalog.Entries, maps, false);
  return 0;
}
