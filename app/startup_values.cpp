/*
 * Derives the program's name, directory, title, settings signature and settings path from the
 * start-up inputs alone. ComputeIdentity drives the rest: the executable path yields the name and
 * directory, and the environment may then send the settings file elsewhere. Directories meant for
 * a file name carry a trailing "/", so the name is simply appended.
 */
#include "app/startup_values.h"

#include <algorithm>

#include "platform/path_limit.h"

namespace app {
namespace {

char UpperAsciiChar(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

std::string Upper(std::string_view text) {
  std::string out(text);
  std::transform(out.begin(), out.end(), out.begin(), UpperAsciiChar);
  return out;
}

std::string_view BaseName(std::string_view path) {
  const std::size_t slash = path.rfind('/');
  return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

}  // namespace

std::string ExpandPath(std::string_view path, std::string_view currentDirectory) {
  std::string out = platform::FullPath(path, currentDirectory);
  // A trailing "/" in the input names a directory; keep it so callers can tell.
  if (!path.empty() && path.back() == '/' && out.back() != '/') out.push_back('/');
  return out;
}

std::string LookUpSetting(const std::vector<std::string>& environment) {
  static constexpr std::string_view kName = "SETTING";
  for (const std::string& entry : environment) {
    // The length test comes first to keep the index in range; the "=" test then rejects longer
    // names such as SETTINGS=x.
    if (entry.size() <= kName.size() || entry[kName.size()] != '=') continue;
    if (Upper(std::string_view(entry).substr(0, kName.size())) == kName) return entry.substr(kName.size() + 1);
  }
  return {};
}

std::string ProgramNameOf(std::string_view executablePath) {
  std::string_view name = BaseName(executablePath);
  const std::size_t dot = name.rfind('.');
  // A leading dot starts no extension: ".tool" stays whole, while "tool.v2.exe" loses only ".exe"
  // and becomes TOOL.V2.
  if (dot != std::string_view::npos && dot > 0) name = name.substr(0, dot);
  return Upper(name);
}

std::string ProgramDirOf(std::string_view executablePath, std::string_view currentDirectory) {
  const std::string full = ExpandPath(executablePath, currentDirectory);
  return full.substr(0, full.rfind('/') + 1);
}

std::string SettingsDirectoryOf(const StartupInputs& inputs, const std::string& programDir) {
  const std::string value = LookUpSetting(inputs.Environment);
  // An entry "SETTING=" with nothing after it counts the same as no entry.
  if (value.empty()) return programDir;
  std::string dir = ExpandPath(value, inputs.CurrentDirectory);
  if (dir.size() > 1 && dir.back() == '/') dir.pop_back();
  // The root returns early, since the "/" added below would make it "//".
  if (dir == "/") return dir;
  // The kind of entry is not examined: an ordinary file of that name passes,
  // and the settings file then simply cannot be opened under it.
  if (!inputs.EntryExists || !inputs.EntryExists(dir)) return programDir;
  return dir + "/";
}

platform::ProgramIdentity ComputeIdentity(const StartupInputs& inputs) {
  platform::ProgramIdentity id;
  id.ProgramName = ProgramNameOf(inputs.ExecutablePath);
  id.ProgramDir = ProgramDirOf(inputs.ExecutablePath, inputs.CurrentDirectory);
  // Later strings build on earlier ones, so order matters: /opt/q/tool gives TOOL, then "TOOL
  // v1.6" and, with no SETTING, /opt/q/TOOL.SET.
  id.VersionTitle = id.ProgramName + " " + std::string(kVersion);
  id.SettingsSignature = id.VersionTitle + " settings" + '\x1A';
  id.SettingsPath = SettingsDirectoryOf(inputs, id.ProgramDir) + id.ProgramName + ".SET";
  return id;
}

}  // namespace app
