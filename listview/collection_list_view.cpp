/*
 * Shows the items of an owned collection as lines. Both constructors and the destructor go through
 * ReplaceCollection, which swaps the items and resets the row state with them; GetLine reads from
 * whatever is held then. Write puts the base record before the collection, the order in which the
 * stream constructor reads them.
 */
#include "listview/collection_list_view.h"

#include "stream/object_stream.h"

namespace listview {

CollectionListView::CollectionListView(ParentKind parent, std::string title, std::unique_ptr<LineCollection> collection)
    : ListView(parent, std::move(title)) {
  ReplaceCollection(std::move(collection));
}

CollectionListView::CollectionListView(stream::ObjectStream& in) : ListView(in) {
  ReplaceCollection(in.ReadObjectAs<LineCollection>());
}

CollectionListView::~CollectionListView() { ReplaceCollection(nullptr); }

std::string CollectionListView::GetLine(std::int16_t row) {
  if (Lines == nullptr || row < 0 || row >= Lines->Count()) return {};
  const std::optional<std::string_view> item = Lines->ItemAt(row);
  if (!item) return {};
  return std::string(item->substr(0, kMaxLineLength));
}

void CollectionListView::ReplaceCollection(std::unique_ptr<LineCollection> collection) {
  Lines.reset();
  Lines = std::move(collection);
  // An empty collection gives -1, the same as none; three items give 2.
  SetLastRow(Lines == nullptr ? std::int16_t{-1} : static_cast<std::int16_t>(Lines->Count() - 1));
  TopRow = 0;
  CurrentRow = 0;
  LeftColumn = 0;
  Extent = -1;
  VisibleRows = 0;
  VisibleColumns = 0;
  SyncScrollBars();
  TellRowsChanged();
}

void CollectionListView::Write(stream::ObjectStream& out) const {
  ListView::Write(out);
  out.WriteObject(Lines.get());
}

}  // namespace listview
