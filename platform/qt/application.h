#pragma once
// The program's process on Qt: the application object, the services it
// installs, and the message loop. No Qt type shows here, so the entry point
// stays free of the window system.

#include <functional>
#include <memory>
#include <string>

#include "platform/frame_window.h"

namespace platform::qt {

// The end of the session. The windowing system first asks whether it may end
// (Ask, from Qt's commitDataRequest); when everyone agreed it ends the program
// with Qt's Quit event, which Qt would turn into closing every window: the
// close queries a second time and the settings written as on Exit. After an
// agreement that Quit ends the message loop at once instead, and nothing is
// written. Any other Quit takes Qt's own way.
class SessionEnd {
 public:
  // query: asks every window whether it may close; false refuses.
  explicit SessionEnd(std::function<bool()> query);
  ~SessionEnd();
  SessionEnd(const SessionEnd&) = delete;
  SessionEnd& operator=(const SessionEnd&) = delete;

  // The windowing system asks; true when the session may end.
  bool Ask();

 private:
  class Filter;
  std::unique_ptr<Filter> filter_;
};

class Application {
 public:
  // Makes the application object and installs the Qt message box, file
  // service and file dialogs. Only argv[0] is read: the arguments are the
  // program's (ReadCommandLine), none is Qt's.
  explicit Application(char** argv);
  ~Application();
  Application(const Application&) = delete;
  Application& operator=(const Application&) = delete;

  // The full path of the running executable, as the system reports it, and
  // the current directory: the file system's bytes.
  static std::string ExecutablePath();
  static std::string CurrentDirectory();

  // The main window, with the list-view widget inside every MDI child.
  std::unique_ptr<FrameWindow> CreateMainWindow(FrameEvents* events, const MenuDefinition& menu,
                                                const std::string& title);

  // Asked when the windowing system is about to end; false refuses. Nothing
  // is destroyed on that path.
  void SetSessionEndQuery(std::function<bool()> query);

  // Runs the message loop until the main window is destroyed; its exit code.
  int Run();

 private:
  struct State;
  std::unique_ptr<State> state_;
};

}  // namespace platform::qt
