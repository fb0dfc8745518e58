#include "app/stream_types.h"

#include "stream/object_stream.h"
#include "stream/stream_registry.h"
#include "catalog/catalog_window.h"
#include "listview/stream_types.h"

namespace app {

using stream::ObjectStream;
using stream::StreamRegistry;

StreamRegistry& StreamTypes() {
  static StreamRegistry registry;
  return registry;
}

void RegisterStreamTypes() {
  StreamRegistry& types = StreamTypes();
  listview::RegisterStreamTypes(types);
  // A catalog window belongs to the frame whose settings are being read; read
  // anywhere else, its record counts as one the stream cannot read.
  types.Register<catalog::CatalogWindow>(
      catalog::kCatalogWindowTypeId, [](ObjectStream& in) -> std::unique_ptr<catalog::CatalogWindow> {
        catalog::FrameLink* frame = catalog::StreamFrame();
        if (frame == nullptr) {
          in.Fail(stream::kStreamGetUnregistered, static_cast<std::int16_t>(catalog::kCatalogWindowTypeId));
          return nullptr;
        }
        return std::make_unique<catalog::CatalogWindow>(in, *frame);
      });
}

}  // namespace app
