// The catalog window in the settings file: its record (the collection view's,
// then Iconic and the 80-byte file name field) and its reading constructor,
// which reads the catalog named there again.

#include <algorithm>
#include <array>
#include <cstring>
#include <string>

#include "catalog/catalog_window.h"
#include "catalog/outcome_messages.h"
#include "platform/clamp16.h"
#include "platform/path_limit.h"
#include "stream/object_stream.h"

namespace catalog {

namespace {

constexpr std::size_t kFileNameField = platform::kMaxPathLength + 1;  // 79 characters and the terminating zero

FrameLink*& ReadingFrame() {
  static FrameLink* frame = nullptr;
  return frame;
}

bool& CatalogsLater() {
  static bool later = false;
  return later;
}

}  // namespace

StreamFrameScope::StreamFrameScope(FrameLink& frame, bool catalogsLater)
    : previous_(ReadingFrame()), previousLater_(CatalogsLater()) {
  ReadingFrame() = &frame;
  CatalogsLater() = catalogsLater;
}
StreamFrameScope::~StreamFrameScope() {
  ReadingFrame() = previous_;
  CatalogsLater() = previousLater_;
}
FrameLink* StreamFrame() { return ReadingFrame(); }

CatalogWindow::CatalogWindow(stream::ObjectStream& in, FrameLink& frame) : CollectionListView(in), frame_(frame) {
  // A catalog window has no windows inside it; any that a damaged file holds
  // would count as catalog windows that nothing shows or closes.
  InnerWindows().clear();
  Iconic = in.ReadUint8() != 0;
  std::array<char, kFileNameField> name{};
  in.ReadBytes(name.data(), name.size());
  const auto end = std::find(name.begin(), name.end(), '\0');
  // A name that fills the whole field has lost its end: cut short it would
  // name another file. Such a window is not made.
  const bool fits = end != name.end();
  const bool later = CatalogsLater();
  if (!fits && in.Status() == stream::kStreamOk) {
    if (later)
      tooLongName_.emplace(name.data(), name.size());
    else
      ShowPathTooLong(nullptr, std::string_view(name.data(), name.size()));
    SetFlags(static_cast<std::uint8_t>(Flags() & ~kFlagAutoCreate));
  }
  if (fits) FileName.assign(name.begin(), end);
  // A record that could not be read whole names nothing to read.
  if (FileName.empty() || in.Status() != stream::kStreamOk) {
    TakeNoCatalog();
  } else if (later) {
    pending_ = true;
    TakeNoCatalog();
  } else if (!LoadCatalog(FileName)) {
    // The read was cancelled: a window without a name, not an empty catalog
    // under the name of a file it would then be saved over.
    FileName.clear();
    TakeNoCatalog();
  }
  MapOrder = std::make_unique<model::MapOrderCollection>();
  ++frame_.ChildCount();
  Reset();
}

void CatalogWindow::PrepareToStore() {
  // The catalog is not part of the record: the file it came from is.
  ReplaceCollection(nullptr);
  SetMaps(nullptr);
  std::uint32_t style = Style() & ~(WS_MAXIMIZE | WS_MINIMIZE);
  std::uint8_t flags = Flags();
  if (child_ != nullptr) {
    flags |= kFlagAutoCreate;
    switch (child_->State()) {
      case platform::ShowState::Minimized: style |= WS_MINIMIZE; break;
      case platform::ShowState::Maximized: style |= WS_MAXIMIZE; break;
      case platform::ShowState::Normal: break;
    }
    Iconic = child_->State() == platform::ShowState::Minimized;
    const platform::Placement p = child_->NormalPlacement();
    using platform::Clamp16;
    SetPlacement(Clamp16(p.X), Clamp16(p.Y), Clamp16(p.Width), Clamp16(p.Height));
  }
  SetFlags(flags);
  SetStyle(style);
}

void CatalogWindow::Write(stream::ObjectStream& out) const {
  CollectionListView::Write(out);
  out.WriteUint8(Iconic ? 1 : 0);
  std::array<char, kFileNameField> name{};
  std::memcpy(name.data(), FileName.data(), std::min(FileName.size(), platform::kMaxPathLength));
  out.WriteBytes(name.data(), name.size());
}

}  // namespace catalog
