#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "listview/line_collection.h"
#include "stream/object_stream.h"

namespace testing_support {

// A list's lines of fixed texts, for the tests of the list window; nothing
// of it goes into a stream.
class FixedLines : public listview::LineCollection {
 public:
  explicit FixedLines(std::vector<std::string> lines) : lines_(std::move(lines)) {}
  FixedLines(int count, std::string text) : lines_(static_cast<std::size_t>(count), std::move(text)) {}
  std::int16_t Count() const override { return static_cast<std::int16_t>(lines_.size()); }
  std::optional<std::string_view> ItemAt(std::int16_t i) const override {
    return std::string_view(lines_.at(static_cast<std::size_t>(i)));
  }
  void Write(stream::ObjectStream&) const override {}

 private:
  std::vector<std::string> lines_;
};

}  // namespace testing_support
