#pragma once
// The identity strings and paths computed once at start-up. Everything here is
// a pure function of what it is given (executable path, environment, current
// directory, an existence test), so tests pass those in.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/program_identity.h"

namespace app {

inline constexpr std::string_view kVersion = "v1.6";

struct StartupInputs {
  std::string ExecutablePath;                           // as the system reports it for the running program
  std::vector<std::string> Environment;                 // "NAME=value" entries, in the environment's order
  std::string CurrentDirectory;                         // absolute
  std::function<bool(const std::string&)> EntryExists;  // any kind of directory entry
};

// Absolute form of path (relative ones are taken against currentDirectory),
// with ".", ".." and repeated "/" resolved. Case is kept.
std::string ExpandPath(std::string_view path, std::string_view currentDirectory);

// The value of the first entry named SETTING (ASCII letters compared without
// regard to case) directly followed by "="; empty when there is none.
std::string LookUpSetting(const std::vector<std::string>& environment);

std::string ProgramNameOf(std::string_view executablePath);  // base name, no extension, upper case
std::string ProgramDirOf(std::string_view executablePath, std::string_view currentDirectory);  // ends in "/"
std::string SettingsDirectoryOf(const StartupInputs& inputs, const std::string& programDir);   // ends in "/"

platform::ProgramIdentity ComputeIdentity(const StartupInputs& inputs);

}  // namespace app
