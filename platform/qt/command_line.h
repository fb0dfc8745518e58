#pragma once
// The program's arguments: --help, --version, --new-instance, the toolkit's
// own options and the catalogs to open. Read before the application object
// exists, so that --help and --version work without a display.

#include <string>
#include <vector>

namespace platform::qt {

struct CommandLine {
  bool Exit = false;  // end at once with ExitCode: help, version or a wrong option
  int ExitCode = 0;
  std::string Out;                    // for stdout
  std::string Err;                    // for stderr
  std::vector<std::string> Catalogs;  // the file names given, byte for byte
  bool NewInstance = false;           // --new-instance: never hand the names to a running program
  // The toolkit's options (-platform xcb, -style Fusion, -reverse, ...), each
  // with its value, in their order: given to the application object.
  std::vector<std::string> ToolkitArguments;
  std::string Platform;  // the value of -platform, if given
  std::string Display;   // the value of -display, if given
};

// args: the whole argv, the program's own name first. version: "1.6".
CommandLine ReadCommandLine(const std::vector<std::string>& args, const std::string& version);

}  // namespace platform::qt
