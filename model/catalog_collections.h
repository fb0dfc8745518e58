#pragma once
// The three collections of a catalog: the entries in file-name order (which own
// the entry texts), the same texts in map order (owning none) and the map list
// (which owns its lines). An owning collection keeps its texts in one arena:
// a removed text's bytes stay there until the collection is emptied or dies.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "model/sort_keys.h"
#include "model/sorted_collection.h"
#include "model/text_arena.h"

namespace model {

// A sorted collection that owns its texts.
template <typename Ordering>
class OwningTextCollection : public SortedCollection<Ordering> {
  using Base = SortedCollection<Ordering>;

 public:
  using Base::Base;

  // Inserts a copy of text unless an equal item is there or the collection is full.
  InsertResult InsertUnique(std::string_view text) {
    return this->InsertItem(text, [&] { return arena_.Store(text); });
  }

  // Removes the item equal to key. False when there is none.
  bool Free(std::string_view key) { return this->TakeItem(key) != nullptr; }
  // Removes the item equal to key and hands a copy of its text over; nothing when there is none.
  std::optional<std::string> Detach(std::string_view key) {
    const StoredText* text = this->TakeItem(key);
    if (text == nullptr) return std::nullopt;
    return std::string(*text);
  }
  // Removes every item and gives their memory back.
  void FreeAll() {
    this->ClearItems();
    arena_.Clear();
  }

  // Replaces the contents as InsertUnique of each text in turn would fill an
  // empty collection (see SortedCollection::AssignItems).
  BulkResult AssignUnique(const std::vector<std::string>& texts) {
    TextArena arena;
    std::vector<const StoredText*> items;
    items.reserve(texts.size());
    for (const std::string& text : texts) items.push_back(arena.Store(text));
    return AssignUnique(std::move(arena), std::move(items));
  }
  // The same for texts already kept in arena, which the collection takes over.
  BulkResult AssignUnique(TextArena arena, std::vector<const StoredText*> texts) {
    const std::size_t given = texts.size();
    const BulkResult result = this->AssignItems(std::move(texts));
    arena_ = std::move(arena);
    // Mostly duplicates: keep only the texts that stayed, not all that were read.
    if (given > 2 * static_cast<std::size_t>(this->Count()) + kWasteAllowed) {
      TextArena compact;
      std::vector<const StoredText*> kept;
      kept.reserve(static_cast<std::size_t>(this->Count()));
      this->ForEach([&](const StoredText& text) { kept.push_back(compact.Store(text)); });
      this->AssignOrdered(std::move(kept));
      arena_ = std::move(compact);
    }
    return result;
  }

 private:
  static constexpr std::size_t kWasteAllowed = 256;
  TextArena arena_;
};

// A sorted collection of texts owned elsewhere.
template <typename Ordering>
class ReferencingTextCollection : public SortedCollection<Ordering> {
  using Base = SortedCollection<Ordering>;

 public:
  using Base::Base;

  // text must outlive its place in the collection.
  InsertResult InsertUnique(const StoredText* text) {
    return this->InsertItem(*text, [&] { return text; });
  }
  // Removes the item equal to key; its text stays. False when there is none.
  bool Remove(std::string_view key) { return this->TakeItem(key) != nullptr; }
  void RemoveAll() { this->ClearItems(); }
  BulkResult AssignUnique(std::vector<const StoredText*> texts) { return this->AssignItems(std::move(texts)); }
  // texts must be in the collection's order with distinct keys (not checked).
  void AssignInOrder(std::vector<const StoredText*> texts) { this->AssignOrdered(std::move(texts)); }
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
