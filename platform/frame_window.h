#pragma once
// The main window with its menu bar and its MDI client, and the MDI children
// inside it, as the program's frame and catalog windows drive them.

#include <string>
#include <vector>

#include "platform/window.h"
#include "platform/window_events.h"

namespace platform {

// ---- Menu --------------------------------------------------------------------

struct MenuItem {
  int Id = 0;        // 0: a separator
  std::string Text;  // "&Open...\tF3": the part after the tab is the key hint
};

struct Popup {
  std::string Text;
  std::vector<MenuItem> Items;
};

using MenuDefinition = std::vector<Popup>;

// The items of the window list at the end of the window popup carry these ids:
// the first nine windows, then "More windows..." when there are more.
inline constexpr int kFirstWindowListId = 3841;
inline constexpr int kWindowListLength = 9;
inline constexpr int kMoreWindowsId = kFirstWindowListId + kWindowListLength;

// ---- Keys ----------------------------------------------------------------------

// One key press as the frame sees it before any window does.
struct KeyStroke {
  int VirtualKey = 0;  // Windows virtual-key code (VK_F1 = 0x70, VK_INSERT = 0x2D, 'A' = 0x41, ...)
  bool Ctrl = false;
  bool Alt = false;
  bool Shift = false;
  int Character = 0;  // the character the press produces (Ctrl+letter gives 1 to 26), 0 for none
};

// ---- MDI children ----------------------------------------------------------------

// Window placement in MDI-client coordinates. A window that never had a normal
// placement keeps the values that ask for a default one.
struct Placement {
  static constexpr int kDefault = -32768;
  int X = kDefault;
  int Y = 0;
  int Width = kDefault;
  int Height = 0;
  bool operator==(const Placement&) const = default;
};

enum class ShowState { Normal, Minimized, Maximized };

// System commands, told to a child just before its shape changes.
inline constexpr int SC_MINIMIZE = 0xF020;
inline constexpr int SC_MAXIMIZE = 0xF030;
inline constexpr int SC_RESTORE = 0xF120;

// What an MDI child's object hears from its window, besides the list view's events.
// Virtual base: the object that implements these is usually a list view too,
// which implements WindowEvents on its own.
class MdiChildEvents : public virtual WindowEvents {
 public:
  // May the window close? Asked before a close by the user (close button,
  // Ctrl+F4, the system menu); a false answer keeps the window.
  virtual bool QueryClose() = 0;
  virtual void Activated(bool activating) = 0;
  virtual void SystemCommand(int code) = 0;
  // The window is gone (closed or destroyed). The platform does not delete the
  // object; after this call it never touches it again.
  virtual void WindowDestroyed() = 0;
};

class MdiChild : public Window {
 public:
  virtual ShowState State() const = 0;
  // The last placement the window had while neither minimized nor maximized.
  virtual Placement NormalPlacement() const = 0;
  virtual void Activate() = 0;
  // Closes the window without asking; WindowDestroyed follows at once.
  virtual void Destroy() = 0;
  virtual MdiChildEvents* Events() const = 0;
};

// ---- The frame -----------------------------------------------------------------------

class FrameEvents {
 public:
  virtual ~FrameEvents() = default;
  // Every key press meant for the frame or one of its children, before any
  // window sees it. True when the frame consumed it.
  virtual bool KeyDown(const KeyStroke& key) = 0;
  // The key presses that KeyDown takes wherever the focus is in the frame (its
  // key tables). The platform hands these to KeyDown before anything else
  // sees the press, as a toolkit's own shortcuts are, so that nothing in
  // between (a screen reader's key handling) can keep them from the program.
  virtual std::vector<KeyStroke> TableKeys() const { return {}; }
  // A menu item was chosen (never for the window-list items: the platform
  // activates that window itself).
  virtual void MenuCommand(int id) = 0;
  // The user closes the main window (its close button, Alt+F4). True: the
  // frame agrees and has already ended the program through FrameWindow::Destroy.
  virtual bool QueryClose() = 0;
  // Once, after the main window's first frame was painted (or, should it never
  // be painted, a moment after it was shown): for work that can wait until the
  // user sees the program.
  virtual void FirstFrameShown() {}
};

class FrameWindow : public Window {
 public:
  // Menu, by command id.
  virtual void EnableMenuItem(int id, bool enabled) = 0;
  virtual bool IsMenuItemGrayed(int id) const = 0;

  // Makes a child window for events. Null when it cannot be made.
  virtual MdiChild* CreateChild(MdiChildEvents* events, const std::string& caption, const Placement& placement,
                                ShowState state) = 0;
  virtual MdiChild* ActiveChild() const = 0;
  // Bottom-most first; the last one is on top.
  virtual std::vector<MdiChild*> ChildrenInStackingOrder() const = 0;
  // Steps to the next child (Ctrl+F6).
  virtual void ActivateNextChild() = 0;

  virtual void Tile() = 0;
  virtual void Cascade() = 0;
  // Lines the minimized children up along the bottom of the MDI area.
  virtual void ArrangeIcons() = 0;

  virtual void Show() = 0;
  // Destroys every child (each hears WindowDestroyed), then the frame, and
  // ends the message loop.
  virtual void Destroy() = 0;
};

}  // namespace platform
