// qorvel import: a catalog made from what export wrote, or from a spreadsheet
// with the same columns.

#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "cli/arguments.h"
#include "cli/catalog_scan.h"
#include "cli/catalogs.h"
#include "cli/commands.h"
#include "cli/import_records.h"
#include "cli/record_reader.h"
#include "cli/terminal_text.h"
#include "model/catalog_entry.h"
#include "model/catalog_files.h"
#include "model/file_name_validator.h"
#include "model/sort_keys.h"
#include "model/text_ops.h"
#include "platform/code_page.h"

namespace cli {
namespace {

constexpr char kHelp[] =
    "Usage: qorvel import --format csv|json [-n] [--skip-bad] [--strict] CATALOG FILE\n"
    "\n"
    "Makes CATALOG of the records in FILE (- is the standard input), as export\n"
    "writes them: CSV with a header row naming the columns name, extension, map\n"
    "(and description, which stays in the map file), any quoting RFC 4180\n"
    "allows, LF or CR LF; or a JSON array of objects with those members. Texts\n"
    "are UTF-8 and go back to the Windows code page; a ' that export put before\n"
    "a field a spreadsheet would run is taken off. A map code of 3 characters\n"
    "is kept as it is, a shorter one normalised as in the dialogs (b2 is B02).\n"
    "A record a catalog line cannot hold (a character the code page lacks, a\n"
    "name over 8, an extension or code over 3 characters, a blank, CR, LF or\n"
    "Ctrl-Z in a field, a file name given twice) is named with its line, and\n"
    "nothing is written. A name the Add dialog would not make (lower case,\n"
    "other characters) is kept as it is, with a warning.\n"
    "CATALOG is replaced, safely: a failed write leaves the old file as it was.\n"
    "\n"
    "  --format csv|json  the format of FILE\n"
    "  -n, --dry-run      print the catalog's lines, write nothing\n"
    "  --skip-bad         leave out the records that cannot be held, write the rest\n"
    "  --strict           refuse names the Add dialog would not make\n"
    "  -h, --help         this text\n"
    "\n"
    "Exit status: 0 written, 2 usage or file errors, or records refused.\n";

// Counted in bytes, 268,435,456 of them, for the standard input and for a file alike. The messages
// below spell the limit out as 256 MB, so change them with it.
constexpr std::size_t kMaxInput = std::size_t{256} << 20;
// Reports a failure itself, so the caller just returns on false. The standard input is appended to
// text while a file replaces it; the caller passes an empty string, so both come to the same.
bool ReadInput(const Console& console, const std::string& file, std::string& text) {
  if (file == "-") {
    char buffer[1 << 16];
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, stdin)) > 0;) {
      text.append(buffer, n);
      // Tested after the append, so text can run past the limit by at most one buffer of 64 KB
      // before the read is given up.
      if (text.size() > kMaxInput) {
        console.Error(file, "more than 256 MB; nothing was written");
        return false;
      }
    }
    // fread returns 0 at the end and on an error alike. Without this test an input that broke off
    // halfway would pass as a complete, shorter file.
    if (std::ferror(stdin)) {
      console.Error(file, "read error; nothing was written");
      return false;
    }
    return true;
  }
  if (!RefuseDirectory(console, file)) return false;
  FileBytes bytes;
  platform::FileError error = platform::FileError::None;
  switch (bytes.Load(file, &error, kMaxInput)) {
    case LoadOutcome::NotOpened: console.Error(file, "cannot open: " + DescribeOpenFailure(file, error)); return false;
    case LoadOutcome::ReadFailed: console.Error(file, "read error; nothing was written"); return false;
    case LoadOutcome::TooLarge: console.Error(file, "more than 256 MB; nothing was written"); return false;
    case LoadOutcome::Loaded: break;
  }
  // A copy, because bytes ends with this function.
  text.assign(bytes.View());
  return true;
}

}  // namespace

