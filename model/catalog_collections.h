#pragma once
// The three collections of a catalog: the entries in file-name order (which own
// the entry texts), the same texts in map order (owning none) and the map list
// (which owns its lines).

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "model/sort_keys.h"
#include "model/sorted_collection.h"

namespace model {

// A sorted collection that owns its texts: freeing an item destroys its text.
template <typename Ordering>
class OwningTextCollection : public SortedCollection<std::unique_ptr<std::string>, Ordering> {
  using Base = SortedCollection<std::unique_ptr<std::string>, Ordering>;

 public:
  using Base::Base;

  // Inserts a copy of text unless an equal item is there or the collection is full.
  InsertResult InsertUnique(std::string text) { return this->InsertItem(std::make_unique<std::string>(std::move(text))); }

  // Removes the item equal to key and destroys its text. False when there is none.
  bool Free(std::string_view key) { return this->TakeItem(key) != nullptr; }
  // Removes the item equal to key and hands its text over; null when there is none.
  std::unique_ptr<std::string> Detach(std::string_view key) { return this->TakeItem(key); }
  // Removes every item and destroys the texts.
  void FreeAll() { this->ClearItems(); }

  // Replaces the contents as InsertUnique of each text in turn would fill an
  // empty collection (see SortedCollection::AssignItems).
  BulkResult AssignUnique(std::vector<std::string> texts) {
    std::vector<std::unique_ptr<std::string>> items;
    items.reserve(texts.size());
    for (std::string& text : texts) items.push_back(std::make_unique<std::string>(std::move(text)));
    return this->AssignItems(std::move(items));
  }
};

// A sorted collection of texts owned elsewhere.
template <typename Ordering>
class ReferencingTextCollection : public SortedCollection<const std::string*, Ordering> {
  using Base = SortedCollection<const std::string*, Ordering>;

 public:
  using Base::Base;

  // text must outlive its place in the collection.
  InsertResult InsertUnique(const std::string* text) { return this->InsertItem(text); }
  // Removes the item equal to key; its text stays. False when there is none.
  bool Remove(std::string_view key) { return this->TakeItem(key) != nullptr; }
  void RemoveAll() { this->ClearItems(); }
  BulkResult AssignUnique(std::vector<const std::string*> texts) { return this->AssignItems(std::move(texts)); }
  // texts must be in the collection's order with distinct keys (not checked).
  void AssignInOrder(std::vector<const std::string*> texts) { this->AssignOrdered(std::move(texts)); }
};

class EntryCollection final : public OwningTextCollection<FileNameOrdering> {
 public:
  static constexpr int16_t kInitialCapacity = 1000;
  static constexpr int16_t kGrowthStep = 200;
  EntryCollection() : OwningTextCollection(kInitialCapacity, kGrowthStep) {}
};

class MapOrderCollection final : public ReferencingTextCollection<MapOrdering> {
 public:
  static constexpr int16_t kInitialCapacity = 1000;
  static constexpr int16_t kGrowthStep = 200;
  MapOrderCollection() : ReferencingTextCollection(kInitialCapacity, kGrowthStep) {}
};

class MapList final : public OwningTextCollection<MapListOrdering> {
 public:
  static constexpr int16_t kInitialCapacity = 25;
  static constexpr int16_t kGrowthStep = 25;
  MapList() : OwningTextCollection(kInitialCapacity, kGrowthStep) {}
};

}  // namespace model
