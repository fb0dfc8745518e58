// qorvel check: what opening and saving a catalog would change, line by line.

#include <map>
#include <string>
#include <vector>

#include "cli/arguments.h"
#include "cli/catalog_scan.h"
#include "cli/catalogs.h"
#include "cli/commands.h"
#include "model/catalog_entry.h"
#include "model/file_name_validator.h"
#include "model/sort_keys.h"
#include "model/text_line_reader.h"
#include "model/text_ops.h"

namespace cli {
namespace {

constexpr char kHelp[] =
    "Usage: qorvel check [--raw] CATALOG...\n"
    "\n"
    "What opening and saving each catalog would change, one line per finding as\n"
    "CATALOG:LINE: what. Lines cut at 255 characters, empty lines, a Ctrl-Z and\n"
    "the bytes after it, later lines with the file name of an earlier one, lines\n"
    "past the 16380-entry limit, lines out of file-name order or without CR LF;\n"
    "and entries whose file-name field the Add dialog could not have made, or\n"
    "whose map code the map file does not list; and map file lines that end in\n"
    "LF only (a line ends at CR), with the description such a line gives.\n"
    "\n"
    "To a terminal the texts are shown in its encoding with control bytes as\n"
    "escapes (\\n, \\x1b); to a pipe, or with --raw, as the catalog holds them.\n"
    "\n"
    "  --raw       the catalog's bytes, also to a terminal\n"
    "  -h, --help  this text\n"
    "\n"
    "Exit status: 0 nothing to report, 1 something found, 2 usage or file errors.\n";

// The field the Add dialog would make of the entry's own file name: when it
// differs, or the name does not pass the check, the dialog could not have
// made this field.
bool FieldAsTheDialogMakesIt(std::string_view entry) {
  const std::string name = model::SplitEntry(entry).FileName;
  // A name may pass the check while the field in the entry, compared with its padding, still
  // differs from the one FormatFileNameField builds.
  return model::FileNameValidator().CheckWhole(name) && model::FormatFileNameField(name) == model::FileNameKey(entry);
}

std::string Quoted(std::string_view text) {
  std::string quoted;
  quoted.reserve(text.size() + 2);
  quoted += '"';
  quoted += text;
  quoted += '"';
  return quoted;
}

// A map file written with LF line ends reads as long lines: each one that
// holds an LF is named by the line an editor shows it on, with the
// description the window takes from it.
void ReportLfOnlyMapLines(const Console& records, const std::string& catalogPath, const std::string& mapPath,
                          std::string& out) {
  FileBytes bytes;
  platform::FileError error = platform::FileError::None;
  // An empty path, or a file that does not load within 256 MiB, gives no finding and no message
  // here, and leaves the exit status alone.
  if (mapPath.empty() || bytes.Load(mapPath, &error, std::size_t{256} << 20) != LoadOutcome::Loaded) return;
  const std::string_view content = bytes.View();
  for (const ScannedLine& line : ScanLines(content).Lines) {
    // Only the first LF of a scanned line counts: a map file with LF ends throughout gives one
    // finding for the whole run, not one per LF.
    const std::size_t lf = line.Text.find('\n');
    if (lf == std::string_view::npos) continue;
    // Lines as an editor counts them: an LF ends one, and so does a CR
    // that no LF follows.
    const std::string_view before = content.substr(0, line.Start + lf);
    // before stops short of the LF found, so the count gives the line which that LF ends: for
    // "AAA", CR LF, "BBB", LF, the CR is skipped, its LF counts, and the number is 2.
    std::size_t number = 1;
    for (std::size_t i = 0; i < before.size(); ++i)
      if (before[i] == '\n' || (before[i] == '\r' && (i + 1 >= before.size() || before[i + 1] != '\n'))) ++number;
    std::string description;
    // An LF becomes a backslash and an n here because Shown leaves bytes as they are for a pipe,
    // where a raw LF would split the finding in two.
    for (const char c : model::SubText(line.Text, 4, 40))
      description += c == '\n' ? std::string("\\n") : std::string(1, c);
    out += records.Shown(catalogPath + ": map file line " + std::to_string(number) + " ends in LF only; map " +
                         Quoted(model::TrimTrailingSpace(model::SubText(line.Text, 0, model::kMapCodeWidth))) +
                         " gets the description " + Quoted(description)) +
           "\n";
  }
}

}  // namespace

// The findings of a catalog are gathered in out and written at once. A catalog that cannot be read
// gets a message on the error stream and the loop goes on, so one bad path does not hide the
// findings of the others.
int RunCheck(const Args& args, const Console& console) {
  Arguments a;
  if (const std::optional<int> done = ReadOptions(args, {{"raw", 0, false}}, "check", kHelp, console, a)) return *done;
  const Console records = ForRecords(console, a.Has("raw"), false);
  if (a.Operands().empty()) return console.Usage("check", "no catalog given");

  bool ok = true;
  bool found = false;
  FileBytes bytes;
  for (const std::string& path : a.Operands()) {
    if (!CatalogPathFits(console, path)) {
      ok = false;
      continue;
    }
    platform::FileError fileError = platform::FileError::None;
    // Every line is looked at; a file far beyond any catalog is not.
    const LoadOutcome loaded = bytes.Load(path, &fileError, std::size_t{256} << 20);
    const std::string_view content = bytes.View();
    if (loaded == LoadOutcome::NotOpened) {
      console.Error(path, "cannot open: " + DescribeOpenFailure(path, fileError));
      ok = false;
      continue;
    }
    if (loaded != LoadOutcome::Loaded) {
      console.Error(path, loaded == LoadOutcome::TooLarge ? "too large to check" : "read error");
      ok = false;
      continue;
    }
    const model::MapListContents mapFile = ReadMapFile(console, path);
    const model::MapList& maps = mapFile.Maps;
    const ScannedFile scanned = ScanLines(content);

    std::string out;
    auto report = [&](std::size_t line, const std::string& what) {
      out += records.Shown(path + ":" + std::to_string(line) + ": " + what) + "\n";
    };
    // The keys do not own their text, so the scanned lines must stay unchanged while the map is in
    // use. It holds the kept lines only; its size is therefore the number of entries so far.
    std::map<std::string_view, std::size_t> firstLineOf;  // file-name key -> line number
    std::string_view previousKey;
    bool orderReported = false;
    for (std::size_t i = 0; i < scanned.Lines.size(); ++i) {
      const ScannedLine& line = scanned.Lines[i];
      const std::size_t number = i + 1;
      // A line of 300 characters is reported as cut at 255; exactly 255 pass. This test and the
      // two after it do not skip the line, so it can get several findings.
      if (line.Length > model::kMaxLineLength)
        report(number, "cut at " + std::to_string(model::kMaxLineLength) + " characters (it has " +
                           std::to_string(line.Length) + ")");
      if (!line.Text.empty() && (line.Ending == ScannedLine::End::Cr || line.Ending == ScannedLine::End::EndOfFile))
        report(number, "ends without CR LF; saving ends it with CR LF");
      if (line.Ending == ScannedLine::End::CtrlZ)
        report(number, "Ctrl-Z: it and the " + std::to_string(content.size() - scanned.CtrlZ - 1) +
                           " bytes after it are dropped");
      if (line.Text.empty()) {
        report(number, "empty line, dropped");
        continue;
      }
      const std::string_view key = model::FileNameKey(line.Text);
      if (const auto it = firstLineOf.find(key); it != firstLineOf.end()) {
        report(number, "same file-name field as line " + std::to_string(it->second) + ", dropped");
        continue;
      }
      if (firstLineOf.size() >= static_cast<std::size_t>(model::kMaxCollectionItems)) {
        report(number, "past the limit of " + std::to_string(model::kMaxCollectionItems) + " entries, dropped");
        continue;
      }
      firstLineOf.emplace(key, number);
      // The comparison is with the last kept line, since dropped ones do not reach previousKey.
      // With A, C, B the third line is reported; further breaks are not, as one sort settles them
      // all.
      if (!orderReported && !previousKey.empty() && model::CompareBytes(key, previousKey) < 0) {
        report(number, "out of file-name order; saving sorts the lines");
        orderReported = true;
      }
      previousKey = key;
      if (!FieldAsTheDialogMakesIt(line.Text))
        report(number, "file-name field " + Quoted(model::FileNameKey(line.Text)) +
                           " is not one the file-name check lets through");
      const std::string code = model::SubText(line.Text, model::kMapCodeColumn, model::kMapCodeWidth);
      // A blank code is no finding. With an empty map list no code could be found, so this test is
      // left out and one note after the loop says so.
      if (maps.Count() > 0 && !model::TrimTrailingSpace(code).empty() && !maps.FindPosition(code).Found)
        report(number, "map code " + Quoted(code) + " is not in the map file");
    }
    if (scanned.CtrlZ != std::string_view::npos &&
        (scanned.Lines.empty() || scanned.Lines.back().Ending != ScannedLine::End::CtrlZ))
      report(scanned.Lines.size() + 1, "Ctrl-Z: it and the " + std::to_string(content.size() - scanned.CtrlZ - 1) +
                                           " bytes after it are dropped");
    ReportLfOnlyMapLines(records, path, mapFile.Path, out);
    // This note counts as a finding too: it makes the exit status 1 unless a file error makes it
    // 2.
    if (maps.Count() == 0 && !firstLineOf.empty())
      out += records.Shown(path) + ": no map file lists a map code; the map codes are not checked\n";
    if (!out.empty()) found = true;
    console.Write(out);
  }
  // A catalog that could not be read outweighs findings. kExitNothing is 1, the status the help
  // gives for something found.
  if (!ok) return kExitError;
  return found ? kExitNothing : kExitOk;
}

}  // namespace cli