// Nothing is written until the last line: the whole input is read, parsed and tested record by
// record into entries before SaveCatalog is called. A return before that leaves CATALOG as it was.
int RunImport(const Args& args, const Console& console) {
  Arguments a;
  const std::vector<Option> options = {
      {"format", 0, true}, {"dry-run", 'n', false}, {"skip-bad", 0, false}, {"strict", 0, false}};
  if (const std::optional<int> done = ReadOptions(args, options, "import", kHelp, console, a)) return *done;
  const std::optional<std::string> format = a.Value("format");
  if (!format) return console.Usage("import", "--format csv or --format json expected");
  if (*format != "csv" && *format != "json") return console.Usage("import", "unknown format '" + *format + "'");
  if (a.Operands().size() != 2) return console.Usage("import", "a catalog and a file expected");
  const std::string& path = a.Operands()[0];
  const std::string& file = a.Operands()[1];
  if (!CatalogPathFits(console, path) || !RefuseDirectory(console, path)) return kExitError;

  std::string text;
  if (!ReadInput(console, file, text)) return kExitError;
  const RecordsRead read = *format == "csv" ? ReadCsvRecords(text) : ReadJsonRecords(text);
  // A parse error ends the run even with --skip-bad, which covers records that were read but
  // cannot be held.
  if (!read.Error.empty()) {
    console.Error(file + ":" + std::to_string(read.ErrorLine), read.Error + "; nothing was written");
    return kExitError;
  }

  const bool skipBad = a.Has("skip-bad");
  std::size_t refused = 0;
  auto refuse = [&](std::size_t line, const std::string& what) {
    console.Error(file + ":" + std::to_string(line), what + (skipBad ? "; left out" : ""));
    ++refused;
  };
  std::map<std::string, std::size_t> firstLineOf;  // file-name field -> line
  model::EntryCollection entries;
  for (const Record& record : read.Records) {
    std::string line, error, warning;
    if (!CatalogLineOf(record, *format == "csv", line, error, warning)) {
      refuse(record.Line, error);
      continue;
    }
    if (!warning.empty()) {
      // Strict turns the warning into a refusal before the name is noted below, so a record
      // refused here does not make a later one a duplicate.
      if (a.Has("strict")) {
        refuse(record.Line, warning.substr(0, warning.find(';')));
        continue;
      }
      console.Error(file + ":" + std::to_string(record.Line), warning);
    }
    const std::string key(model::FileNameKey(line));
    if (const auto it = firstLineOf.find(key); it != firstLineOf.end()) {
      refuse(record.Line, "the same file name as line " + std::to_string(it->second));
      continue;
    }
    firstLineOf.emplace(key, record.Line);
    // Repeated names were turned away above, so Full is the outcome left to look for. It ends the
    // run with or without --skip-bad.
    if (entries.InsertUnique(line).Outcome == model::InsertOutcome::Full) {
      console.Error(path, "a catalog holds at most " + std::to_string(model::kMaxCollectionItems) +
                              " entries; nothing was written");
      return kExitError;
    }
  }
  // Decided after the loop, so that one run names the bad records together. It also stands before
  // the dry run, which then prints no lines and fails as the real import would.
  if (refused > 0 && !skipBad) {
    console.Error(path, std::to_string(refused) + (refused == 1 ? " record" : " records") +
                            " cannot be held; nothing was written");
    return kExitError;
  }
  if (a.Has("dry-run")) {
    std::string out;
    // Printed from the collection and not from the input, so the lines come in the order the
    // collection gives them.
    entries.ForEach([&](std::string_view entry) {
      out += entry;
      out += '\n';
    });
    console.Write(out);
    return kExitOk;
  }
  // Keeps an input without usable records, such as one where --skip-bad left out everything, from
  // replacing an existing catalog with an empty one.
  if (entries.Count() == 0) {
    console.Error(path, "no records to import; nothing was written");
    return kExitError;
  }
  return SaveCatalog(console, path, entries) ? kExitOk : kExitError;
}

}  // namespace cli
