#pragma once
// The collection a CollectionListView shows: a count and, for each index, an
// item's text (or no text). The view owns it and destroys it with its items.
// It travels in the view's record as an object reference, so a concrete
// collection registers a stream type of its own to be written.

#include <cstdint>
#include <optional>
#include <string_view>

#include "stream/stream_registry.h"

namespace listview {

class LineCollection : public stream::Streamable {
 public:
  ~LineCollection() override = default;
  virtual std::int16_t Count() const = 0;
  // The text of item index (0 <= index < Count()); nullopt for an absent item.
  // The text lives as long as the item.
  virtual std::optional<std::string_view> ItemAt(std::int16_t index) const = 0;
};

}  // namespace listview
