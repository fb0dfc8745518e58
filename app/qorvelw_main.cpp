// The program's entry: identity strings and paths, the stream types, the main
// frame with its windows, and the message loop.

#include <unistd.h>

#include <string>
#include <vector>

#include "app/main_frame.h"
#include "app/menu_tables.h"
#include "app/startup_values.h"
#include "app/stream_types.h"
#include "platform/file_service.h"
#include "platform/program_identity.h"
#include "platform/qt/application.h"

extern char** environ;

int main(int argc, char** argv) {
  platform::qt::Application application(argc, argv);

  app::StartupInputs inputs;
  inputs.ExecutablePath = application.ExecutablePath();
  for (char** e = environ; e != nullptr && *e != nullptr; ++e) inputs.Environment.emplace_back(*e);
  inputs.CurrentDirectory = application.CurrentDirectory();
  inputs.EntryExists = [](const std::string& path) { return platform::Files().EntryExists(path); };
  platform::SetIdentity(app::ComputeIdentity(inputs));

  app::RegisterStreamTypes();

  app::MainFrame frame;
  std::unique_ptr<platform::FrameWindow> window = application.CreateMainWindow(&frame, app::Menu100(), "Quorvel");
  frame.Attach(window.get());
  application.SetSessionEndQuery([&frame] { return frame.AskAllToClose(); });
  frame.SetUpFrame();
  window->Show();
  application.Run();
  return 0;
}
