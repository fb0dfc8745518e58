// Saves a catalog through the real writer and file service, over and over:
// the program the kill loop kills at random moments.
//
//   faults_save_driver PATH LINES COUNT FIRST [named]
//
// Writes LINES entries whose map code is "A01" or "B02", taking turns, the
// first save with "A01" for FIRST 0 and "B02" for 1; COUNT saves, or without
// end for 0. With "named" the new content is written under a temporary name,
// as on a file system without unnamed files. Exits with 1 as soon as a save
// fails.

#include <cstdio>
#include <cstdlib>
#include <string>

#include "model/catalog_files.h"
#include "platform/posix/file_service_posix.h"

int main(int argc, char** argv) {
  if (argc != 5 && argc != 6) {
    std::fprintf(stderr, "usage: %s PATH LINES COUNT FIRST [named]\n", argv[0]);
    return 2;
  }
  const std::string path = argv[1];
  const int lines = std::atoi(argv[2]);
  const long count = std::atol(argv[3]);
  const long first = std::atol(argv[4]) != 0 ? 1 : 0;
  platform::posix::PosixFileService files(argc == 5 || std::string(argv[5]) != "named");
  platform::SetFileService(&files);

  model::EntryCollection entries[2];
  char line[32];
  for (int k = 0; k < 2; ++k)
    for (int i = 0; i < lines; ++i) {
      std::snprintf(line, sizeof line, "N%07d TXT %s", i, k == 0 ? "A01" : "B02");
      entries[k].InsertUnique(line);
    }
  for (long i = 0; count == 0 || i < count; ++i)
    if (!model::WriteCatalogFile(path, entries[(i + first) % 2]).Ok()) return 1;
  return 0;
}
