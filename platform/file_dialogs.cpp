/*
 * Passes file dialogs to the operation held in a single static slot, which SetFileDialogOperation
 * swaps.
 */
#include "platform/file_dialogs.h"

#include <utility>

#include "platform/message_box.h"

namespace platform {
namespace {
FileDialogOperation& Installed() {
  static FileDialogOperation operation;
  return operation;
}
}  // namespace

int RunFileDialog(Window* owner, FileDialogKind kind, std::string& path) {
  FileDialogOperation& op = Installed();
  // With no operation installed the answer is IDCANCEL and path stays unchanged.
  return op ? op(owner, kind, path) : IDCANCEL;
}

FileDialogOperation SetFileDialogOperation(FileDialogOperation operation) {
  return std::exchange(Installed(), std::move(operation));
}

}  // namespace platform
