#include "app/settings_file.h"

#include <algorithm>
#include <map>
#include <memory>
#include <optional>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "app/main_frame.h"
#include "stream/object_stream.h"
#include "app/stream_types.h"
#include "catalog/catalog_window.h"
#include "platform/busy_indicator.h"
#include "platform/frame_window.h"
#include "platform/program_identity.h"

namespace app {

using stream::ObjectStream;

namespace {

// How many places of shown windows a window is checked against (the rest of
// a stack of hundreds counts as shown): enough for the windows of a screen.
constexpr std::size_t kPlacesCompared = 64;

void Report(MainFrame& frame, const char* what, const ObjectStream& stream) {
  platform::ReportError(
      frame.Window(), std::string(what) + "\r" + platform::Identity().SettingsPath + "\r" + stream::StatusText(stream));
}

platform::ShowState StateOf(const catalog::CatalogWindow& w) {
  if ((w.Style() & catalog::WS_MINIMIZE) != 0) return platform::ShowState::Minimized;
  if ((w.Style() & catalog::WS_MAXIMIZE) != 0) return platform::ShowState::Maximized;
  return platform::ShowState::Normal;
}

// Makes the screen window of a window read, in the state and place of its record.
bool MakeAsRecorded(MainFrame& frame, catalog::CatalogWindow* w) {
  return frame.MakeWindowFor(w, platform::Placement{w->X(), w->Y(), w->Width(), w->Height()}, StateOf(*w));
}

// Makes the screen windows of the windows read: first by creation order from
// 1 up, so that the last one made (the one that was on top) ends active, then
// those without an order. A window whose record does not ask for its window
// to be made is not kept: nothing could ever show or close it.
void MakeWindows(MainFrame& frame, const std::vector<catalog::CatalogWindow*>& read) {
  const auto toMake = [](const catalog::CatalogWindow* w) {
    return (w->Flags() & listview::FrameworkWindow::kFlagAutoCreate) != 0 && w->Child() == nullptr;
  };
  // By creation order, the first of equal ones in file order; a sort, not a
  // search per number, since a file may bring back hundreds of windows.
  std::vector<catalog::CatalogWindow*> ordered;
  ordered.reserve(read.size());
  for (catalog::CatalogWindow* w : read)
    if (w->CreationOrder() != 0) ordered.push_back(w);
  std::stable_sort(ordered.begin(), ordered.end(),
                   [](const auto* a, const auto* b) { return a->CreationOrder() < b->CreationOrder(); });
  bool failed = false;
  std::uint32_t expected = 1;
  for (std::size_t i = 0; i < ordered.size(); ++i) {
    catalog::CatalogWindow* w = ordered[i];
    if (i > 0 && w->CreationOrder() == ordered[i - 1]->CreationOrder()) continue;  // only the first is found
    if (w->CreationOrder() != expected) break;                                     // a gap ends the walk
    ++expected;
    if (!toMake(w)) continue;
    if (!MakeAsRecorded(frame, w)) {
      failed = true;
      break;
    }
    // A minimized window shows its caption under its icon.
    if (StateOf(*w) == platform::ShowState::Minimized) w->UpdateCaption();
  }
  if (!failed)
    for (catalog::CatalogWindow* w : read)
      if (w->CreationOrder() == 0 && toMake(w) && !MakeAsRecorded(frame, w)) break;
}

// The screen windows whose list shows when the frame comes up: from the top of
// the stack down to the first maximized one, which covers the rest; of those a
// minimized one shows only its caption, and a normal one that lies wholly
// inside a normal one above it shows nothing. A window placed by the area
// counts as shown.
std::unordered_set<const platform::MdiChild*> ListsInSight(const platform::FrameWindow& window) {
  std::unordered_set<const platform::MdiChild*> shown;
  std::vector<platform::Placement> above;
  const std::vector<platform::MdiChild*> stack = window.ChildrenInStackingOrder();
  const auto placed = [](const platform::Placement& p) {
    return p.X != platform::Placement::kDefault && p.Width != platform::Placement::kDefault;
  };
  const auto inside = [](const platform::Placement& a, const platform::Placement& b) {
    return a.X >= b.X && a.Y >= b.Y && a.X + a.Width <= b.X + b.Width && a.Y + a.Height <= b.Y + b.Height;
  };
  for (auto it = stack.rbegin(); it != stack.rend(); ++it) {
    const platform::MdiChild* child = *it;
    switch (child->State()) {
      case platform::ShowState::Minimized: continue;
      case platform::ShowState::Maximized: shown.insert(child); return shown;
      case platform::ShowState::Normal: break;
    }
    const platform::Placement p = child->NormalPlacement();
    if (!placed(p)) {
      shown.insert(child);
      continue;
    }
    // Windows of the same size in the same few places are common: one check
    // against each distinct place above is enough.
    if (std::any_of(above.begin(), above.end(), [&](const platform::Placement& b) { return inside(p, b); })) continue;
    shown.insert(child);
    if (above.size() < kPlacesCompared) above.push_back(p);
  }
  return shown;
}

// The catalogs of the windows read, with what they have to say in file order.
// Those of windows whose list shows (and of records whose window is not made,
// which may still have something to say) are read before the frame comes up,
// holding back their messages; then everything up to the last record with
// something to say is read and said in file order. The catalogs after it that
// nobody sees yet stay pending: whatever they say comes after all of that.
// The catalogs are read on a thread of their own while the windows are
// made: the top window's first, the one certainly in sight, then down the
// stack, then those made after the stack (no place in it).
void ReadAheadPending(MainFrame& frame, const std::vector<catalog::CatalogWindow*>& read) {
  std::vector<const catalog::CatalogWindow*> pending;
  for (const catalog::CatalogWindow* w : read)
    if (w->CatalogPending() && !w->GetFileName().empty()) pending.push_back(w);
  std::stable_sort(pending.begin(), pending.end(), [](const auto* a, const auto* b) {
    return a->CreationOrder() != 0 && (b->CreationOrder() == 0 || a->CreationOrder() > b->CreationOrder());
  });
  std::vector<std::string> paths;
  paths.reserve(pending.size());
  for (const catalog::CatalogWindow* w : pending) paths.push_back(w->GetFileName());
  // Under a maximized window on top (the last one made) no other list shows
  // in the first frame: the others are read once it is out.
  const bool topCovers = !pending.empty() && pending.front()->CreationOrder() != 0 &&
                         StateOf(*pending.front()) == platform::ShowState::Maximized &&
                         std::none_of(read.begin(), read.end(), [](const auto* w) { return w->CreationOrder() == 0; });
  const std::size_t now = topCovers ? 1 : paths.size();
  frame.ReadAhead(std::move(paths), now);
}

void ReadCatalogs(MainFrame& frame, const std::vector<catalog::CatalogWindow*>& read, bool allInOrder) {
  std::vector<bool> early(read.size(), true);
  std::size_t saying = read.size();
  if (!allInOrder && frame.Window() != nullptr) {
    const std::unordered_set<const platform::MdiChild*> shown = ListsInSight(*frame.Window());
    saying = 0;
    for (std::size_t i = 0; i < read.size(); ++i) {
      catalog::CatalogWindow* w = read[i];
      early[i] = w->Child() == nullptr || shown.count(w->Child()) != 0;
      if (w->HasHeldMessage() || (early[i] && w->ReadPendingCatalog())) saying = i + 1;
    }
  }
  for (std::size_t i = 0; i < read.size(); ++i) {
    catalog::CatalogWindow* w = read[i];
    if (i < saying) w->SayHeldMessage();
    if (i < saying || early[i]) w->FinishPendingCatalog();
  }
}

}  // namespace

bool LoadSettings(MainFrame& frame, bool hiddenLater) {
  const platform::ProgramIdentity& id = platform::Identity();
  // The pointer shows the work (each catalog read shows its own); done before
  // any message.
  std::optional<platform::BusyScope> busy(std::in_place, platform::BusyIndicator::Kind::Quick, id.SettingsPath);
  ObjectStream in(StreamTypes(), id.SettingsPath, ObjectStream::Mode::OpenForReading);
  std::string signature;
  if (in.Status() == stream::kStreamOk) signature = in.ReadString();
  if (in.Status() == stream::kStreamOk && signature == id.SettingsSignature) {
    frame.CloseAll();
    const catalog::StreamFrameScope reading(frame, /*catalogsLater=*/true);
    const std::int16_t count = in.ReadInt16();
    std::vector<catalog::CatalogWindow*> read;
    for (int i = 0; i < count && in.Status() == stream::kStreamOk; ++i) {
      std::unique_ptr<catalog::CatalogWindow> w = in.ReadObjectAs<catalog::CatalogWindow>();
      // A record cut off by an error is no window: only those read whole stay.
      if (w == nullptr || in.Status() != stream::kStreamOk) continue;
      read.push_back(w.get());
      frame.Adopt(std::move(w));
    }
    ReadAheadPending(frame, read);
    MakeWindows(frame, read);
    // A damaged file is reported after everything its windows had to say.
    ReadCatalogs(frame, read, !hiddenLater || in.Status() != stream::kStreamOk);
    frame.DropChildrenWithoutWindows();  // read holds some of them no more
    const std::vector<catalog::CatalogWindow*> kept = frame.Children();
    if (std::none_of(kept.begin(), kept.end(), [](const auto* w) { return w->CatalogPending(); })) frame.EndReadAhead();
  }
  const std::int16_t status = in.Status();
  in.Close();
  busy.reset();
  if (status == stream::kStreamOk) return true;
  if (status != stream::kStreamInitError) Report(frame, "Unable to load setup file", in);
  return false;
}

void SaveSettings(MainFrame& frame) {
  std::optional<platform::BusyScope> busy(std::in_place, platform::BusyIndicator::Kind::Quick,
                                          platform::Identity().SettingsPath);
  ObjectStream out(StreamTypes(), platform::Identity().SettingsPath, ObjectStream::Mode::Create);
  out.WriteString(platform::Identity().SettingsSignature);

  const std::vector<catalog::CatalogWindow*> children = frame.Children();
  // Creation order: the place in the stacking order, 1 for the bottom-most.
  for (catalog::CatalogWindow* w : children) w->SetCreationOrder(0);
  if (platform::FrameWindow* window = frame.Window(); window != nullptr) {
    std::unordered_map<const platform::MdiChild*, catalog::CatalogWindow*> byChild;
    byChild.reserve(children.size());
    for (catalog::CatalogWindow* w : children)
      if (w->Child() != nullptr) byChild.emplace(w->Child(), w);
    std::uint16_t next = 1;
    for (platform::MdiChild* child : window->ChildrenInStackingOrder())
      if (auto it = byChild.find(child); it != byChild.end()) it->second->SetCreationOrder(next++);
  }
  out.WriteInt16(static_cast<std::int16_t>(std::min<std::size_t>(children.size(), 0x7FFF)));
  for (catalog::CatalogWindow* w : children) {
    w->PrepareToStore();
    out.WriteObject(w);
  }
  out.Close();
  busy.reset();
  if (out.Status() != stream::kStreamOk) Report(frame, "Unable to save setup file", out);
}

}  // namespace app
