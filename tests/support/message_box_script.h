#pragma once
// Test double of the message box: records every box and answers from a script.

#include <deque>
#include <string>
#include <vector>

#include "platform/message_box.h"

namespace testing_support {

struct ShownBox {
  platform::Window* owner;
  std::string text;
  std::string caption;
  unsigned style;
};

class MessageBoxScript {
 public:
  // Answers are taken in order; when they run out, OK-only boxes get IDOK and
  // others IDCANCEL.
  explicit MessageBoxScript(std::deque<int> answers = {});
  ~MessageBoxScript();
  MessageBoxScript(const MessageBoxScript&) = delete;
  MessageBoxScript& operator=(const MessageBoxScript&) = delete;

  void Answer(int id) { answers_.push_back(id); }
  const std::vector<ShownBox>& Shown() const { return shown_; }
  void Clear() { shown_.clear(); }

 private:
  std::deque<int> answers_;
  std::vector<ShownBox> shown_;
  platform::MessageBoxOperation previous_;
};

}  // namespace testing_support
