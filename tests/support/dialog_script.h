#pragma once
// Test double of the dialog runner: records every dialog with the values it
// was filled with, and answers from a script: OK after the user's edits, or
// Cancel.

#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/dialogs.h"
#include "platform/message_box.h"

namespace testing_support {

struct RunDialogCall {
  int id;
  platform::DialogData in;  // as the dialog opened (checks included)
};

class DialogScript {
 public:
  using Edit = std::function<void(platform::DialogData&)>;

  DialogScript() {
    previous_ = platform::SetDialogOperation(
        [this](platform::Window*, const platform::DialogTemplate& dialog, platform::DialogData& data) {
          runs_.push_back({dialog.Id, data});
          if (answers_.empty()) return platform::IDCANCEL;
          std::optional<Edit> answer = std::move(answers_.front());
          answers_.pop_front();
          if (!answer.has_value()) return platform::IDCANCEL;
          if (*answer) (*answer)(data);
          return platform::IDOK;
        });
  }
  ~DialogScript() { platform::SetDialogOperation(std::move(previous_)); }
  DialogScript(const DialogScript&) = delete;
  DialogScript& operator=(const DialogScript&) = delete;

  // OK, after edit has changed the values as a user would.
  void Ok(Edit edit = {}) { answers_.emplace_back(std::move(edit)); }
  // OK with these texts typed into the controls.
  void Type(std::vector<std::pair<int, std::string>> texts) {
    Ok([texts = std::move(texts)](platform::DialogData& data) {
      for (const auto& [id, text] : texts) data.Values[id].Text = text;
    });
  }
  void Cancel() { answers_.emplace_back(std::nullopt); }

  const std::vector<RunDialogCall>& Runs() const { return runs_; }
  const RunDialogCall& Last() const { return runs_.back(); }
  bool Unanswered() const { return !answers_.empty(); }

 private:
  std::deque<std::optional<Edit>> answers_;
  std::vector<RunDialogCall> runs_;
  platform::DialogOperation previous_;
};

}  // namespace testing_support
