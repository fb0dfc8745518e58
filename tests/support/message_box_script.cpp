/*
 * Routes message boxes to a queue of answers for the object's lifetime, logging each box before it
 * is answered and putting the earlier operation back at the end.
 */
#include "tests/support/message_box_script.h"

#include <utility>

namespace testing_support {

MessageBoxScript::MessageBoxScript(std::deque<int> answers) : answers_(std::move(answers)) {
  previous_ = platform::SetMessageBoxOperation(
      [this](platform::Window* owner, const std::string& text, const std::string& caption, unsigned style) {
        shown_.push_back({owner, text, caption, style});
        if (!answers_.empty()) {
          const int id = answers_.front();
          answers_.pop_front();
          return id;
        }
        // Only the low four bits of style pick the fallback; flags above them make no difference.
        return (style & 0x0F) == platform::MB_OK ? platform::IDOK : platform::IDCANCEL;
      });
}

MessageBoxScript::~MessageBoxScript() { platform::SetMessageBoxOperation(std::move(previous_)); }

}  // namespace testing_support
