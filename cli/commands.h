#pragma once
// The sub-commands of qorvel. Each takes its arguments (after its name) and
// gives the exit status.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "cli/arguments.h"
#include "cli/console.h"

namespace cli {

using Args = std::vector<std::string>;

// Reads the options of a sub-command into a; every one also takes -h and
// --help. Gives the exit status when the command has nothing left to do (a
// usage error reported, or its help written), else nothing.
std::optional<int> ReadOptions(const Args& args, std::vector<Option> options, std::string_view command,
                               std::string_view help, const Console& console, Arguments& a);

int RunFind(const Args& args, const Console& console);
int RunList(const Args& args, const Console& console);
int RunCheck(const Args& args, const Console& console);
int RunAdd(const Args& args, const Console& console);
int RunSort(const Args& args, const Console& console);
int RunExport(const Args& args, const Console& console);
int RunSync(const Args& args, const Console& console);
int RunDupes(const Args& args, const Console& console);
int RunImport(const Args& args, const Console& console);
int RunMaps(const Args& args, const Console& console);

// The whole program: argv[1] names the sub-command.
int RunQorvel(int argc, char** argv, const Console& console);

}  // namespace cli
