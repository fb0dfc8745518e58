#include "bench/startup/bench_hook.h"

#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QTest>
#include <QTimer>
#include <QWidget>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

namespace {

// Looks up a field by its bare name and skips one more character for the colon. For "VmRSS:
// 5120 kB" atol passes over the blanks and stops before the unit, giving 5120; a field that isn't
// found gives -1.
long StatusKb(const char* field) {
  std::ifstream status("/proc/self/status");
  std::string line;
  const std::size_t n = std::strlen(field);
  while (std::getline(status, line))
    if (line.compare(0, n, field) == 0) return std::atol(line.c_str() + n + 1);
  return -1;
}

QMainWindow* MainWindow() {
  for (QWidget* w : QApplication::topLevelWidgets())
    if (auto* main = qobject_cast<QMainWindow*>(w); main != nullptr && main->isVisible()) return main;
  return nullptr;
}

// Searches the direct entries of the menu bar's menus, not submenus. Text after a tab, where a
// shortcut may stand, is ignored, but the ampersand counts: "&Tile" matches and "Tile" does not.
QAction* MenuAction(QMainWindow* main, const QString& text) {
  for (QAction* top : main->menuBar()->actions())
    if (QMenu* menu = top->menu(); menu != nullptr)
      for (QAction* a : menu->actions())
        if (a->text().section(QLatin1Char('\t'), 0, 0) == text) return a;
  return nullptr;
}

// Everything the last step queued: paints, deferred deletes.
void Settle() {
  // Handling one event can post others, so a single pass might leave work behind.
  for (int i = 0; i < 3; ++i) {
    // processEvents alone may leave deferred deletes pending, so they are sent explicitly.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
  }
}

// The time includes the repaints and deletions the action causes, since Settle runs before the
// clock is read. An action that isn't in the menus gives -1.
double TimeAction(QMainWindow* main, const char* text) {
  QAction* action = MenuAction(main, QString::fromLatin1(text));
  if (action == nullptr) return -1;
  QElapsedTimer t;
  t.start();
  action->trigger();
  Settle();
  return static_cast<double>(t.nsecsElapsed()) / 1e6;
}

// Counts the paints of the lists inside the MDI windows.
class ListPaints : public QObject {
 public:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Paint)
      if (auto* w = qobject_cast<QWidget*>(watched); w != nullptr && w->parentWidget() != nullptr &&
                                                     qobject_cast<QMdiSubWindow*>(w->parentWidget()) != nullptr &&
                                                     static_cast<QMdiSubWindow*>(w->parentWidget())->widget() == w)
        ++paints;
    return false;
  }
  long paints = 0;
};

}  // namespace

// The command and what follows it: the frame it causes (timed, into *ms),
// then whatever the toolkit still does for it within the next 300 ms (its
// timers), so that a count of instructions covers all of it every time.
// Outside the anonymous namespace and never inlined, so that a counter finds
// it by name.
__attribute__((noinline)) void CountedStep(QMainWindow* main, const char* text, double* ms) {
  *ms = TimeAction(main, text);
  QElapsedTimer t;
  t.start();
  while (t.elapsed() < 300) QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
}

