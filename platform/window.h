#pragma once
// A window on the screen, as the program's window objects drive it. The
// program's objects hold a Window* that is null until the real window exists;
// calls made before that have no effect (the callers check for null).

#include <string>

namespace platform {

enum ScrollBar : int { SB_HORZ = 0, SB_VERT = 1 };

struct ScrollRange {
  int min = 0;
  int max = 0;
};

class Window {
 public:
  virtual ~Window() = default;

  virtual void SetCaption(const std::string& text) = 0;
  virtual std::string Caption() const = 0;

  // Asks for a repaint of the whole client area; with erase the background is
  // cleared first, without it undrawn pixels keep what they showed.
  virtual void Invalidate(bool erase) = 0;

  virtual int ClientWidth() const = 0;
  virtual int ClientHeight() const = 0;

  virtual int GetScrollPos(ScrollBar bar) const = 0;
  virtual void SetScrollPos(ScrollBar bar, int position) = 0;
  virtual ScrollRange GetScrollRange(ScrollBar bar) const = 0;
  // A range of 0 to 0 hides the bar.
  virtual void SetScrollRange(ScrollBar bar, int min, int max) = 0;

  // While captured, mouse events keep coming with y outside the client area.
  virtual void SetCapture() = 0;
  virtual void ReleaseCapture() = 0;

  virtual bool CtrlHeld() const = 0;

  // The rows of the window's object, or its current row, may have changed;
  // the window tells assistive technology what did.
  virtual void RowsChanged() {}
};

}  // namespace platform
