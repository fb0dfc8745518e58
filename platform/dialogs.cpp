/*
 * Finds controls in a template by id and hands dialogs to a replaceable operation, kept in one
 * slot for the whole program.
 */
#include "platform/dialogs.h"

#include <utility>

#include "platform/message_box.h"

namespace platform {
namespace {
DialogOperation& Installed() {
  static DialogOperation operation;
  return operation;
}
}  // namespace

const ControlTemplate* DialogTemplate::Control(int id) const {
  for (const ControlTemplate& c : Controls)
    if (c.Id == id) return &c;
  return nullptr;
}

int RunDialog(Window* owner, const DialogTemplate& dialog, DialogData& data) {
  DialogOperation& op = Installed();
  // Calling an empty std::function would throw; with none installed the dialog counts as
  // cancelled.
  return op ? op(owner, dialog, data) : IDCANCEL;
}

DialogOperation SetDialogOperation(DialogOperation operation) {
  return std::exchange(Installed(), std::move(operation));
}

}  // namespace platform
