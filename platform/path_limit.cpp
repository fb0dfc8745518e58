#include "platform/path_limit.h"

namespace platform {

std::string PathTooLongText(std::string_view path, std::string_view heading) {
  std::string text(heading);
  text += '\r';
  text += path;
  text += "\rPaths have at most " + std::to_string(kMaxPathLength) + " characters.";
  return text;
}

}  // namespace platform
