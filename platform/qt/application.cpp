#include "platform/qt/application.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QPointer>
#include <QProxyStyle>
#include <QSessionManager>
#include <QWidget>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <utility>

#include "platform/posix/file_service_posix.h"
#include "platform/qt/busy_indicator_qt.h"
#include "platform/qt/frame_window_qt.h"
#include "platform/qt/instance_link.h"
#include "platform/qt/list_widget.h"
#include "platform/qt/qorvel_icons.h"
#include "platform/qt/qt_services.h"
#include "platform/qt/x11_activation.h"

namespace platform::qt {

class SessionEnd::Filter : public QObject {
 public:
  explicit Filter(std::function<bool()> query) : query_(std::move(query)) { qApp->installEventFilter(this); }
  ~Filter() override {
    if (qApp != nullptr) qApp->removeEventFilter(this);
  }
  bool Ask() {
    agreed_ = query_();
    return agreed_;
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() != QEvent::Quit || watched != qApp || !agreed_) return false;
    QCoreApplication::exit(0);
    return true;
  }

 private:
  std::function<bool()> query_;
  bool agreed_ = false;
};

SessionEnd::SessionEnd(std::function<bool()> query) : filter_(std::make_unique<Filter>(std::move(query))) {}
SessionEnd::~SessionEnd() = default;
bool SessionEnd::Ask() { return filter_->Ask(); }

namespace {

// Every catalog window asks the style for the icons of its title bar (its
// buttons and its system menu), which the style reads from image files each
// time it is asked: here each is read once.
class TitleBarIcons final : public QProxyStyle {
 public:
  explicit TitleBarIcons(const QString& key) : QProxyStyle(key) {}
  QIcon standardIcon(StandardPixmap icon, const QStyleOption* option, const QWidget* widget) const override {
    if (option != nullptr || icon < SP_TitleBarMenuButton || icon > SP_TitleBarContextHelpButton)
      return QProxyStyle::standardIcon(icon, option, widget);
    auto it = icons_.find(icon);
    if (it == icons_.end()) it = icons_.emplace(icon, QProxyStyle::standardIcon(icon, nullptr, widget)).first;
    return it->second;
  }

 private:
  mutable std::map<StandardPixmap, QIcon> icons_;
};

// While the application object is made: Qt ends a program that cannot reach
// its display with a fatal message about reinstalling it, and an abort. The
// program says what is wrong instead, on one line, and ends with status 1.
// Other messages of that moment are passed on once the object exists.
struct StartMessages {
  QtMessageHandler previous = nullptr;
  std::string program;
  std::string display;
  std::vector<std::pair<QtMsgType, QString>> held;
};
StartMessages* g_start = nullptr;

void HoldStartMessage(QtMsgType type, const QMessageLogContext& context, const QString& text) {
  if (type == QtFatalMsg && text.contains(QLatin1String("platform plugin"))) {
    std::fprintf(stderr, "%s: cannot open the display %s; it needs a graphical session\n", g_start->program.c_str(),
                 g_start->display.c_str());
    std::fflush(stderr);
    std::_Exit(1);
  }
  if (type == QtFatalMsg) {
    if (g_start->previous != nullptr) g_start->previous(type, context, text);
    return;
  }
  g_start->held.emplace_back(type, text);
}

std::string DisplayName(const DisplayChoice& choice) {
  auto env = [](const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr ? std::string(value) : std::string();
  };
  std::string platform = choice.Platform.empty() ? env("QT_QPA_PLATFORM") : choice.Platform;
  const bool wayland = platform.rfind("wayland", 0) == 0 ||
                       (platform.empty() && env("DISPLAY").empty() && !env("WAYLAND_DISPLAY").empty());
  if (wayland) return env("WAYLAND_DISPLAY").empty() ? std::string("wayland-0") : env("WAYLAND_DISPLAY");
  if (!choice.Display.empty()) return choice.Display;
  if (!env("DISPLAY").empty()) return env("DISPLAY");
  return "(DISPLAY is not set)";
}

std::string BaseName(const char* path) {
  const std::string text = path != nullptr ? path : "qorvelw";
  const std::size_t slash = text.rfind('/');
  return slash == std::string::npos ? text : text.substr(slash + 1);
}

}  // namespace

struct Application::State {
  State(char** argv, const std::vector<std::string>& toolkitArguments, const DisplayChoice& display)
      : arguments(MakeArguments(argv, toolkitArguments)),
        argc(static_cast<int>(arguments.size())),
        pointers(Pointers(arguments)),
        app((WatchStart(argv, display), argc), pointers.data()) {
    EndStartWatch();
  }
  // Qt sees the program's name and the toolkit's options only: a catalog
  // named like one of them (after "--") stays the program's.
  static std::vector<std::string> MakeArguments(char** argv, const std::vector<std::string>& toolkitArguments) {
    std::vector<std::string> out{argv[0] != nullptr ? std::string(argv[0]) : std::string("qorvelw")};
    out.insert(out.end(), toolkitArguments.begin(), toolkitArguments.end());
    return out;
  }
  static std::vector<char*> Pointers(std::vector<std::string>& arguments) {
    std::vector<char*> out;
    for (std::string& a : arguments) out.push_back(a.data());
    out.push_back(nullptr);
    return out;
  }
  static void WatchStart(char** argv, const DisplayChoice& display) {
    g_start = new StartMessages;
    g_start->program = BaseName(argv[0]);
    g_start->display = DisplayName(display);
    g_start->previous = qInstallMessageHandler(HoldStartMessage);
  }
  static void EndStartWatch() {
    StartMessages* start = g_start;
    qInstallMessageHandler(start->previous);
    g_start = nullptr;
    for (const auto& [type, text] : start->held) {
      const QByteArray bytes = text.toLocal8Bit();
      switch (type) {
        case QtDebugMsg: qDebug("%s", bytes.constData()); break;
        case QtInfoMsg: qInfo("%s", bytes.constData()); break;
        case QtCriticalMsg: qCritical("%s", bytes.constData()); break;
        default: qWarning("%s", bytes.constData()); break;
      }
    }
    delete start;
  }

