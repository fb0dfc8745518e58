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

constexpr std::size_t kMaxInput = std::size_t{256} << 20;
constexpr const char* kFieldNames[] = {"name", "extension", "map code", "description"};

// The field in the code page, or an error: UTF-8 that is broken, or a
// character the code page does not have.
bool ToCodePage(std::string_view utf8, std::string& bytes, std::string& error) {
  bytes.clear();
  for (std::size_t i = 0; i < utf8.size();) {
    const auto c = static_cast<unsigned char>(utf8[i]);
    std::uint32_t cp = 0;
    std::size_t n = 0;
    if (c < 0x80) cp = c, n = 1;
    else if (c >= 0xC2 && c < 0xE0) cp = c & 0x1F, n = 2;
    else if (c >= 0xE0 && c < 0xF0) cp = c & 0x0F, n = 3;
    else if (c >= 0xF0 && c < 0xF5) cp = c & 0x07, n = 4;
    if (n == 0 || i + n > utf8.size()) {
      error = "not UTF-8";
      return false;
    }
    for (std::size_t k = 1; k < n; ++k) {
      const auto d = static_cast<unsigned char>(utf8[i + k]);
      if ((d & 0xC0) != 0x80) {
        error = "not UTF-8";
        return false;
      }
      cp = (cp << 6) | (d & 0x3F);
    }
    if ((n == 3 && cp < 0x800) || (n == 4 && (cp < 0x10000 || cp > 0x10FFFF)) || (cp >= 0xD800 && cp < 0xE000)) {
      error = "not UTF-8";
      return false;
    }
    const int byte = cp > 0xFFFF ? -1 : platform::UnicodeToCp1252(static_cast<char16_t>(cp));
    if (byte < 0) {
      char name[16];
      std::snprintf(name, sizeof name, "U+%04X", static_cast<unsigned>(cp));
      error = std::string("the character ") + name + " has no place in the Windows code page";
      return false;
    }
    bytes += static_cast<char>(byte);
    i += n;
  }
  return true;
}

// export puts a ' before a field that a spreadsheet would run; it comes off.
std::string_view WithoutFormulaQuote(std::string_view field) {
  if (field.size() >= 2 && field[0] == '\'' && std::string_view("=+-@\t\r").find(field[1]) != std::string_view::npos)
    return field.substr(1);
  return field;
}

struct Line {
  std::size_t Number;
  std::string Text;
};

// The catalog line of a record, or an error. warning tells of a name the Add
// dialog would not make.
bool MakeLine(const Record& record, std::string& line, std::string& error, std::string& warning) {
  std::string fields[3];
  for (std::size_t c = 0; c < 3; ++c) {
    if (!record.Fields[c]) {
      error = std::string("no ") + kFieldNames[c];
      return false;
    }
    std::string why;
    if (!ToCodePage(WithoutFormulaQuote(*record.Fields[c]), fields[c], why)) {
      error = std::string("the ") + kFieldNames[c] + ": " + why;
      return false;
    }
    for (const char ch : fields[c]) {
      const char* what = ch == '\r' ? "a CR" : ch == '\n' ? "an LF" : ch == '\x1a' ? "a Ctrl-Z" : ch == '\0' ? "a NUL"
                                                                                            : ch == ' ' ? "a blank" : nullptr;
      if (what != nullptr) {
        error = std::string(what) + " inside the " + kFieldNames[c];
        return false;
      }
    }
  }
  const std::string& name = fields[0];
  const std::string& extension = fields[1];
  std::string code = fields[2];
  if (name.empty()) {
    error = "no file name";
    return false;
  }
  if (name.size() > 8 || extension.size() > 3) {
    error = name.size() > 8 ? "a name of more than 8 characters" : "an extension of more than 3 characters";
    return false;
  }
  if (code.size() != model::kMapCodeWidth) code = model::NormaliseMapCode(code);
  if (code.size() > model::kMapCodeWidth) {
    error = "a map code of more than 3 characters";
    return false;
  }
  line = model::PadRight(name, ' ', 9) + model::PadRight(extension, ' ', 3) + ' ' + code;
  const std::string typed = extension.empty() ? name : name + "." + extension;
  if (!model::FileNameValidator().CheckWhole(typed) ||
      model::FormatFileNameField(typed) != model::FileNameKey(line))
    warning = TerminalText(typed, false) + " is not a name the Add dialog makes; kept as it is";
  return true;
}

bool ReadInput(const Console& console, const std::string& file, std::string& text) {
  if (file == "-") {
    char buffer[1 << 16];
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, stdin)) > 0;) {
      text.append(buffer, n);
      if (text.size() > kMaxInput) {
        console.Error(file, "more than 256 MB; nothing was written");
        return false;
      }
    }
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
    case LoadOutcome::NotOpened: console.Error(file, "cannot open: " + DescribeFileError(error)); return false;
    case LoadOutcome::ReadFailed: console.Error(file, "read error; nothing was written"); return false;
    case LoadOutcome::TooLarge: console.Error(file, "more than 256 MB; nothing was written"); return false;
    case LoadOutcome::Loaded: break;
  }
  text.assign(bytes.View());
  return true;
}

}  // namespace

int RunImport(const Args& args, const Console& console) {
  Arguments a;
  const std::vector<Option> options = {{"format", 0, true},
                                       {"dry-run", 'n', false},
                                       {"skip-bad", 0, false},
                                       {"strict", 0, false}};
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
    if (!MakeLine(record, line, error, warning)) {
      refuse(record.Line, error);
      continue;
    }
    if (!warning.empty()) {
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
    if (entries.InsertUnique(line).Outcome == model::InsertOutcome::Full) {
      console.Error(path, "a catalog holds at most " + std::to_string(model::kMaxCollectionItems) +
                              " entries; nothing was written");
      return kExitError;
    }
  }
  if (refused > 0 && !skipBad) {
    console.Error(path, std::to_string(refused) + (refused == 1 ? " record" : " records") +
                            " cannot be held; nothing was written");
    return kExitError;
  }
  if (a.Has("dry-run")) {
    std::string out;
    entries.ForEach([&](std::string_view entry) {
      out += entry;
      out += '\n';
    });
    console.Write(out);
    return kExitOk;
  }
  if (entries.Count() == 0) {
    console.Error(path, "no records to import; nothing was written");
    return kExitError;
  }
  TakeModelMessages();
  if (!model::WriteCatalogFile(path, entries, nullptr)) {
    console.Error(path, DescribeSaveFailure(TakeModelMessages()));
    return kExitError;
  }
  return kExitOk;
}

}  // namespace cli
