#pragma once
// What a catalog window needs of the main frame that owns it.

#include <cstdint>

namespace platform {
class FrameWindow;
}

namespace catalog {

class CatalogWindow;

class FrameLink {
 public:
  virtual ~FrameLink() = default;
  // The number of catalog windows that exist; each window adds one when it is
  // constructed and takes it away when it is destroyed.
  virtual std::int16_t& ChildCount() = 0;
  // The frame's own menu rule (file and window commands, from ChildCount).
  virtual void UpdateFrameMenu() = 0;
  // The window holding the shared menu; null when there is none (before the
  // frame window exists and while it is being destroyed).
  virtual platform::FrameWindow* MenuHolder() = 0;
  // The window's screen window is gone: the frame lets go of (and deletes) the object.
  virtual void ChildDestroyed(CatalogWindow* window) = 0;
};

}  // namespace catalog
