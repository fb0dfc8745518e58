#include "model/catalog_store.h"

#include <algorithm>
#include <vector>

#include "model/catalog_entry.h"
#include "model/sort_keys.h"
#include "model/text_ops.h"

namespace model {
namespace {

Position FindInShownOrder(const CatalogStore& store, std::string_view entry) {
  return store.Order == DisplayOrder::Map ? store.MapOrder.FindPosition(entry) : store.Entries.FindPosition(entry);
}

}  // namespace

AddOutcome AddEntry(const CatalogStore& store, const std::string& entry) {
  if (store.Entries.FindPosition(entry).Found) return AddOutcome::Duplicate;
  if (store.Entries.IsFull() || store.MapOrder.IsFull()) return AddOutcome::Full;
  const InsertResult added = store.Entries.InsertUnique(entry);
  if (added.Outcome != InsertOutcome::Inserted) return AddOutcome::Refused;  // cannot happen after the checks above
  const StoredText* text = store.Entries.At(added.Index);
  if (store.MapOrder.InsertUnique(text).Outcome != InsertOutcome::Inserted) {
    // The two orders must hold the same texts: undo rather than leave them apart.
    store.Entries.Free(entry);
    return AddOutcome::Refused;
  }
  store.Rows.SetLastRow(static_cast<int16_t>(store.Entries.Count() - 1));
  store.Rows.SetCurrentRow(FindInShownOrder(store, entry).Index);
  return AddOutcome::Added;
}

bool DeleteCurrentEntry(const CatalogStore& store) {
  const int16_t row = store.Rows.CurrentRow();
  if (store.Entries.Count() == 0 || row < 0 || row >= store.Entries.Count()) return false;
  const StoredText* current = CurrentEntry(store);
  if (current == nullptr) return false;
  // The text goes with the removal from Entries, so keep the key until then.
  const std::string entry(*current);
  store.MapOrder.Remove(entry);
  store.Entries.Free(entry);
  store.Rows.SetLastRow(static_cast<int16_t>(store.Entries.Count() - 1));
  return true;
}

const StoredText* CurrentEntry(const CatalogStore& store) {
  const int16_t row = store.Rows.CurrentRow();
  return store.Order == DisplayOrder::Map ? store.MapOrder.At(row) : store.Entries.At(row);
}

void RebuildMapOrder(const EntryCollection* entries, MapOrderCollection& mapOrder) {
  mapOrder.RemoveAll();
  if (entries == nullptr) return;
  std::vector<const StoredText*> texts;
  texts.reserve(static_cast<std::size_t>(entries->Count()));
  bool fullCodes = true;
  entries->ForEach([&](const StoredText& text) {
    texts.push_back(&text);
    fullCodes = fullCodes && text.size() >= kMapCodeColumn + kMapCodeWidth;
  });
  if (!fullCodes) {
    mapOrder.AssignUnique(std::move(texts));
    return;
  }
  // Every entry has a whole map code and a whole file-name field, and the
  // entries come in file-name order with distinct names: the map order is
  // that order sorted stably by the three bytes of the code, which a radix
  // sort does in three passes, without comparing texts.
  std::vector<const StoredText*> other(texts.size());
  for (std::size_t byte = kMapCodeColumn + kMapCodeWidth; byte-- > kMapCodeColumn;) {
    std::size_t start[257] = {};
    for (const StoredText* t : texts) ++start[static_cast<unsigned char>(t->data()[byte]) + 1];
    for (std::size_t i = 1; i < 257; ++i) start[i] += start[i - 1];
    for (const StoredText* t : texts) other[start[static_cast<unsigned char>(t->data()[byte])]++] = t;
    texts.swap(other);
  }
  mapOrder.AssignInOrder(std::move(texts));
}

std::string MapDescription(const MapList& maps, std::string_view mapCode) {
  const Position at = maps.FindPosition(mapCode);
  if (!at.Found) return std::string();
  return MapLineDescription(*maps.At(at.Index));
}

std::string_view MapLineDescriptionIn(std::string_view line) {
  return line.size() > 4 ? line.substr(4, 40) : std::string_view();
}

std::string MapLineDescription(std::string_view line) { return std::string(MapLineDescriptionIn(line)); }

namespace {

std::string_view MapCodeIn(std::string_view entry) {
  return entry.size() > kMapCodeColumn ? entry.substr(kMapCodeColumn, kMapCodeWidth) : std::string_view();
}

// A row that shows a (non-empty) entry with its map's description.
std::string RowOf(std::string_view entry, std::string_view description) {
  std::string text;
  text.reserve(entry.size() + 1 + description.size());
  text.append(entry);
  text += ' ';
  text.append(description);
  return text;
}

}  // namespace

std::string RowText(std::string_view entry, const MapList* maps) {
  if (maps == nullptr || entry.empty()) return std::string(entry);
  return RowOf(entry, MapDescription(*maps, MapCodeIn(entry)));
}

namespace {

// Up to three bytes, the first the most significant, then the count: numbers
// in the order CompareBytes gives the texts.
std::uint32_t PackedCode(std::string_view code) {
  const std::size_t n = std::min<std::size_t>(code.size(), kMapCodeWidth);
  std::uint32_t key = 0;
  for (std::size_t i = 0; i < kMapCodeWidth; ++i)
    key = key << 8 | (i < n ? static_cast<unsigned char>(code[i]) : 0u);
  return key << 8 | static_cast<std::uint32_t>(n);
}

}  // namespace

MapCodeIndex::MapCodeIndex(const MapList& maps) {
  keys_.reserve(static_cast<std::size_t>(maps.Count()));
  maps.ForEach([&](std::string_view line) { keys_.push_back(PackedCode(MapListKey(line))); });
}

std::optional<std::int16_t> MapCodeIndex::LineOf(std::string_view mapCode) const {
  const std::uint32_t key = PackedCode(mapCode);
  const auto at = std::lower_bound(keys_.begin(), keys_.end(), key);
  if (at == keys_.end() || *at != key) return std::nullopt;
  return static_cast<std::int16_t>(at - keys_.begin());
}

std::string_view MapLookup::DescriptionIn(std::string_view mapCode) const {
  const std::optional<std::int16_t> line = index_.LineOf(mapCode);
  return line ? MapLineDescriptionIn(*maps_.At(*line)) : std::string_view();
}

std::string MapLookup::Description(std::string_view mapCode) const { return std::string(DescriptionIn(mapCode)); }

std::string MapLookup::RowText(std::string_view entry) const {
  if (entry.empty()) return std::string();
  return RowOf(entry, DescriptionIn(MapCodeIn(entry)));
}

}  // namespace model
