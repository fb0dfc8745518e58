// The yardstick: a bare Qt main window with a menu bar of the program's six
// menus and an empty MDI area, ended by the same hook after its first paint.
#include <QApplication>
#include <QMainWindow>
#include <QMdiArea>
#include <QMenuBar>
#include <QScreen>

#include "bench/startup/bench_hook.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QMainWindow window;
  window.setWindowTitle("Quorvel");
  for (const char* title : {"&File", "&Edit", "&Search", "&Options", "&Window", "&Help"})
    window.menuBar()->addMenu(QString::fromLatin1(title));
  window.setCentralWidget(new QMdiArea(&window));
  // The size the program gives its main window: most of the screen.
  window.resize(window.screen()->availableGeometry().size() * 3 / 4);
  window.show();
  return app.exec();
}
