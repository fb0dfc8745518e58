#pragma once
// The program's arguments: --help, --version and the catalogs to open. Read
// before the application object exists, so that --help and --version work
// without a display.

#include <string>
#include <vector>

namespace platform::qt {

struct CommandLine {
  bool Exit = false;  // end at once with ExitCode: help, version or a wrong option
  int ExitCode = 0;
  std::string Out;                    // for stdout
  std::string Err;                    // for stderr
  std::vector<std::string> Catalogs;  // the file names given, byte for byte
};

// args: the whole argv, the program's own name first. version: "1.6".
CommandLine ReadCommandLine(const std::vector<std::string>& args, const std::string& version);

}  // namespace platform::qt
