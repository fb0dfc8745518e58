#pragma once
// The process-wide identity strings, computed once at start-up and read by
// everything that shows a message box, plus the two message kinds that every
// part of the program reports through.

#include <string>
#include <string_view>

namespace platform {

class Window;

struct ProgramIdentity {
  std::string ProgramName = "QORVELW";  // upper case; the caption of every message box
  std::string ProgramDir;               // ends in "/"
  std::string VersionTitle = "QORVELW v1.6";
  std::string SettingsSignature = std::string("QORVELW v1.6 settings") + '\x1A';
  std::string SettingsPath;
};

const ProgramIdentity& Identity();
void SetIdentity(ProgramIdentity identity);

// An error: caption ProgramName, stop icon, OK.
void ReportError(Window* owner, std::string_view text);
// A notice: caption ProgramName, information icon, OK.
void ReportNotice(Window* owner, std::string_view text);

}  // namespace platform
