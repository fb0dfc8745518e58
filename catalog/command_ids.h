#pragma once
// Command ids of the menu bar, the accelerators and the window list. Those of
// the menu items are written once, in the menu resource.

namespace cmd {

// The menu's items, with the ids the menu resource gives them.
#define POPUP(text)
#define SEPARATOR()
#define ITEM(id, name, text) inline constexpr int name = id;
#include "resources/menu_100.def"
#undef POPUP
#undef SEPARATOR
#undef ITEM

inline constexpr int LastRow = 200;   // End: no menu item
inline constexpr int FirstRow = 201;  // Home: no menu item

// Commands from here up skip the search for a window and go to the frame.
inline constexpr int FirstFrameDefault = 24576;

}  // namespace cmd
