// The program's entry: the arguments, identity strings and paths, the hand-
// over to a program already running with the same settings, the stream
// types, the main frame with its windows, and the message loop.

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/main_frame.h"
#include "app/menu_tables.h"
#include "app/startup_values.h"
#include "app/stream_types.h"
#include "platform/file_service.h"
#include "platform/posix/file_service_posix.h"
#include "platform/program_identity.h"
#include "platform/qt/application.h"
#include "platform/qt/command_line.h"
#include "platform/qt/font_configuration.h"
#include "platform/qt/instance_link.h"

extern char** environ;

namespace {

// The installed launcher names the settings directory it chose for the user
// here as well as in SETTING. That directory counts even before it exists:
// the program makes it once it runs, and where it cannot be made the settings
// are still not written beside the program.
constexpr const char* kLauncherSetting = "QORVEL_LAUNCHER_SETTING";

// Makes directory and the missing ones above it, private to the user. Another
// start making the same ones at the same moment is no failure.
bool MakeDirectories(const std::string& directory) {
  std::string path;
  std::size_t from = 1;
  while (from <= directory.size()) {
    const std::size_t slash = directory.find('/', from);
    path = directory.substr(0, slash);
    if (!path.empty() && ::mkdir(path.c_str(), 0700) != 0 && errno != EEXIST) return false;
    if (slash == std::string::npos) break;
    from = slash + 1;
  }
  struct stat st {};
  return ::stat(directory.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

std::string Environment(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr ? value : "";
}

}  // namespace

int main(int argc, char** argv) {
  // Before the application object: --help and --version need no display.
  const platform::qt::CommandLine commandLine =
      platform::qt::ReadCommandLine(std::vector<std::string>(argv, argv + argc), std::string(app::kVersion.substr(1)));
  if (commandLine.Exit) {
    std::fputs(commandLine.Out.c_str(), stdout);
    std::fputs(commandLine.Err.c_str(), stderr);
    return commandLine.ExitCode;
  }

  platform::posix::InstallFileService();
  app::StartupInputs inputs;
  inputs.ExecutablePath = platform::qt::Application::ExecutablePath();
  for (char** e = environ; e != nullptr && *e != nullptr; ++e) inputs.Environment.emplace_back(*e);
  inputs.CurrentDirectory = platform::qt::Application::CurrentDirectory();
  const std::string setting = app::LookUpSetting(inputs.Environment);
  const bool launcherChose = !setting.empty() && Environment(kLauncherSetting) == setting;
  std::string chosenDirectory = app::ExpandPath(setting, inputs.CurrentDirectory);
  if (chosenDirectory.size() > 1 && chosenDirectory.back() == '/') chosenDirectory.pop_back();
  inputs.EntryExists = [&](const std::string& path) {
    return (launcherChose && path == chosenDirectory) || platform::Files().EntryExists(path);
  };
  ::unsetenv(kLauncherSetting);
  platform::SetIdentity(app::ComputeIdentity(inputs));
  const std::string program = argc > 0 && argv[0] != nullptr ? argv[0] : "qorvelw";
  const std::string programName = program.substr(program.rfind('/') + 1);

  // The names given, as full paths against this start's current directory,
  // the way the Open dialog makes them: a running program has another one.
  std::vector<std::string> catalogs;
  for (const std::string& name : commandLine.Catalogs)
    if (!name.empty()) catalogs.push_back(app::ExpandPath(name, inputs.CurrentDirectory));

  // A program already running with these settings takes the names instead.
  std::unique_ptr<platform::qt::InstanceLock> lock;
  std::string socketPath;
  if (!commandLine.NewInstance) {
    socketPath = platform::qt::InstanceSocketPath(platform::Identity().SettingsPath, std::getenv("XDG_RUNTIME_DIR"));
    if (!socketPath.empty()) {
      platform::qt::HandOverMessage message;
      message.Names = catalogs;
      message.ActivationToken = Environment("XDG_ACTIVATION_TOKEN");
      message.StartupId = Environment("DESKTOP_STARTUP_ID");
      platform::qt::HandOverResult handed = platform::qt::HandOver(socketPath, message);
      switch (handed.Result) {
        case platform::qt::HandOverResult::Kind::Handed: return 0;
        case platform::qt::HandOverResult::Kind::NoAnswer:
          std::fprintf(stderr,
                       "%s: the Quorvel that runs with the settings file %s does not answer; "
                       "--new-instance starts one of its own\n",
                       programName.c_str(), platform::Identity().SettingsPath.c_str());
          return 1;
        case platform::qt::HandOverResult::Kind::First: lock = std::move(handed.Lock); break;
        case platform::qt::HandOverResult::Kind::Alone: break;
      }
    }
  }

  // Read while the toolkit connects to the display, which needs it next.
  const platform::qt::FontConfigurationReader fontConfiguration;
  platform::qt::Application application(argv, commandLine.ToolkitArguments,
                                        platform::qt::DisplayChoice{commandLine.Platform, commandLine.Display});

  if (launcherChose && !MakeDirectories(chosenDirectory))
    std::fprintf(stderr, "%s: cannot make %s; the open windows will not be remembered\n", programName.c_str(),
                 chosenDirectory.c_str());

  app::RegisterStreamTypes();

  app::MainFrame frame;
  std::unique_ptr<platform::FrameWindow> window = application.CreateMainWindow(&frame, app::Menu100(), "Quorvel");
  frame.Attach(window.get());
  application.SetSessionEndQuery([&frame] { return frame.AskAllToClose(); });
  if (lock != nullptr) {
    std::string error;
    if (!application.ServeLaterStarts(
            std::move(lock), socketPath,
            [&frame](const std::vector<std::string>& names) { return frame.OpenNames(names); }, &error))
      std::fprintf(stderr, "%s: cannot listen on %s (%s); later starts run on their own\n", programName.c_str(),
                   socketPath.c_str(), error.c_str());
  }
  frame.SetUpFrame(catalogs);
  window->Show();
  application.Run();
  return 0;
}
