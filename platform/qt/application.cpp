#include "platform/qt/application.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QSessionManager>

#include <unistd.h>

#include <cstring>

#include "platform/posix/file_service_posix.h"
#include "platform/qt/busy_indicator_qt.h"
#include "platform/qt/frame_window_qt.h"
#include "platform/qt/list_widget.h"
#include "platform/qt/qt_services.h"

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

struct Application::State {
  // Qt sees the program's name only: every argument is the program's own,
  // and Qt would otherwise take some (-style, -reverse) for itself.
  explicit State(char** argv) : app(argc, argv) {}
  int argc = 1;
  QApplication app;
  QtBusyIndicator busy;
  std::unique_ptr<SessionEnd> sessionEnd;
};

Application::Application(char** argv) : state_(std::make_unique<State>(argv)) {
  QApplication::setApplicationName("Quorvel");
  posix::InstallFileService();
  InstallMessageBox();
  InstallFileDialogs();
  InstallDialogs();
  SetBusyIndicator(&state_->busy);
}

Application::~Application() { SetBusyIndicator(nullptr); }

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
  return CreateFrameWindow(events, menu, title, [](WindowEvents* childEvents) {
    auto* widget = new ListWidget(childEvents);
    return InnerWidget{widget, widget};
  });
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

int Application::Run() { return QApplication::exec(); }

}  // namespace platform::qt
