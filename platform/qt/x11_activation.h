#pragma once
// The activation of a running program's window for a later start on X11:
// the desktop's startup notification names the launch (DESKTOP_STARTUP_ID),
// and the window manager lets a window come to the front for it.

#include <string>

class QWidget;

namespace platform::qt {

// For window, on behalf of the launch startupId: tells the window manager
// which launch the window answers (its _NET_STARTUP_ID and the launch's
// time), asks it to activate the window with that time, and ends the
// launch's feedback (the busy pointer). False where the display is not X11
// or startupId is empty; Qt's own activation is all there is then.
bool ActivateForLaunch(QWidget* window, const std::string& startupId);

}  // namespace platform::qt
