#pragma once
// Menu 100 and accelerator table 100, read from resources/, and the
// translation of a key press through the table.

#include <vector>

#include "platform/frame_window.h"

namespace app {

const platform::MenuDefinition& Menu100();

struct Accelerator {
  enum class Kind { Key, Character };
  Kind Match = Kind::Key;
  int Code = 0;  // virtual key or character
  bool Ctrl = false;
  bool Alt = false;
  bool Shift = false;
  int Command = 0;
};

const std::vector<Accelerator>& Accelerators100();

// The command of the first entry that matches, or 0. Key entries are matched on
// the key press itself, before any character is produced, so they come first:
// Enter gives its key entry although it also produces the character 13.
int TranslateAccelerator(const std::vector<Accelerator>& table, const platform::KeyStroke& key);

// True when the menu has an item with this command id.
bool HasMenuItem(const platform::MenuDefinition& menu, int id);

}  // namespace app
