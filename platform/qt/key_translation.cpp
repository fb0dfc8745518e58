#include "platform/qt/key_translation.h"

#include <QKeyEvent>

#include "platform/qt/cp1252.h"
#include "platform/virtual_keys.h"

namespace platform::qt {
namespace {

struct KeyCode {
  int qtKey;
  int virtualKey;
};

// Keys whose code does not follow from their character. Shifted symbols take
// the code of the key they are on in the US layout, as the system reports them.
// clang-format off
constexpr KeyCode kKeys[] = {
    {Qt::Key_Backspace, 0x08},  {Qt::Key_Tab, VK_TAB},        {Qt::Key_Backtab, VK_TAB},
    {Qt::Key_Clear, 0x0C},      {Qt::Key_Return, VK_RETURN},  {Qt::Key_Enter, VK_RETURN},
    {Qt::Key_Shift, 0x10},      {Qt::Key_Control, 0x11},      {Qt::Key_Alt, 0x12},
    {Qt::Key_AltGr, 0x12},      {Qt::Key_Pause, 0x13},        {Qt::Key_CapsLock, 0x14},
    {Qt::Key_Escape, VK_ESCAPE}, {Qt::Key_Space, 0x20},       {Qt::Key_PageUp, VK_PRIOR},
    {Qt::Key_PageDown, VK_NEXT}, {Qt::Key_End, VK_END},       {Qt::Key_Home, VK_HOME},
    {Qt::Key_Left, VK_LEFT},    {Qt::Key_Up, VK_UP},          {Qt::Key_Right, VK_RIGHT},
    {Qt::Key_Down, VK_DOWN},    {Qt::Key_Select, 0x29},       {Qt::Key_Print, 0x2C},
    {Qt::Key_Insert, VK_INSERT}, {Qt::Key_Delete, VK_DELETE}, {Qt::Key_Help, 0x2F},
    {Qt::Key_Meta, 0x5B},       {Qt::Key_Super_L, 0x5B},      {Qt::Key_Super_R, 0x5C},
    {Qt::Key_Menu, 0x5D},       {Qt::Key_NumLock, 0x90},      {Qt::Key_ScrollLock, 0x91},
    {Qt::Key_Exclam, '1'},      {Qt::Key_At, '2'},            {Qt::Key_NumberSign, '3'},
    {Qt::Key_Dollar, '4'},      {Qt::Key_Percent, '5'},       {Qt::Key_AsciiCircum, '6'},
    {Qt::Key_Ampersand, '7'},   {Qt::Key_Asterisk, '8'},      {Qt::Key_ParenLeft, '9'},
    {Qt::Key_ParenRight, '0'},  {Qt::Key_Semicolon, 0xBA},    {Qt::Key_Colon, 0xBA},
    {Qt::Key_Equal, 0xBB},      {Qt::Key_Plus, 0xBB},         {Qt::Key_Comma, 0xBC},
    {Qt::Key_Less, 0xBC},       {Qt::Key_Minus, 0xBD},        {Qt::Key_Underscore, 0xBD},
    {Qt::Key_Period, 0xBE},     {Qt::Key_Greater, 0xBE},      {Qt::Key_Slash, 0xBF},
    {Qt::Key_Question, 0xBF},   {Qt::Key_QuoteLeft, 0xC0},    {Qt::Key_AsciiTilde, 0xC0},
    {Qt::Key_BracketLeft, 0xDB}, {Qt::Key_BraceLeft, 0xDB},   {Qt::Key_Backslash, 0xDC},
    {Qt::Key_Bar, 0xDC},        {Qt::Key_BracketRight, 0xDD}, {Qt::Key_BraceRight, 0xDD},
    {Qt::Key_Apostrophe, 0xDE}, {Qt::Key_QuoteDbl, 0xDE},
};
// clang-format on

// The numeric keypad with Num Lock on; with it off the keypad sends the
// navigation keys, which keep their own codes.
constexpr KeyCode kKeypad[] = {
    {Qt::Key_Asterisk, 0x6A}, {Qt::Key_Plus, 0x6B},  {Qt::Key_Minus, 0x6D},
    {Qt::Key_Period, 0x6E},   {Qt::Key_Comma, 0x6E}, {Qt::Key_Slash, 0x6F},
};

bool IsLetter(int qtKey) { return qtKey >= Qt::Key_A && qtKey <= Qt::Key_Z; }

// The character of a press without Ctrl (or with Ctrl and Alt together, which
// some layouts use for a third level of characters).
int PlainCharacter(const QKeyEvent& event, bool shift) {
  switch (event.key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter: return 13;
    case Qt::Key_Escape: return 27;
    case Qt::Key_Tab:
    case Qt::Key_Backtab: return 9;
    case Qt::Key_Backspace: return 8;
    case Qt::Key_Delete: return 0;  // some platforms report DEL as its text
    default: break;
  }
  const QString text = event.text();
  if (!text.isEmpty()) {
    const QChar ch = text.front();
    if (ch.unicode() < 0x20 || ch.unicode() == 0x7F) return 0;  // control text of keys that produce none
    const int byte = CharToCp1252(ch);
    return byte < 0 ? 0 : byte;
  }
  // Synthetic presses may come without text.
  const int key = event.key();
  if (IsLetter(key)) return shift ? key : key - Qt::Key_A + 'a';
  if (key == Qt::Key_Space || (key >= Qt::Key_0 && key <= Qt::Key_9)) return key;
  return 0;
}

int ControlCharacter(int qtKey) {
  if (IsLetter(qtKey)) return qtKey - Qt::Key_A + 1;
  switch (qtKey) {
    case Qt::Key_BracketLeft: return 27;
    case Qt::Key_Backslash: return 28;
    case Qt::Key_BracketRight: return 29;
    case Qt::Key_AsciiCircum: return 30;
    case Qt::Key_Underscore: return 31;
    case Qt::Key_Return:
    case Qt::Key_Enter: return 10;
    case Qt::Key_Backspace: return 127;
    case Qt::Key_Space: return 32;
    default: return 0;
  }
}

}  // namespace

int VirtualKeyFor(int qtKey, Qt::KeyboardModifiers modifiers) {
  if (modifiers & Qt::KeypadModifier) {
    if (qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9) return 0x60 + (qtKey - Qt::Key_0);
    for (const KeyCode& k : kKeypad)
      if (k.qtKey == qtKey) return k.virtualKey;
  }
  if (IsLetter(qtKey)) return 'A' + (qtKey - Qt::Key_A);
  if (qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9) return '0' + (qtKey - Qt::Key_0);
  if (qtKey >= Qt::Key_F1 && qtKey <= Qt::Key_F24) return VK_F1 + (qtKey - Qt::Key_F1);
  for (const KeyCode& k : kKeys)
    if (k.qtKey == qtKey) return k.virtualKey;
  return 0;
}

std::vector<QKeyCombination> QtKeysFor(const KeyStroke& stroke) {
  Qt::KeyboardModifiers mods;
  if (stroke.Ctrl) mods |= Qt::ControlModifier;
  if (stroke.Alt) mods |= Qt::AltModifier;
  if (stroke.Shift) mods |= Qt::ShiftModifier;
  std::vector<QKeyCombination> keys;
  auto add = [&](int qtKey) { keys.emplace_back(mods, static_cast<Qt::Key>(qtKey)); };
  const int vk = stroke.VirtualKey;
  if (vk >= 'A' && vk <= 'Z')
    add(Qt::Key_A + (vk - 'A'));
  else if (vk >= '0' && vk <= '9')
    add(Qt::Key_0 + (vk - '0'));
  else if (vk >= VK_F1 && vk < VK_F1 + 24)
    add(Qt::Key_F1 + (vk - VK_F1));
  else {
    // Every key that is no character (Return and the keypad's Enter), but of
    // the symbols on one key only the first, unshifted one: the shifted one
    // is the same key pressed with Shift.
    bool symbol = false;
    for (const KeyCode& k : kKeys) {
      if (k.virtualKey != vk) continue;
      if (k.qtKey >= Qt::Key_Escape) {
        add(k.qtKey);
      } else if (!symbol) {
        add(k.qtKey);
        symbol = true;
      }
    }
  }
  return keys;
}

KeyStroke TranslateKeyPress(const QKeyEvent& event) {
  const Qt::KeyboardModifiers mods = event.modifiers();
  KeyStroke stroke;
  stroke.VirtualKey = VirtualKeyFor(event.key(), mods);
  stroke.Ctrl = mods.testFlag(Qt::ControlModifier);
  stroke.Alt = mods.testFlag(Qt::AltModifier);
  stroke.Shift = mods.testFlag(Qt::ShiftModifier);
  if (stroke.Ctrl && !stroke.Alt)
    stroke.Character = ControlCharacter(event.key());
  else
    stroke.Character = PlainCharacter(event, stroke.Shift);
  return stroke;
}

}  // namespace platform::qt
