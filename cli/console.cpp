/*
 * Builds error messages and usage hints for the error stream, and sets up the copy of a Console
 * that records go through: ForRecords fixes the flags once, and Shown then follows them for each
 * text.
 */
#include "cli/console.h"

#include <unistd.h>

#include "cli/terminal_text.h"

namespace cli {

void Console::Error(std::string_view path, std::string_view what) const {
  std::string line = "qorvel: ";
  if (!path.empty()) {
    line += QuotedName(path);
    line += ": ";
  }
  line += what;
  line += '\n';
  std::fflush(Out);  // keep the order of both streams when they go to one place
  std::fwrite(line.data(), 1, line.size(), Err);
}

std::string Console::Shown(std::string_view bytes) const {
  return ForTerminal ? TerminalText(bytes, Utf8) : std::string(bytes);
}

Console ForRecords(const Console& console, bool raw, bool null) {
  Console records = console;
  // The test is on Out alone, so errors sent elsewhere do not matter. Utf8 is looked up only for a
  // terminal, since Shown ignores it otherwise.
  records.ForTerminal = !raw && ::isatty(::fileno(console.Out)) == 1;
  records.Utf8 = records.ForTerminal && LocaleIsUtf8();
  if (null) records.RecordEnd = '\0';
  return records;
}

int Console::Usage(std::string_view command, std::string_view what) const {
  Error("", what);
  std::string hint = "Try 'qorvel ";
  if (!command.empty()) {
    hint += command;
    hint += ' ';
  }
  hint += "--help'.\n";
  std::fwrite(hint.data(), 1, hint.size(), Err);
  return kExitError;
}

}  // namespace cli
