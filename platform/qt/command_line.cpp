#include "platform/qt/command_line.h"

#include <QCommandLineParser>
#include <QFile>
#include <QStringList>

namespace platform::qt {
namespace {

constexpr const char* kDescription =
    "Quorvel keeps catalogs of files and of the maps (a disk, a box, a shelf) they\n"
    "belong to. Each CATALOG given opens in a window of its own, after the windows\n"
    "that the settings file QORVELW.SET brings back. That file lives in the\n"
    "directory that the environment variable SETTING names, else beside the program.";

std::string Bytes(const QString& text) { return text.toLocal8Bit().toStdString(); }

std::string BaseName(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Qt's help text begins with a usage line naming the executable only when an
// application object exists; ours has none yet.
std::string HelpText(const QCommandLineParser& parser, const std::string& name) {
  std::string text = Bytes(parser.helpText());
  const std::size_t firstLineEnd = text.find('\n');
  const std::string rest = firstLineEnd == std::string::npos ? std::string() : text.substr(firstLineEnd);
  return "Usage: " + name + " [options] [CATALOG...]" + rest;
}

}  // namespace

CommandLine ReadCommandLine(const std::vector<std::string>& args, const std::string& version) {
  CommandLine result;
  const std::string name = args.empty() || args[0].empty() ? std::string("qorvelw") : BaseName(args[0]);

  QCommandLineParser parser;
  parser.setApplicationDescription(QString::fromUtf8(kDescription));
  // Our own help option: Qt's adds --help-all for Qt's options, which the
  // program does not take.
  const QCommandLineOption help({QStringLiteral("h"), QStringLiteral("help")},
                                QStringLiteral("Show this help and exit."));
  const QCommandLineOption versionOption({QStringLiteral("v"), QStringLiteral("version")},
                                         QStringLiteral("Show the version and exit."));
  parser.addOption(help);
  parser.addOption(versionOption);
  parser.addPositionalArgument(QStringLiteral("CATALOG"), QStringLiteral("A catalog file (*.QRV) to open."),
                               QStringLiteral("[CATALOG...]"));

  QStringList list;
  for (const std::string& arg : args) list << QFile::decodeName(QByteArray::fromStdString(arg));
  if (!parser.parse(list)) {
    result.Exit = true;
    result.ExitCode = 2;
    result.Err = name + ": " + Bytes(parser.errorText()) + "\n" + HelpText(parser, name);
    return result;
  }
  if (parser.isSet(help)) {
    result.Exit = true;
    result.Out = HelpText(parser, name);
    return result;
  }
  if (parser.isSet(versionOption)) {
    result.Exit = true;
    result.Out = name + " (Quorvel) " + version + "\n";
    return result;
  }

  // The names come from the raw arguments, not from Qt's decoded copies, so a
  // name that is not UTF-8 still names that very file. With only flag options,
  // an argument is a name when it does not start with "-", is "-" itself, or
  // follows "--".
  bool namesOnly = false;
  for (std::size_t i = 1; i < args.size(); ++i) {
    const std::string& arg = args[i];
    if (!namesOnly && arg == "--") {
      namesOnly = true;
      continue;
    }
    if (namesOnly || arg.empty() || arg[0] != '-' || arg == "-") result.Catalogs.push_back(arg);
  }
  return result;
}

}  // namespace platform::qt
