/*
 * Works on path text alone, without asking the file system: one function makes a path full, the
 * other words the refusal of one that is too long.
 */
#include "platform/path_limit.h"

#include <vector>

namespace platform {

std::string PathTooLongText(std::string_view path, std::string_view heading) {
  std::string text(heading);
  text += '\r';
  text += path;
  text += "\rPaths have at most " + std::to_string(kMaxPathLength) + " characters.";
  return text;
}

std::string FullPath(std::string_view path, std::string_view currentDirectory) {
  std::string joined;
  if (path.empty() || path.front() != '/') {
    joined.assign(currentDirectory);
    joined.push_back('/');
  }
  joined.append(path);
  // The parts are views into joined, which must stay unchanged until full is built. With "/home"
  // as current directory, "a/../b//c" leaves home, b, c and gives "/home/b/c".
  std::vector<std::string_view> parts;
  std::string_view rest = joined;
  while (!rest.empty()) {
    const std::size_t slash = rest.find('/');
    const std::string_view part = rest.substr(0, slash);
    rest = slash == std::string_view::npos ? std::string_view() : rest.substr(slash + 1);
    if (part.empty() || part == ".") continue;
    if (part == "..") {
      // At the root there is nothing to drop, so "/../a" gives "/a".
      if (!parts.empty()) parts.pop_back();
      continue;
    }
    parts.push_back(part);
  }
  std::string full;
  for (const std::string_view part : parts) {
    full += '/';
    full += part;
  }
  return full.empty() ? std::string("/") : full;
}

}  // namespace platform
