#include "platform/qt/application.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QSessionManager>

#include "platform/qt/frame_window_qt.h"
#include "platform/qt/list_widget.h"
#include "platform/qt/qt_services.h"

namespace platform::qt {

struct Application::State {
  State(int& argc, char** argv) : app(argc, argv) {}
  QApplication app;
};

Application::Application(int& argc, char** argv) : state_(std::make_unique<State>(argc, argv)) {
  QApplication::setApplicationName("Quorvel");
  InstallFileService();
  InstallMessageBox();
  InstallFileDialogs();
  InstallDialogs();
}

Application::~Application() = default;

std::string Application::ExecutablePath() const {
  return QFile::encodeName(QCoreApplication::applicationFilePath()).toStdString();
}

std::string Application::CurrentDirectory() const { return QFile::encodeName(QDir::currentPath()).toStdString(); }

std::unique_ptr<FrameWindow> Application::CreateMainWindow(FrameEvents* events, const MenuDefinition& menu,
                                                           const std::string& title) {
  return CreateFrameWindow(events, menu, title, [](WindowEvents* childEvents) {
    auto* widget = new ListWidget(childEvents);
    return InnerWidget{widget, widget};
  });
}

void Application::SetSessionEndQuery(std::function<bool()> query) {
  QObject::connect(&state_->app, &QGuiApplication::commitDataRequest, &state_->app,
                   [query = std::move(query)](QSessionManager& manager) {
                     if (!manager.allowsInteraction()) return;  // no one to ask
                     if (!query()) manager.cancel();
                     manager.release();
                   });
}

int Application::Run() { return QApplication::exec(); }

}  // namespace platform::qt
