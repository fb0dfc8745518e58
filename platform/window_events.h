#pragma once
// What a window's object hears from its window on the screen: paint, keys,
// scroll bars and the left mouse button. Each handler answers whether it acted
// on the event ("processed"); an event that is not processed travels on as the
// platform would pass it on (a key to the parent window, for example).

#include "platform/window.h"

namespace platform {

class DeviceContext;
class ListRows;

// How much of the whole a window shows along one scroll bar: `visible` of
// `total` units (rows or columns); 0 of 0 while unknown.
struct ScrollShare {
  int visible = 0;
  int total = 0;
};

// Scroll-bar codes, as the handlers receive them.
inline constexpr int SB_LINEUP = 0;
inline constexpr int SB_LINEDOWN = 1;
inline constexpr int SB_PAGEUP = 2;
inline constexpr int SB_PAGEDOWN = 3;
inline constexpr int SB_THUMBPOSITION = 4;
inline constexpr int SB_THUMBTRACK = 5;
inline constexpr int SB_TOP = 6;
inline constexpr int SB_BOTTOM = 7;
inline constexpr int SB_ENDSCROLL = 8;

class WindowEvents {
 public:
  virtual ~WindowEvents() = default;

  // The client area needs drawing; dc draws into it. Whatever the paint does
  // not draw keeps its old pixels (unless the invalidation asked for erasing).
  virtual bool Paint(DeviceContext& dc) = 0;
  // A key went down; virtualKey is the Windows virtual-key code.
  virtual bool KeyDown(int virtualKey) = 0;
  // A scroll-bar action; thumbPosition is meaningful for SB_THUMBPOSITION and
  // SB_THUMBTRACK.
  virtual bool HorizontalScroll(int code, int thumbPosition) = 0;
  virtual bool VerticalScroll(int code, int thumbPosition) = 0;
  // Left mouse button, y in client coordinates (negative or beyond the client
  // height while the mouse is captured).
  virtual bool LeftButtonDown(int y) = 0;
  virtual bool LeftButtonUp() = 0;
  virtual bool MouseMove(int y) = 0;
  // A second press soon after the first: the handlers see down, up,
  // double-click, up.
  virtual bool LeftButtonDoubleClick(int y) = 0;
  // What the window shows of the whole along a bar, for the length of its
  // thumb; asked after every paint.
  virtual ScrollShare VisibleShare(ScrollBar) const { return {}; }
  // The client area has a new size and is painted next: a window that shows
  // or hides its scroll bars by its size sets their ranges now, so that the
  // paint draws on the final client area once.
  // measuring measures the window's fonts as its paint would.
  virtual void Resized(DeviceContext& /*measuring*/) {}

  // The rows the window shows, for assistive technology; null for a window
  // that shows none.
  virtual ListRows* Rows() { return nullptr; }
};

}  // namespace platform
