// The program's entry: the arguments, identity strings and paths, the stream
// types, the main frame with its windows, and the message loop.

#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include "app/main_frame.h"
#include "app/menu_tables.h"
#include "app/startup_values.h"
#include "app/stream_types.h"
#include "platform/file_service.h"
#include "platform/program_identity.h"
#include "platform/qt/application.h"
#include "platform/qt/command_line.h"

extern char** environ;

int main(int argc, char** argv) {
  // Before the application object: --help and --version need no display.
  const platform::qt::CommandLine commandLine =
      platform::qt::ReadCommandLine(std::vector<std::string>(argv, argv + argc), std::string(app::kVersion.substr(1)));
  if (commandLine.Exit) {
    std::fputs(commandLine.Out.c_str(), stdout);
    std::fputs(commandLine.Err.c_str(), stderr);
    return commandLine.ExitCode;
  }

  platform::qt::Application application(argv);

  app::StartupInputs inputs;
  inputs.ExecutablePath = application.ExecutablePath();
  for (char** e = environ; e != nullptr && *e != nullptr; ++e) inputs.Environment.emplace_back(*e);
  inputs.CurrentDirectory = application.CurrentDirectory();
  inputs.EntryExists = [](const std::string& path) { return platform::Files().EntryExists(path); };
  platform::SetIdentity(app::ComputeIdentity(inputs));

  app::RegisterStreamTypes();

  // The names given on the command line, as full paths the way the Open
  // dialog makes them.
  std::vector<std::string> catalogs;
  for (const std::string& name : commandLine.Catalogs)
    if (!name.empty()) catalogs.push_back(app::ExpandPath(name, inputs.CurrentDirectory));

  app::MainFrame frame;
  std::unique_ptr<platform::FrameWindow> window = application.CreateMainWindow(&frame, app::Menu100(), "Quorvel");
  frame.Attach(window.get());
  application.SetSessionEndQuery([&frame] { return frame.AskAllToClose(); });
  frame.SetUpFrame(catalogs);
  window->Show();
  application.Run();
  return 0;
}
