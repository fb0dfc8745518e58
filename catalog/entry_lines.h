#pragma once
// The catalog's entry collection as the list view's collection: the view owns
// it, and through it the entry texts.

#include <memory>

#include "listview/line_collection.h"
#include "model/catalog_collections.h"

namespace catalog {

class EntryLines final : public listview::LineCollection {
 public:
  explicit EntryLines(std::unique_ptr<model::EntryCollection> entries) : entries_(std::move(entries)) {}

  std::int16_t Count() const override { return entries_->Count(); }
  std::optional<std::string_view> ItemAt(std::int16_t index) const override {
    const model::StoredText* text = entries_->At(index);
    if (text == nullptr) return std::nullopt;
    return std::string_view(*text);
  }
  // A catalog window gives up its entries before it is written, so this is
  // never reached through a record of the program's own.
  void Write(stream::ObjectStream&) const override {}

  model::EntryCollection& Entries() { return *entries_; }
  const model::EntryCollection& Entries() const { return *entries_; }

 private:
  std::unique_ptr<model::EntryCollection> entries_;
};

// The view's collection of entries.
inline std::unique_ptr<listview::LineCollection> Wrap(std::unique_ptr<model::EntryCollection> entries) {
  return std::make_unique<EntryLines>(std::move(entries));
}

}  // namespace catalog
