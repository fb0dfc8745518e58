#pragma once
// What became of reading or writing a catalog or map file, told as data: the
// window program and qorvel each say it in their own words.

#include <cstdint>
#include <string>
#include <vector>

#include "platform/file_service.h"

namespace model {

enum class FileKind : std::uint8_t { Catalog, MapList };

struct FileOutcome {
  enum class Kind : std::uint8_t {
    Done,
    PathTooLong,  // refused before any file was touched
    NotOpened,    // nothing could be read (read as empty)
    ReadFailed,   // a read failed part way; the lines before it were kept
    Cut,          // more distinct lines than a collection holds; the first were kept
    Cancelled,    // the user stopped the read; nothing was taken and nothing is to be said
    NotCreated,   // the replacement could not be made; the old file is untouched
    WriteFailed,  // a write or the final replace failed; the old file is untouched
  };
  Kind What = Kind::Done;
  FileKind File = FileKind::Catalog;
  std::string Path;
  platform::FileError Error = platform::FileError::None;  // the system's, where it told one

  bool Ok() const { return What == Kind::Done; }
};

// What a read ran into, in the order it happened; empty when all went well.
using FileOutcomes = std::vector<FileOutcome>;

}  // namespace model
