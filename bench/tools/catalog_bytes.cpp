// The heap a loaded catalog takes by itself: its entries, their map order and
// its map list, as the allocator counts them. The yardstick of the memory
// that a catalog window may cost beyond its catalog.
//
//   bench_catalog_bytes CATALOG

#include <malloc.h>

#include <cstdio>
#include <memory>

#include "model/catalog_files.h"
#include "model/catalog_store.h"
#include "platform/posix/file_service_posix.h"

int main(int argc, char** argv) {
  if (argc != 2) return 2;
  platform::posix::InstallFileService();
  const std::size_t before = mallinfo2().uordblks;
  auto entries = std::make_unique<model::EntryCollection>(model::ReadCatalogFile(argv[1]).Entries);
  auto mapOrder = std::make_unique<model::MapOrderCollection>();
  model::RebuildMapOrder(entries.get(), *mapOrder);
  auto maps = std::make_unique<model::MapList>(model::ReadMapListFile(argv[1]).Maps);
  const std::size_t after = mallinfo2().uordblks;
  std::printf("%zu\n", after - before);
  return 0;
}
