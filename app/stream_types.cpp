#include "app/stream_types.h"

#include "app/object_stream.h"
#include "app/stream_registry.h"
#include "catalog/catalog_window.h"
#include "listview/stream_types.h"

namespace app {

StreamRegistry& StreamTypes() {
  static StreamRegistry registry;
  return registry;
}

void RegisterStreamTypes() {
  StreamRegistry& types = StreamTypes();
  listview::RegisterStreamTypes(types);
  // A catalog window belongs to the frame whose settings are being read; read
  // anywhere else, its record counts as one the stream cannot read.
  types.Register<catalog::CatalogWindow>(catalog::kCatalogWindowTypeId,
                                         [](ObjectStream& in) -> std::unique_ptr<catalog::CatalogWindow> {
                                           catalog::FrameLink* frame = catalog::StreamFrame();
                                           if (frame == nullptr) {
                                             in.Fail(kStreamGetUnregistered,
                                                     static_cast<std::int16_t>(catalog::kCatalogWindowTypeId));
                                             return nullptr;
                                           }
                                           return std::make_unique<catalog::CatalogWindow>(in, *frame);
                                         });
}

}  // namespace app
