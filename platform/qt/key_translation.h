#pragma once
// A Qt key press as the program sees it: a Windows virtual-key code, the
// modifiers, and the character the press produces.

#include <Qt>
#include <QKeyCombination>

#include <vector>

#include "platform/frame_window.h"

class QKeyEvent;

namespace platform::qt {

// The virtual-key code of a Qt key; 0 for a key that has none. Keypad keys
// (with Qt::KeypadModifier) get the codes of the numeric keypad.
int VirtualKeyFor(int qtKey, Qt::KeyboardModifiers modifiers);

// The whole key stroke of a key press. Ctrl with a letter gives the control
// character (Ctrl+A = 1 ... Ctrl+Z = 26), Return gives 13, keys that produce
// no character give 0.
KeyStroke TranslateKeyPress(const QKeyEvent& event);

// The Qt keys with the stroke's modifiers whose press has the stroke's
// virtual-key code (Return and the keypad's Enter both give VK_RETURN): the
// shortcuts that stand for it. Empty for a code no key of its own has.
std::vector<QKeyCombination> QtKeysFor(const KeyStroke& stroke);

}  // namespace platform::qt