namespace {

// One step of Report timed, after the ones before it.
void Step(const char* mode) {
  static const struct {
    const char* mode;
    const char* text;
  } steps[] = {{"tile", "&Tile"}, {"cascade", "&Cascade"}, {"close_all", "Close &all"}};
  QMainWindow* main = MainWindow();
  Settle();
  for (const auto& s : steps) {
    if (std::strcmp(s.mode, mode) != 0) {
      TimeAction(main, s.text);
      continue;
    }
    auto* area = main != nullptr ? main->findChild<QMdiArea*>() : nullptr;
    const int windows = area != nullptr ? static_cast<int>(area->subWindowList().size()) : 0;
    ListPaints lists;
    qApp->installEventFilter(&lists);
    double ms = -1;
    CountedStep(main, s.text, &ms);
    qApp->removeEventFilter(&lists);
    std::printf("%s_ms %.3f\nwindows %d\nlist_paints %ld\n", s.mode, ms, windows, lists.paints);
    break;
  }
  std::fflush(stdout);
  std::_Exit(0);
}

void Report() {
  QMainWindow* main = MainWindow();
  Settle();
  auto* area = main != nullptr ? main->findChild<QMdiArea*>() : nullptr;
  std::printf("windows %d\n", area != nullptr ? static_cast<int>(area->subWindowList().size()) : -1);
  std::printf("rss_ready_kb %ld\n", StatusKb("VmRSS"));
  std::printf("tile_ms %.3f\n", TimeAction(main, "&Tile"));
  std::printf("cascade_ms %.3f\n", TimeAction(main, "&Cascade"));
  std::printf("close_all_ms %.3f\n", TimeAction(main, "Close &all"));
  Settle();
  std::printf("rss_closed_kb %ld\n", StatusKb("VmRSS"));
  std::printf("hwm_kb %ld\n", StatusKb("VmHWM"));
  std::fflush(stdout);
  // _Exit runs no destructors or exit handlers and need not flush stdio, hence the fflush before
  // it.
  std::_Exit(0);
}

// Exit from the menu, timed from the command to the end of the process (as
// far as the process can see it: the last exit handler).
QElapsedTimer exitTimer;

void PrintExitTime() {
  std::printf("exit_ms %.3f\n", static_cast<double>(exitTimer.nsecsElapsed()) / 1e6);
  std::fflush(stdout);
}

// Returns after the trigger instead of calling _Exit, because PrintExitTime runs only in a normal
// process exit.
void Exit() {
  QMainWindow* main = MainWindow();
  Settle();
  QAction* action = main != nullptr ? MenuAction(main, QStringLiteral("E&xit")) : nullptr;
  if (action == nullptr) {
    std::printf("exit: no Exit command\n");
    std::_Exit(1);
  }
  std::atexit(PrintExitTime);
  exitTimer.start();
  action->trigger();
}

// Counts the paints of one widget, to tell when a key's frame is done.
class PaintCounter : public QObject {
 public:
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::Paint) ++paints;
    return false;
  }
  int paints = 0;
};

// Takes a copy, so sorting leaves the caller's samples in order. With 100 samples it averages the
// ones at indexes 49 and 50.
double Median(std::vector<double> v) {
  if (v.empty()) return -1;
  std::sort(v.begin(), v.end());
  return v.size() % 2 == 1 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
}

// One key press, from the key event to the end of the frame it caused: the
// list's paint, once processEvents has returned (the paint has been flushed).
// Then the rest the key queued, to count the list's paints it caused in all.
double Press(QWindow* handle, Qt::Key key, Qt::KeyboardModifiers modifiers, const PaintCounter& counter, int& paints) {
  const int before = counter.paints;
  QElapsedTimer t;
  t.start();
  QTest::keyClick(handle, key, modifiers);
  while (counter.paints == before && t.elapsed() < 1000) QCoreApplication::processEvents();
  const double ms = static_cast<double>(t.nsecsElapsed()) / 1e6;
  Settle();
  paints = counter.paints - before;
  return ms;
}

// The presses of the warm-up round and the counted ones, in functions of their
// own, so that an instruction count can be limited to the counted ones:
// valgrind --tool=callgrind --collect-atstart=no --toggle-collect='*CountedPress*'
[[gnu::noipa]] double WarmUpPress(QWindow* handle, Qt::Key key, Qt::KeyboardModifiers modifiers,
                                  const PaintCounter& counter, int& paints) {
  return Press(handle, key, modifiers, counter, paints);
}
[[gnu::noipa]] double CountedPress(QWindow* handle, Qt::Key key, Qt::KeyboardModifiers modifiers,
                                   const PaintCounter& counter, int& paints) {
  return Press(handle, key, modifiers, counter, paints);
}

