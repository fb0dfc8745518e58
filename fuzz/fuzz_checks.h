#pragma once

// What every fuzz target needs around the code it drives.

#include <cstdlib>
#include <string>

#include "platform/message_box.h"

namespace fuzz_support {

// A broken expectation ends the run as a crash, which the fuzzer keeps.
inline void Check(bool condition) {
  if (!condition) std::abort();
}

// Every message box is answered with OK at once; count, when given, counts them.
inline void AnswerBoxesWithOk(int* count = nullptr) {
  platform::SetMessageBoxOperation([count](platform::Window*, const std::string&, const std::string&, unsigned) {
    if (count != nullptr) ++*count;
    return platform::IDOK;
  });
}

}  // namespace fuzz_support
