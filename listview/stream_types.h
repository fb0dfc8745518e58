#pragma once
// Registers the list view's classes with an object stream registry.

#include <cstdint>

namespace stream {
class StreamRegistry;
}  // namespace stream

namespace listview {

inline constexpr std::uint16_t kListFontTypeId = 1050;
inline constexpr std::uint16_t kListViewTypeId = 1051;
inline constexpr std::uint16_t kCollectionListViewTypeId = 1052;

// ListFont 1050, ListView 1051, CollectionListView 1052.
void RegisterStreamTypes(stream::StreamRegistry& registry);

}  // namespace listview
