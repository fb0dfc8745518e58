/*
 * Turns the .def lists into tables by defining their entry words as macros that append to a
 * vector, once, on the first call. Key presses are then matched against one table and command ids
 * looked up in the other.
 */
#include "app/menu_tables.h"

#include "catalog/command_ids.h"
#include "platform/virtual_keys.h"

namespace app {

const platform::MenuDefinition& Menu100() {
  static const platform::MenuDefinition menu = [] {
    platform::MenuDefinition m;
#define POPUP(text) m.push_back(platform::Popup{text, {}});
// Goes into the last popup added, so a POPUP must come first: back() on an empty menu is
// undefined.
#define ITEM(id, name, text) m.back().Items.push_back(platform::MenuItem{id, text});
#define SEPARATOR() m.back().Items.push_back(platform::MenuItem{0, {}});
#include "resources/menu_100.def"
#undef POPUP
#undef ITEM
#undef SEPARATOR
    return m;
  }();
  return menu;
}

const std::vector<Accelerator>& Accelerators100() {
  static const std::vector<Accelerator> table = [] {
    using namespace platform;
    using K = Accelerator::Kind;
    constexpr int NONE = 0, CTRL = 1, ALT = 2;
    std::vector<Accelerator> t;
// Shift is fixed at false, so a press with Shift matches no KEY entry.
#define KEY(vk, mods, command) \
  t.push_back(Accelerator{K::Key, vk, ((mods)&CTRL) != 0, ((mods)&ALT) != 0, false, cmd::command});
#define CHARACTER(code, command) t.push_back(Accelerator{K::Character, code, false, false, false, cmd::command});
#include "resources/accelerators_100.def"
#undef KEY
#undef CHARACTER
    (void)NONE;
    return t;
  }();
  return table;
}

int TranslateAccelerator(const std::vector<Accelerator>& table, const platform::KeyStroke& key) {
  for (const Accelerator& a : table)
    if (a.Match == Accelerator::Kind::Key && a.Code == key.VirtualKey && a.Ctrl == key.Ctrl && a.Alt == key.Alt &&
        a.Shift == key.Shift)
      return a.Command;
  // Ctrl and Shift are not compared: Ctrl+A and Ctrl+Shift+A, both producing 1, match the same
  // entry.
  if (key.Character != 0 && !key.Alt)
    for (const Accelerator& a : table)
      if (a.Match == Accelerator::Kind::Character && a.Code == key.Character) return a.Command;
  return 0;
}

// Separators carry id 0, so 0 is never found.
bool HasMenuItem(const platform::MenuDefinition& menu, int id) {
  for (const platform::Popup& p : menu)
    for (const platform::MenuItem& item : p.Items)
      if (item.Id == id && id != 0) return true;
  return false;
}

}  // namespace app
