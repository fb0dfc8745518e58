/*
 * Puts a handler in place of the file dialogs for as long as a FileDialogScript lives. Tests queue
 * answers beforehand with Choose and Cancel; each dialog takes the oldest one, and Opened shows
 * what was asked. The destructor restores the operation found at construction, so overlapping
 * scripts must end in reverse order.
 */
#pragma once
// Test double of the file dialogs: records what each was opened with and
// answers from a script (a path to confirm, or a cancel).

#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "platform/file_dialogs.h"
#include "platform/message_box.h"

namespace testing_support {

struct OpenedDialog {
  platform::FileDialogKind kind;
  std::string initialText;
};

class FileDialogScript {
 public:
  FileDialogScript() {
    previous_ =
        platform::SetFileDialogOperation([this](platform::Window*, platform::FileDialogKind kind, std::string& path) {
          // Logged before path is overwritten, so initialText is what the caller passed in.
          opened_.push_back({kind, path});
          // With no answer left the dialog cancels too. Either way path stays unchanged.
          if (answers_.empty() || !answers_.front().has_value()) {
            if (!answers_.empty()) answers_.pop_front();
            return platform::IDCANCEL;
          }
          path = *answers_.front();
          answers_.pop_front();
          return platform::IDOK;
        });
  }
  ~FileDialogScript() { platform::SetFileDialogOperation(std::move(previous_)); }
  FileDialogScript(const FileDialogScript&) = delete;
  FileDialogScript& operator=(const FileDialogScript&) = delete;

  void Choose(std::string path) { answers_.emplace_back(std::move(path)); }
  void Cancel() { answers_.emplace_back(std::nullopt); }
  const std::vector<OpenedDialog>& Opened() const { return opened_; }

 private:
  std::deque<std::optional<std::string>> answers_;
  std::vector<OpenedDialog> opened_;
  platform::FileDialogOperation previous_;
};

}  // namespace testing_support
