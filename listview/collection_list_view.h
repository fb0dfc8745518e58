#pragma once
// The list view whose lines are the items of a collection it owns.

#include <cstdint>
#include <memory>
#include <string>

#include "listview/line_collection.h"
#include "listview/list_view.h"

namespace listview {

class CollectionListView : public ListView {
 public:
  // collection may be null (an empty list).
  CollectionListView(ParentKind parent, std::string title, std::unique_ptr<LineCollection> collection);
  // Reads the ListView record, then the collection reference; the view then
  // starts at the top left, whatever rows the record held.
  explicit CollectionListView(stream::ObjectStream& in);
  ~CollectionListView() override;

  // Item row of the collection, cut to 255 characters; empty outside it.
  std::string GetLine(std::int16_t row) override;

  // Destroys the held collection, takes the new one (or none), sets LastRow
  // to fit and starts again at the top left with no known extent.
  virtual void ReplaceCollection(std::unique_ptr<LineCollection> collection);

  void Write(stream::ObjectStream& out) const override;

  LineCollection* GetLines() const { return Lines.get(); }

 protected:
  std::unique_ptr<LineCollection> Lines;
};

}  // namespace listview
