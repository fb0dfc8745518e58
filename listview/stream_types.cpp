/*
 * Links the streamable list classes to their type numbers; a registry needs this call before it
 * handles streams that hold such objects.
 */
#include "listview/stream_types.h"

#include "stream/stream_registry.h"
#include "listview/collection_list_view.h"
#include "listview/list_font.h"
#include "listview/list_view.h"

namespace listview {

void RegisterStreamTypes(stream::StreamRegistry& registry) {
  registry.Register<ListFont>(kListFontTypeId);
  registry.Register<ListView>(kListViewTypeId);
  registry.Register<CollectionListView>(kCollectionListViewTypeId);
}

}  // namespace listview
