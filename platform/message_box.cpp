/*
 * Sends each MessageBox call to one replaceable operation, held in a function-local static that
 * starts out empty.
 */
#include "platform/message_box.h"

#include <utility>

namespace platform {
namespace {
MessageBoxOperation& Installed() {
  static MessageBoxOperation operation;
  return operation;
}
}  // namespace

int MessageBox(Window* owner, std::string_view text, std::string_view caption, unsigned style) {
  MessageBoxOperation& op = Installed();
  // The low four bits are the button set: MB_OK | MB_ICONHAND (0x10) masks to 0 and answers IDOK,
  // MB_YESNO (4) answers IDCANCEL.
  if (!op) return (style & 0x0F) == MB_OK ? IDOK : IDCANCEL;
  return op(owner, std::string(text), std::string(caption), style);
}

MessageBoxOperation SetMessageBoxOperation(MessageBoxOperation operation) {
  return std::exchange(Installed(), std::move(operation));
}

}  // namespace platform
