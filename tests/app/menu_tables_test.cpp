/*
 * Pins the texts, ids and order of the main menu and the command that each key stroke translates
 * to. The menu test turns every popup into a list of id and text pairs and compares it whole, so
 * an item added, dropped, moved or reworded fails it. The key tests send one stroke at a time
 * through TranslateAccelerator and expect a command id, or 0 where no entry matches. The shortcuts
 * shown in the menu texts and the key cases are separate lists, so a changed key has to be changed
 * in both.
 */
#include "app/menu_tables.h"

#include <gtest/gtest.h>

#include "catalog/command_ids.h"
#include "platform/virtual_keys.h"

namespace {

using platform::KeyStroke;

TEST(Menu100, PopupsItemsAndSeparatorsInOrder) {
  const platform::MenuDefinition& m = app::Menu100();
  std::vector<std::string> popups;
  for (const auto& p : m) popups.push_back(p.Text);
  EXPECT_EQ(popups, (std::vector<std::string>{"&File", "&Edit", "&Search", "&Options", "&Window", "&Help"}));

  // Keeps only id and text. A separator appears as id 0 with an empty text, so its place in the
  // popup is checked too.
  auto flat = [](const platform::Popup& p) {
    std::vector<std::pair<int, std::string>> out;
    for (const auto& i : p.Items) out.emplace_back(i.Id, i.Text);
    return out;
  };
  using V = std::vector<std::pair<int, std::string>>;
  EXPECT_EQ(flat(m[0]), (V{{24329, "&New"},
                           {24330, "&Open...\tF3"},
                           {24333, "&Save\tF2"},
                           {24334, "Save &as..."},
                           {104, "Save a&ll"},
                           {0, ""},
                           {24340, "E&xit\tAlt+X"}}));
  EXPECT_EQ(flat(m[1]), (V{{110, "&Add\tIns"}, {111, "&Change\tEnter"}, {112, "&Delete\tDel"}}));
  EXPECT_EQ(flat(m[2]), (V{{120, "&Find...\tCtrl+F"}, {121, "Find &Again\tCtrl+A"}}));
  EXPECT_EQ(flat(m[3]), (V{{131, "File&name order\tCtrl+N"}, {132, "&Map order\tCtrl+M"}}));
  EXPECT_EQ(flat(m[4]), (V{{24336, "&Tile"},
                           {24337, "&Cascade"},
                           {24335, "Arrange  &icons"},
                           {24338, "Close &all"},
                           {0, ""},
                           {143, "&New window"}}));
  EXPECT_EQ(flat(m[5]), (V{{998, "&Info...\tF1"}, {999, "&About..."}, {0, ""}, {997, "&Map list\tF4"}}));
}

// ch is the character that comes with the key, 0 for keys that have none. It matters because an
// entry may match on the character: Ctrl+A arrives as 1 and Ctrl+N as 14.
KeyStroke Key(int vk, bool ctrl = false, bool alt = false, bool shift = false, int ch = 0) {
  return KeyStroke{vk, ctrl, alt, shift, ch};
}

// The name becomes part of the test's name, so it must be unique and made of letters and digits. A
// command of 0 means that the stroke is left alone.
struct KeyCase {
  const char* name;
  KeyStroke key;
  int command;
};

// Test names must not change from run to run: print the case by its name.
void PrintTo(const KeyCase& c, std::ostream* os) { *os << c.name; }

class Accelerators : public ::testing::TestWithParam<KeyCase> {};

TEST_P(Accelerators, Translate) {
  EXPECT_EQ(app::TranslateAccelerator(app::Accelerators100(), GetParam().key), GetParam().command);
}

using namespace platform;
// Enter and Ctrl+M both carry character 13. Enter must be found by its key and give 111 before its
// character could lead to 132, the map order. The cases with 0 show the limits: Shift+F3,
// Ctrl+Home and Ctrl+Enter fail by one modifier each, and X without Alt is just a letter.
INSTANTIATE_TEST_SUITE_P(
    Table, Accelerators,
    ::testing::Values(KeyCase{"F3Open", Key(VK_F3), cmd::Open}, KeyCase{"F4MapList", Key(VK_F4), 997},
                      KeyCase{"F1Info", Key(VK_F1), 998}, KeyCase{"EndLastRow", Key(VK_END), 200},
                      KeyCase{"HomeFirstRow", Key(VK_HOME), 201}, KeyCase{"F2Save", Key(VK_F2), 24333},
                      KeyCase{"AltXExit", Key('X', false, true), 24340},
                      KeyCase{"CtrlAFindAgain", Key('A', true, false, false, 1), 121},
                      KeyCase{"CtrlFFind", Key('F', true, false, false, 6), 120},
                      KeyCase{"CtrlNFileNameOrder", Key('N', true, false, false, 14), 131},
                      KeyCase{"CtrlMMapOrder", Key('M', true, false, false, 13), 132},
                      KeyCase{"EnterChangeBeforeItsCharacter", Key(VK_RETURN, false, false, false, 13), 111},
                      KeyCase{"InsertAdd", Key(VK_INSERT), 110}, KeyCase{"DeleteDelete", Key(VK_DELETE), 112},
                      // Key entries want exactly their modifiers.
                      KeyCase{"ShiftF3Nothing", Key(VK_F3, false, false, true), 0},
                      KeyCase{"CtrlHomeNothing", Key(VK_HOME, true), 0},
                      KeyCase{"CtrlEnterNothing", Key(VK_RETURN, true, false, false, 10), 0},
                      KeyCase{"PlainXNothing", Key('X', false, false, false, 'x'), 0},
                      KeyCase{"DownNothing", Key(VK_DOWN), 0}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
