/*
 * Ends the host process after its first top-level paint: the startup function installs an
 * application-wide filter, which queues the exit on a zero timer because it sees the paint before
 * the widget does.
 */
#include "bench/startup/first_paint_quit.h"

#include <QApplication>
#include <QEvent>
#include <QTimer>
#include <QWidget>
#include <cstdlib>

namespace {

class FirstPaintQuit : public QObject {
 public:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (!done_ && event->type() == QEvent::Paint) {
      auto* w = qobject_cast<QWidget*>(watched);
      if (w != nullptr && w->isWindow()) {
        done_ = true;
        QTimer::singleShot(0, [] { std::_Exit(0); });
      }
    }
    return false;
  }

 private:
  bool done_ = false;
};

void Install() { qApp->installEventFilter(new FirstPaintQuit); }

}  // namespace

Q_COREAPP_STARTUP_FUNCTION(Install)
