#pragma once
// The fonts' configuration (the system's font files and the rules that choose
// among them) takes a good part of a start to read. Read here on a thread of
// its own while the toolkit starts, the toolkit's first look at its fonts
// finds it read.

#include <thread>

namespace platform::qt {

class FontConfigurationReader {
 public:
  // Starts the reading (nothing where the build has no fontconfig).
  FontConfigurationReader();
  // Waits for the reading to end.
  ~FontConfigurationReader();
  FontConfigurationReader(const FontConfigurationReader&) = delete;
  FontConfigurationReader& operator=(const FontConfigurationReader&) = delete;

 private:
  std::thread thread_;
};

}  // namespace platform::qt
