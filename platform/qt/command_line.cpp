#include "platform/qt/command_line.h"

#include <QCommandLineParser>
#include <QStringList>

#include <algorithm>
#include <array>
#include <string_view>

namespace platform::qt {
namespace {

constexpr const char* kDescription =
    "Quorvel keeps catalogs of files and of the maps (a disk, a box, a shelf) they\n"
    "belong to. Each CATALOG given opens in a window of its own, after the windows\n"
    "that the settings file QORVELW.SET brings back. That file lives in the\n"
    "directory that the environment variable SETTING names, else beside the program.\n"
    "While Quorvel runs with that settings file, a new start hands its catalogs to\n"
    "the running program and ends. The toolkit's own options (-platform NAME,\n"
    "-style NAME, -reverse, ...) are taken as in every Qt program.";

// The toolkit's options, as Qt reads them from argv: those followed by a
// value, those that may carry it after "=", and those without one. Qt takes
// each with one dash or two.
constexpr std::array<std::string_view, 12> kWithValue = {
    "platform",        "platformpluginpath", "platformtheme", "plugin",
    "qwindowgeometry", "qwindowicon",        "qwindowtitle",  "session",
    "display",         "geometry",           "style",         "stylesheet"};
constexpr std::array<std::string_view, 4> kWithJoinedValue = {"style", "stylesheet", "session", "qmljsdebugger"};
constexpr std::array<std::string_view, 6> kFlags = {"reverse", "widgetcount", "nograb",
                                                    "dograb",  "sync",        "testability"};

template <std::size_t N>
bool Among(const std::array<std::string_view, N>& names, std::string_view name) {
  return std::find(names.begin(), names.end(), name) != names.end();
}

std::string Bytes(const QString& text) { return text.toLocal8Bit().toStdString(); }

std::string BaseName(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Qt's help text begins with a usage line naming the executable only when an
// application object exists; ours has none yet.
std::string HelpText(const std::string& name) {
  QCommandLineParser parser;
  parser.setApplicationDescription(QString::fromUtf8(kDescription));
  // Our own help option: Qt's adds --help-all for Qt's options, which are
  // only passed on.
  parser.addOption(
      QCommandLineOption({QStringLiteral("h"), QStringLiteral("help")}, QStringLiteral("Show this help and exit.")));
  parser.addOption(QCommandLineOption({QStringLiteral("v"), QStringLiteral("version")},
                                      QStringLiteral("Show the version and exit.")));
  parser.addOption(QCommandLineOption(QStringLiteral("new-instance"),
                                      QStringLiteral("Start a program of its own, even while Quorvel runs "
                                                     "with the same settings file.")));
  parser.addPositionalArgument(QStringLiteral("CATALOG"), QStringLiteral("A catalog file (*.QRV) to open."),
                               QStringLiteral("[CATALOG...]"));
  std::string text = Bytes(parser.helpText());
  const std::size_t firstLineEnd = text.find('\n');
  const std::string rest = firstLineEnd == std::string::npos ? std::string() : text.substr(firstLineEnd);
  return "Usage: " + name + " [options] [CATALOG...]" + rest;
}

}  // namespace

CommandLine ReadCommandLine(const std::vector<std::string>& args, const std::string& version) {
  CommandLine result;
  const std::string name = args.empty() || args[0].empty() ? std::string("qorvelw") : BaseName(args[0]);
  auto wrong = [&](const std::string& text) {
    result = CommandLine();
    result.Exit = true;
    result.ExitCode = 2;
    result.Err = name + ": " + text + "\n" + HelpText(name);
    return result;
  };

  // The names come from the raw arguments, byte for byte, so a name that is
  // not UTF-8 still names that very file. An argument is a name when it does
  // not start with "-", is "-" itself, or follows "--".
  bool help = false;
  bool showVersion = false;
  bool namesOnly = false;
  for (std::size_t i = 1; i < args.size(); ++i) {
    const std::string& arg = args[i];
    if (namesOnly || arg.empty() || arg[0] != '-' || arg == "-") {
      result.Catalogs.push_back(arg);
      continue;
    }
    if (arg == "--") {
      namesOnly = true;
      continue;
    }
    if (arg == "-h" || arg == "--help") {
      help = true;
      continue;
    }
    if (arg == "-v" || arg == "--version") {
      showVersion = true;
      continue;
    }
    if (arg == "--new-instance") {
      result.NewInstance = true;
      continue;
    }
    const std::string_view option = std::string_view(arg).substr(arg.compare(0, 2, "--") == 0 ? 2 : 1);
    const std::size_t equals = option.find('=');
    if (equals != std::string_view::npos && Among(kWithJoinedValue, option.substr(0, equals))) {
      result.ToolkitArguments.push_back(arg);
      continue;
    }
    if (Among(kFlags, option)) {
      result.ToolkitArguments.push_back(arg);
      continue;
    }
    if (Among(kWithValue, option)) {
      if (i + 1 >= args.size()) return wrong("Missing value after '" + arg + "'.");
      const std::string& value = args[++i];
      result.ToolkitArguments.push_back(arg);
      result.ToolkitArguments.push_back(value);
      if (option == "platform") result.Platform = value;
      if (option == "display") result.Display = value;
      continue;
    }
    return wrong("Unknown option '" + arg + "'.");
  }
  if (help) {
    const std::string text = HelpText(name);
    result = CommandLine();
    result.Exit = true;
    result.Out = text;
    return result;
  }
  if (showVersion) {
    result = CommandLine();
    result.Exit = true;
    result.Out = name + " (Quorvel) " + version + "\n";
    return result;
  }
  return result;
}

}  // namespace platform::qt
