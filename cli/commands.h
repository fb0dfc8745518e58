#pragma once
// The sub-commands of qorvel. Each takes its arguments (after its name) and
// gives the exit status.

#include <string>
#include <vector>

#include "cli/console.h"

namespace cli {

using Args = std::vector<std::string>;

int RunFind(const Args& args, const Console& console);
int RunList(const Args& args, const Console& console);
int RunCheck(const Args& args, const Console& console);
int RunAdd(const Args& args, const Console& console);
int RunSort(const Args& args, const Console& console);
int RunExport(const Args& args, const Console& console);

// The whole program: argv[1] names the sub-command.
int RunQorvel(int argc, char** argv, const Console& console);

}  // namespace cli
