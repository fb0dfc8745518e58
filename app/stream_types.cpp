#include "app/stream_types.h"

#include "app/stream_registry.h"
#include "listview/stream_types.h"

namespace app {

StreamRegistry& StreamTypes() {
  static StreamRegistry registry;
  return registry;
}

void RegisterStreamTypes() { listview::RegisterStreamTypes(StreamTypes()); }

}  // namespace app
