#pragma once
// What a sub-command works with: its output, its error stream and the
// directory walks. Errors read "qorvel: <path>: <what>".

#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "platform/directory_lister.h"

namespace cli {

inline constexpr int kExitOk = 0;
inline constexpr int kExitNothing = 1;  // nothing found, or something would change
inline constexpr int kExitError = 2;    // usage or file errors

struct Console {
  std::FILE* Out = stdout;
  std::FILE* Err = stderr;
  platform::DirectoryLister* Directories = nullptr;
  // Absolute; a relative name is measured against it as the window program
  // would hold it. Empty: names are measured as given.
  std::string WorkingDirectory;
  // How records go out: for a terminal the catalog's characters with control
  // bytes as escapes (else the bytes as they are); each ended by RecordEnd.
  bool ForTerminal = false;
  bool Utf8 = false;
  char RecordEnd = '\n';

  void Write(std::string_view text) const { std::fwrite(text.data(), 1, text.size(), Out); }
  // Catalog bytes or a path, as records show them.
  std::string Shown(std::string_view bytes) const;
  void Error(std::string_view path, std::string_view what) const;
  // A usage error of a sub-command, with the hint where its usage is.
  int Usage(std::string_view command, std::string_view what) const;
};

// The console for a sub-command's records: escaped for a terminal unless
// --raw was given (raw), records ended by a NUL with --null (null).
Console ForRecords(const Console& console, bool raw, bool null);

}  // namespace cli
