#pragma once
// A sorted collection of texts with no two items that compare equal, searched
// by binary search. The texts are held through pointers, so an item's text
// never moves while the collection changes around it: another collection may
// keep a pointer to it. Who keeps the texts themselves is up to the derived
// collection (see catalog_collections.h).
//
// A collection holds at most kMaxCollectionItems items. An insert into a full
// collection is refused (InsertOutcome::Full) and changes nothing.

#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "model/sort_keys.h"
#include "model/text_arena.h"

namespace model {

inline constexpr int16_t kMaxCollectionItems = 16380;

struct Position {
  bool Found = false;
  int16_t Index = 0;  // of the equal item, or where the key would be inserted (0 to count)
};

enum class InsertOutcome { Inserted, Duplicate, Full };

struct InsertResult {
  InsertOutcome Outcome = InsertOutcome::Inserted;
  int16_t Index = 0;  // where the text now is, where the equal item is, or where it would have gone
};

struct BulkResult {
  int16_t Kept = 0;
  // Texts with further keys were left out because the collection was full.
  bool Cut = false;
};

// Ordering: one of FileNameOrdering, MapOrdering, MapListOrdering.
template <typename Ordering>
class SortedCollection {
 public:
  SortedCollection(int16_t initialCapacity, int16_t growthStep) : capacity_(initialCapacity), step_(growthStep) {
    items_.reserve(static_cast<std::size_t>(capacity_));
  }

  int16_t Count() const { return static_cast<int16_t>(items_.size()); }
  int16_t Capacity() const { return capacity_; }
  bool IsFull() const { return Count() >= kMaxCollectionItems; }

  // The collection's comparison is called with the item first and the key
  // second. On equality the search goes on to the left, so the index is that
  // of the first equal item.
  Position FindPosition(std::string_view key) const {
    int low = 0;
    int high = static_cast<int>(items_.size()) - 1;
    bool found = false;
    while (low <= high) {
      const int middle = (low + high) / 2;
      const int c = Ordering::Compare(*items_[static_cast<std::size_t>(middle)], key);
      if (c < 0) {
        low = middle + 1;
      } else {
        high = middle - 1;
        if (c == 0) {
          found = true;
          low = middle;
        }
      }
    }
    return {found, static_cast<int16_t>(low)};
  }

  // Null outside 0 to Count() - 1.
  const StoredText* At(int16_t index) const {
    if (index < 0 || index >= Count()) return nullptr;
    return items_[static_cast<std::size_t>(index)];
  }

  // Calls f(const StoredText&) for every item in index order.
  template <typename F>
  void ForEach(F&& f) const {
    for (const StoredText* item : items_) f(*item);
  }

 protected:
  using Item = const StoredText*;

  // Inserts the text that make() gives (called only when key is new and
  // there is room), key being its text.
  template <typename Make>
  InsertResult InsertItem(std::string_view key, Make&& make) {
    const Position at = FindPosition(key);
    if (at.Found) return {InsertOutcome::Duplicate, at.Index};
    if (!MakeRoom()) return {InsertOutcome::Full, at.Index};
    items_.insert(items_.begin() + at.Index, make());
    return {InsertOutcome::Inserted, at.Index};
  }

  // Removes the item equal to key and hands it back; null when none is.
  Item TakeItem(std::string_view key) {
    const Position at = FindPosition(key);
    if (!at.Found) return nullptr;
    Item item = items_[static_cast<std::size_t>(at.Index)];
    items_.erase(items_.begin() + at.Index);
    return item;
  }

  void ClearItems() { items_.clear(); }

  // Replaces the contents by what inserting the items one by one, in the
  // order given, into an empty collection would give: of items with equal
  // keys the first stays; once the collection is full, items with further
  // keys are left out. Sorting once instead of inserting keeps a load of a
  // full catalog to n log n comparisons.
  BulkResult AssignItems(std::vector<Item> items) {
    BulkResult result;
    // A file written by the program is in order already, every key once: one
    // pass over the texts tells, and they are taken as they are.
    if (items.size() <= static_cast<std::size_t>(kMaxCollectionItems) &&
        std::adjacent_find(items.begin(), items.end(), [](Item a, Item b) { return Ordering::Compare(*a, *b) >= 0; }) ==
            items.end()) {
      AssignOrdered(std::move(items));
      result.Kept = Count();
      return result;
    }
    struct Keyed {
      PackedKey key;
      std::size_t index;
    };
    std::vector<Keyed> keyed(items.size());
    for (std::size_t i = 0; i < items.size(); ++i) keyed[i] = {Ordering::Pack(*items[i]), i};
    // Equal keys stay in their order, so the first of each run is the earliest.
    std::sort(keyed.begin(), keyed.end(), [](const Keyed& a, const Keyed& b) {
      if (a.key != b.key) return a.key < b.key;
      return a.index < b.index;
    });

    std::vector<std::size_t> kept;
    kept.reserve(keyed.size());
    for (std::size_t i = 0; i < keyed.size(); ++i)
      if (i == 0 || keyed[i].key != keyed[i - 1].key) kept.push_back(keyed[i].index);

    const auto limit = static_cast<std::size_t>(kMaxCollectionItems);
    if (kept.size() > limit) {
      // Inserting in order would have kept the keys met first.
      std::vector<std::size_t> first(kept);
      std::nth_element(first.begin(), first.begin() + static_cast<std::ptrdiff_t>(limit - 1), first.end());
      const std::size_t lastTaken = first[limit - 1];
      std::erase_if(kept, [&](std::size_t index) { return index > lastTaken; });
      result.Cut = true;
    }

    std::vector<Item> ordered;
    ordered.reserve(kept.size());
    for (std::size_t index : kept) ordered.push_back(items[index]);
    AssignOrdered(std::move(ordered));
    result.Kept = Count();
    return result;
  }

  // Replaces the contents by items that are already in the collection's
  // order, all keys distinct, at most kMaxCollectionItems of them.
  void AssignOrdered(std::vector<Item> items) {
    items_.clear();
    // The capacity that inserting one by one would have reached.
    while (capacity_ < static_cast<int>(items.size()))
      capacity_ = static_cast<int16_t>(std::min<int>(capacity_ + step_, kMaxCollectionItems));
    if (items.capacity() < static_cast<std::size_t>(capacity_)) items.reserve(static_cast<std::size_t>(capacity_));
    items_ = std::move(items);
  }

 private:
  // Raises the capacity by one growth step when the collection is full;
  // false when it already holds the most it may.
  bool MakeRoom() {
    if (Count() < capacity_) return true;
    if (Count() >= kMaxCollectionItems) return false;
    capacity_ = static_cast<int16_t>(std::min<int>(capacity_ + step_, kMaxCollectionItems));
    items_.reserve(static_cast<std::size_t>(capacity_));
    return true;
  }

  std::vector<Item> items_;
  int16_t capacity_;
  int16_t step_;
};

}  // namespace model
