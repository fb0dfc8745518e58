#pragma once
// The one way the program shows a message box. The operation is replaceable so
// that tests can answer boxes from a script instead of a screen.

#include <functional>
#include <string>
#include <string_view>

namespace platform {

class Window;

// Styles (button set | icon), as the program uses them.
inline constexpr unsigned MB_OK = 0x00;
inline constexpr unsigned MB_YESNOCANCEL = 0x03;
inline constexpr unsigned MB_YESNO = 0x04;
inline constexpr unsigned MB_ICONHAND = 0x10;  // also the stop icon
inline constexpr unsigned MB_ICONSTOP = MB_ICONHAND;
inline constexpr unsigned MB_ICONQUESTION = 0x20;
inline constexpr unsigned MB_ICONINFORMATION = 0x40;
// The second button (No of Yes/No) is the default one, for Enter.
inline constexpr unsigned MB_DEFBUTTON2 = 0x100;

// Button identifiers returned by a message box (and by dialogs: IDOK, IDCANCEL).
inline constexpr int IDOK = 1;
inline constexpr int IDCANCEL = 2;
inline constexpr int IDYES = 6;
inline constexpr int IDNO = 7;

// owner may be null. Lines of text are separated by "\r".
using MessageBoxOperation =
    std::function<int(Window* owner, const std::string& text, const std::string& caption, unsigned style)>;

// Shows a box through the installed operation and returns the button chosen.
// Without an installed operation it answers IDCANCEL (or IDOK for an OK-only box).
int MessageBox(Window* owner, std::string_view text, std::string_view caption, unsigned style);

// Installs a new operation and gives back the previous one.
MessageBoxOperation SetMessageBoxOperation(MessageBoxOperation operation);

}  // namespace platform
