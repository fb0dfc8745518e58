/*
 * Holds the one identity of the process; the report functions read ProgramName at each call, so
 * the next box shows a changed name.
 */
#include "platform/program_identity.h"

#include <utility>

#include "platform/message_box.h"

namespace platform {
namespace {
ProgramIdentity& Held() {
  static ProgramIdentity identity;
  return identity;
}
}  // namespace

const ProgramIdentity& Identity() { return Held(); }
// Assigns in place: references from Identity() stay valid and see the new values.
void SetIdentity(ProgramIdentity identity) { Held() = std::move(identity); }

void ReportError(Window* owner, std::string_view text) {
  MessageBox(owner, text, Identity().ProgramName, MB_OK | MB_ICONHAND);
}

void ReportNotice(Window* owner, std::string_view text) {
  MessageBox(owner, text, Identity().ProgramName, MB_OK | MB_ICONINFORMATION);
}

}  // namespace platform