  std::vector<std::string> arguments;
  int argc;  // Qt keeps a reference to it
  std::vector<char*> pointers;
  QApplication app;
  IconDecoding icons;
  QtBusyIndicator busy;
  std::unique_ptr<SessionEnd> sessionEnd;
  QPointer<QWidget> mainWindow;
  std::unique_ptr<InstanceServer> server;
};

Application::Application(char** argv, const std::vector<std::string>& toolkitArguments, const DisplayChoice& display)
    : state_(std::make_unique<State>(argv, toolkitArguments, display)) {
  QApplication::setApplicationName("Quorvel");
  QApplication::setStyle(new TitleBarIcons(QApplication::style()->name()));
  posix::InstallFileService();
  InstallMessageBox();
  InstallFileDialogs();
  InstallDialogs();
  SetBusyIndicator(&state_->busy);
}

Application::~Application() {
  state_->server.reset();
  SetBusyIndicator(nullptr);
}

// Both from the kernel as bytes: Qt's text of a path that is not UTF-8 names
// another directory, and the settings file and relative names would be looked
// for there. Qt's answer only where the kernel gives none.
std::string Application::ExecutablePath() {
  std::string path(4096, '\0');
  const ssize_t n = ::readlink("/proc/self/exe", path.data(), path.size());
  if (n > 0 && static_cast<std::size_t>(n) < path.size()) {
    path.resize(static_cast<std::size_t>(n));
    return path;
  }
  return QFile::encodeName(QCoreApplication::applicationFilePath()).toStdString();
}

std::string Application::CurrentDirectory() {
  std::string path(4096, '\0');
  if (::getcwd(path.data(), path.size()) != nullptr) {
    path.resize(std::strlen(path.c_str()));
    return path;
  }
  return QFile::encodeName(QDir::currentPath()).toStdString();
}

std::unique_ptr<FrameWindow> Application::CreateMainWindow(FrameEvents* events, const MenuDefinition& menu,
                                                           const std::string& title) {
  std::unique_ptr<FrameWindow> window = CreateFrameWindow(events, menu, title, [](WindowEvents* childEvents) {
    auto* widget = new ListWidget(childEvents);
    return InnerWidget{widget, widget};
  });
  state_->mainWindow = dynamic_cast<QWidget*>(window.get());
  return window;
}

bool Application::ServeLaterStarts(std::unique_ptr<InstanceLock> lock, const std::string& socketPath,
                                   std::function<bool(const std::vector<std::string>&)> open, std::string* error) {
  State* state = state_.get();
  auto server = std::make_unique<InstanceServer>(
      std::move(lock), socketPath, [state, open = std::move(open)](const HandOverMessage& message) {
        QWidget* window = state->mainWindow;
        if (window == nullptr || !window->isVisible() || !open(message.Names)) return false;
        // To the front, out of its icon if need be, and active: through the
        // desktop's token where it gave one (Wayland reads it at activation;
        // on X11 the launch's id ties the activation to the launch).
        if (window->isMinimized()) window->setWindowState(window->windowState() & ~Qt::WindowMinimized);
        window->raise();
        if (!message.ActivationToken.empty() && QGuiApplication::platformName().startsWith(QLatin1String("wayland")))
          qputenv("XDG_ACTIVATION_TOKEN", QByteArray::fromStdString(message.ActivationToken));
        ActivateForLaunch(window, message.StartupId);
        window->activateWindow();
        return true;
      });
  if (!server->Listen(error)) return false;
  state_->server = std::move(server);
  // Names that come while the program ends are not taken: their senders
  // start again, after this program.
  QObject::connect(&state_->app, &QCoreApplication::aboutToQuit, &state_->app, [state] {
    if (state->server != nullptr) state->server->Close();
  });
  return true;
}

void Application::SetSessionEndQuery(std::function<bool()> query) {
  state_->sessionEnd = std::make_unique<SessionEnd>(std::move(query));
  SessionEnd* sessionEnd = state_->sessionEnd.get();
  QObject::connect(&state_->app, &QGuiApplication::commitDataRequest, &state_->app,
                   [sessionEnd](QSessionManager& manager) {
                     if (!manager.allowsInteraction()) return;  // no one to ask
                     if (!sessionEnd->Ask()) manager.cancel();
                     manager.release();
                   });
}

int Application::Run() {
  if (state_->server != nullptr) state_->server->SetReady();
  return QApplication::exec();
}

}  // namespace platform::qt
