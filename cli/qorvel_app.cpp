/*
 * Turns the command line into a call of one sub-command and passes its exit status back. RunQorvel
 * answers the program's own help and version, looks up other words with FindCommand and hands the
 * command the arguments after its name. The commands come back to ReadOptions for parsing and for
 * their --help; when it returns a status, the command is to end with it, and without one the
 * parsed arguments are ready in a.
 */
#include <cstring>
#include <string>
#include <utility>

#include "cli/commands.h"

#ifndef QORVEL_VERSION
// A build that defines this must give a string literal, since --version joins it to the literals
// beside it.
#define QORVEL_VERSION "unknown"
#endif

namespace cli {

std::optional<int> ReadOptions(const Args& args, std::vector<Option> options, std::string_view command,
                               std::string_view help, const Console& console, Arguments& a) {
  // Goes into the by-value copy, so a command's own list need not name help, and has to be there
  // before Parse.
  options.push_back({"help", 'h', false});
  std::string error;
  // Tested before help, so a parse error wins over a --help given beside it.
  if (!a.Parse(args, options, error)) return console.Usage(command, error);
  if (a.Has("help")) {
    console.Write(help);
    return kExitOk;
  }
  return std::nullopt;
}

namespace {

constexpr char kHelp[] =
    "Usage: qorvel COMMAND [ARGS...]\n"
    "       qorvel --help | --version\n"
    "\n"
    "The catalogs of files and maps (*.QRV with their .MAP files) from the command\n"
    "line, read and written exactly as the window program does.\n"
    "\n"
    "Commands:\n"
    "  find NAME [PATH...]            entries whose file name starts with NAME\n"
    "  find --map CODE [PATH...]      entries of a map\n"
    "  find --glob PATTERN [PATH...]  entries whose name fits DOS wildcards\n"
    "  list CATALOG                   the rows as the window shows them\n"
    "  check CATALOG...               what opening and saving would change\n"
    "  add --map CODE CATALOG DIR...  entries for the files of directories\n"
    "  sort [-o OUT] CATALOG...       sort and write back, as Open and Save would\n"
    "  export --format FMT CATALOG    records in UTF-8, FMT csv or json\n"
    "  import --format FMT CAT FILE   a catalog made of such records\n"
    "  sync --map CODE CATALOG DIR... the entries of a map made to match a disk\n"
    "  dupes [PATH...]                file names held by more than one catalog\n"
    "  maps CATALOG...                each map, its description and entries\n"
    "\n"
    "'qorvel help COMMAND' or 'qorvel COMMAND --help' tells more of each.\n"
    "Exit status: 0 success, 1 nothing found or something would change,\n"
    "2 usage or file errors.\n";

}  // namespace

using Command = int (*)(const Args&, const Console&);

// Compares the exact name and gives nullptr for an unknown one, which callers must test. A new
// command needs a row here and a line in kHelp.
Command FindCommand(std::string_view name) {
  static constexpr std::pair<std::string_view, Command> kCommands[] = {
      {"find", RunFind},     {"list", RunList}, {"check", RunCheck}, {"add", RunAdd},       {"sort", RunSort},
      {"export", RunExport}, {"sync", RunSync}, {"dupes", RunDupes}, {"import", RunImport}, {"maps", RunMaps},
  };
  for (const auto& [n, run] : kCommands)
    if (n == name) return run;
  return nullptr;
}

int RunQorvel(int argc, char** argv, const Console& console) {
  if (argc < 2) return console.Usage("", "no command given");
  const std::string command = argv[1];
  // help without a second word is answered here, so the branch for help COMMAND can rely on
  // argv[2].
  if (command == "--help" || command == "-h" || (command == "help" && argc == 2)) {
    console.Write(kHelp);
    return kExitOk;
  }
  if (command == "--version") {
    console.Write("qorvel " QORVEL_VERSION "\n");
    return kExitOk;
  }
  // qorvel help COMMAND is qorvel COMMAND --help.
  if (command == "help") {
    const Command run = FindCommand(argv[2]);
    if (run == nullptr) return console.Usage("", "unknown command '" + std::string(argv[2]) + "'");
    return run({"--help"}, console);
  }
  // The size test lets a lone - through, to be reported as an unknown command.
  if (command.size() > 1 && command[0] == '-') return console.Usage("", "unknown option '" + command + "'");
  const Command run = FindCommand(command);
  if (run == nullptr) return console.Usage("", "unknown command '" + command + "'");
  // argc is at least 2 here, so the range is valid, and it is empty when nothing follows the
  // command.
  return run(Args(argv + 2, argv + argc), console);
}

}  // namespace cli
