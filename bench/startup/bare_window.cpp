// The yardstick: a bare Qt main window that ends after its first paint.
#include <QApplication>
#include <QMainWindow>

#include "bench/startup/first_paint_quit.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QMainWindow window;
  window.setWindowTitle("Quorvel");
  window.resize(640, 480);
  window.show();
  return app.exec();
}
