#pragma once
// The program's process on Qt: the application object, the services it
// installs, and the message loop. No Qt type shows here, so the entry point
// stays free of the window system.

#include <functional>
#include <memory>
#include <string>

#include "platform/frame_window.h"

namespace platform::qt {

class Application {
 public:
  // Makes the application object and installs the Qt message box, file
  // service and file dialogs.
  Application(int& argc, char** argv);
  ~Application();
  Application(const Application&) = delete;
  Application& operator=(const Application&) = delete;

  // The full path of the running executable, as the system reports it.
  std::string ExecutablePath() const;
  std::string CurrentDirectory() const;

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