// QORVEL_BENCH_KEYS names the keys to press (by the names printed, separated
// by commas; all when unset) and QORVEL_BENCH_WINDOWS which windows (0, 1 or
// both: "0,1", the default).
void Keys() {
  QMainWindow* main = MainWindow();
  auto* area = main != nullptr ? main->findChild<QMdiArea*>() : nullptr;
  const QList<QMdiSubWindow*> windows =
      area != nullptr ? area->subWindowList(QMdiArea::CreationOrder) : QList<QMdiSubWindow*>();
  if (windows.size() < 2) {
    std::printf("keys: two windows needed, %d found\n", static_cast<int>(windows.size()));
    std::_Exit(1);
  }
  struct Key {
    const char* name;
    Qt::Key forward, back;
    Qt::KeyboardModifiers modifiers;
  };
  // Each key and the one that takes it back, pressed in turn: every press
  // moves the list.
  const Key all[] = {{"down", Qt::Key_Down, Qt::Key_Up, Qt::NoModifier},
                     {"page_down", Qt::Key_PageDown, Qt::Key_PageUp, Qt::NoModifier},
                     {"ctrl_page_down", Qt::Key_PageDown, Qt::Key_PageUp, Qt::ControlModifier},
                     {"right", Qt::Key_Right, Qt::Key_Left, Qt::NoModifier},
                     {"end", Qt::Key_End, Qt::Key_Home, Qt::NoModifier},
                     {"ctrl_right", Qt::Key_Right, Qt::Key_Left, Qt::ControlModifier},
                     {"ctrl_end", Qt::Key_End, Qt::Key_Home, Qt::ControlModifier}};
  const QStringList chosen =
      QString::fromLocal8Bit(qgetenv("QORVEL_BENCH_KEYS")).split(QLatin1Char(','), Qt::SkipEmptyParts);
  std::vector<Key> keys;
  for (const Key& key : all)
    if (chosen.isEmpty() || chosen.contains(QLatin1String(key.name))) keys.push_back(key);
  const QByteArray shown = qEnvironmentVariableIsSet("QORVEL_BENCH_WINDOWS") ? qgetenv("QORVEL_BENCH_WINDOWS") : "0,1";
  const bool use[2] = {shown.contains('0'), shown.contains('1')};
  std::vector<std::vector<double>> times[2];
  std::vector<std::vector<int>> paints[2];
  for (int w = 0; w < 2; ++w) {
    times[w].resize(keys.size());
    paints[w].resize(keys.size());
  }
  QWindow* handle = main->windowHandle();
  for (int round = 0; round < 6; ++round) {
    for (int turn = 0; turn < 2; ++turn) {
      const int w = (round + turn) % 2;  // each window goes first in every other round
      if (!use[w]) continue;
      area->setActiveSubWindow(windows[w]);
      QWidget* list = windows[w]->widget();
      list->setFocus();
      Settle();
      PaintCounter counter;
      list->installEventFilter(&counter);
      for (std::size_t k = 0; k < keys.size(); ++k) {
        for (int i = 0; i < 20; ++i) {
          int painted = 0;
          const Qt::Key key = i % 2 == 0 ? keys[k].forward : keys[k].back;
          if (round == 0) {  // the first round warms up
            WarmUpPress(handle, key, keys[k].modifiers, counter, painted);
            continue;
          }
          times[w][k].push_back(CountedPress(handle, key, keys[k].modifiers, counter, painted));
          paints[w][k].push_back(painted);
        }
      }
      list->removeEventFilter(&counter);
    }
  }
  for (std::size_t k = 0; k < keys.size(); ++k) {
    std::printf("%s_ms %.4f %.4f\n", keys[k].name, Median(times[0][k]), Median(times[1][k]));
    // The list's paints per press, the most of any press.
    const auto most = [](const std::vector<int>& v) { return v.empty() ? -1 : *std::max_element(v.begin(), v.end()); };
    std::printf("%s_paints %d %d\n", keys[k].name, most(paints[0][k]), most(paints[1][k]));
  }
  std::fflush(stdout);
  std::_Exit(0);
}

class FirstPaint : public QObject {
 public:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (!done_ && event->type() == QEvent::Paint) {
      auto* w = qobject_cast<QWidget*>(watched);
      if (w != nullptr && w->isWindow()) {
        done_ = true;
        const char* mode = std::getenv("QORVEL_BENCH_HOOK");
        if (mode == nullptr || *mode == '\0')
          QTimer::singleShot(0, [] { std::_Exit(0); });
        else if (std::strcmp(mode, "report") == 0)
          QTimer::singleShot(0, Report);
        else if (std::strcmp(mode, "keys") == 0)
          QTimer::singleShot(0, Keys);
        else if (std::strcmp(mode, "exit") == 0)
          QTimer::singleShot(0, Exit);
        else if (std::strcmp(mode, "tile") == 0 || std::strcmp(mode, "cascade") == 0 ||
                 std::strcmp(mode, "close_all") == 0)
          QTimer::singleShot(0, [mode] { Step(mode); });
      }
    }
    return false;
  }

 private:
  bool done_ = false;
};

void Install() { qApp->installEventFilter(new FirstPaint); }

}  // namespace

Q_COREAPP_STARTUP_FUNCTION(Install)
