#include "platform/qt/frame_window_qt.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>
#include <QStyle>
#include <algorithm>

#include "platform/qt/cp1252.h"
#include "platform/qt/key_translation.h"
#include "platform/qt/mdi_child_qt.h"
#include "platform/qt/qorvel_icons.h"
#include "platform/virtual_keys.h"

namespace platform::qt {
namespace {

// Qt's MDI area switches windows on Ctrl+Tab by itself, watching the keys of
// every sub-window. Here the program decides what keys do.
class MdiAreaQt : public QMdiArea {
 public:
  using QMdiArea::QMdiArea;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease)
      return QAbstractScrollArea::eventFilter(watched, event);
    return QMdiArea::eventFilter(watched, event);
  }
};

QString WindowListText(int number, const std::string& caption) {
  QString text = FromTextWithPaths(caption);
  text.replace(QLatin1Char('&'), QStringLiteral("&&"));
  const QString prefix = number <= 9 ? QStringLiteral("&%1 ").arg(number) : QStringLiteral("%1 ").arg(number);
  return prefix + text;
}

}  // namespace

std::unique_ptr<FrameWindow> CreateFrameWindow(FrameEvents* events, const MenuDefinition& menu,
                                               const std::string& title, InnerWidgetFactory inner) {
  return std::make_unique<FrameWindowQt>(events, menu, title, std::move(inner));
}

FrameWindowQt::FrameWindowQt(FrameEvents* events, const MenuDefinition& menu, const std::string& title,
                             InnerWidgetFactory inner)
    : events_(events), inner_(std::move(inner)) {
  setObjectName(QStringLiteral("QORVELWMAIN"));
  setWindowIcon(FrameIcon());
  SetCaption(title);

  area_ = new MdiAreaQt(this);
  area_->setViewMode(QMdiArea::SubWindowView);
  setCentralWidget(area_);
  connect(area_, &QMdiArea::subWindowActivated, this, &FrameWindowQt::OnSubWindowActivated);

  BuildMenu(menu);

  // The window system's default: most of the screen.
  if (QScreen* s = screen(); s != nullptr) resize(s->availableGeometry().size() * 3 / 4);

  qApp->installEventFilter(this);
}

FrameWindowQt::~FrameWindowQt() {
  qApp->removeEventFilter(this);
  disconnect(area_, nullptr, this, nullptr);
  quiet_ = true;
  // Every child hears that it is gone while this object can still be told.
  for (MdiChildQt* child : LiveChildren(QMdiArea::CreationOrder)) {
    child->SetQuiet(true);
    child->Destroy();
  }
}

// ---- Window ------------------------------------------------------------------

void FrameWindowQt::SetCaption(const std::string& text) {
  caption_ = text;
  setWindowTitle(FromCp1252(text));
}

void FrameWindowQt::Invalidate(bool) { update(); }

int FrameWindowQt::ClientWidth() const { return area_->viewport()->width(); }

int FrameWindowQt::ClientHeight() const { return area_->viewport()->height(); }

bool FrameWindowQt::CtrlHeld() const {
  return QGuiApplication::queryKeyboardModifiers().testFlag(Qt::ControlModifier);
}

// ---- Menu --------------------------------------------------------------------

void FrameWindowQt::BuildMenu(const MenuDefinition& menu) {
  for (std::size_t i = 0; i < menu.size(); ++i) {
    QMenu* popup = menuBar()->addMenu(FromCp1252(menu[i].Text));
    for (const MenuItem& item : menu[i].Items) {
      if (item.Id == 0) {
        popup->addSeparator();
        continue;
      }
      // The text after the tab shows as the key hint; the keys themselves are
      // the program's, so the action gets no shortcut.
      QAction* action = popup->addAction(FromCp1252(item.Text));
      const int id = item.Id;
      connect(action, &QAction::triggered, this, [this, action, id] {
        if (action->isEnabled() && !destroyed_) events_->MenuCommand(id);
      });
      actions_[id] = action;
    }
    if (i == 4) window_menu_ = popup;
  }
}

void FrameWindowQt::EnableMenuItem(int id, bool enabled) {
  if (auto it = actions_.find(id); it != actions_.end()) it->second->setEnabled(enabled);
}

bool FrameWindowQt::IsMenuItemGrayed(int id) const {
  auto it = actions_.find(id);
  return it != actions_.end() && !it->second->isEnabled();
}

QAction* FrameWindowQt::MenuAction(int id) const {
  if (auto it = actions_.find(id); it != actions_.end()) return it->second;
  for (QAction* action : window_list_)
    if (action->data().toInt() == id && id >= kFirstWindowListId) return action;
  return nullptr;
}

void FrameWindowQt::RebuildWindowList() {
  if (window_menu_ == nullptr || destroyed_) return;
  // The chosen item may still be delivering its signal: let it go later.
  for (QAction* action : window_list_) {
    window_menu_->removeAction(action);
    action->deleteLater();
  }
  window_list_.clear();
  const std::vector<MdiChildQt*> children = LiveChildren(QMdiArea::CreationOrder);
  if (children.empty()) return;
  window_list_.push_back(window_menu_->addSeparator());
  const MdiChild* current = ActiveChild();
  int number = 1;
  for (MdiChildQt* child : children) {
    QAction* action = window_menu_->addAction(WindowListText(number, child->Caption()));
    action->setData(kFirstWindowListId + number - 1);
    // Only the active window carries a mark; the others show no empty box.
    action->setCheckable(child == current);
    action->setChecked(child == current);
    QPointer<MdiChildQt> target(child);
    connect(action, &QAction::triggered, this, [this, target] {
      if (target) ChooseFromWindowList(target.data());
    });
    window_list_.push_back(action);
    ++number;
  }
}

void FrameWindowQt::ChooseFromWindowList(MdiChildQt* child) {
  if (!child->Alive()) return;
  child->Activate();
  // A window chosen by name comes back from its icon.
  if (child->State() == ShowState::Minimized) child->showNormal();
  if (QWidget* inner = child->InnerWidget(); inner != nullptr) inner->setFocus();
  RebuildWindowList();
}

// ---- Children ------------------------------------------------------------------

MdiChild* FrameWindowQt::CreateChild(MdiChildEvents* events, const std::string& caption,
                                     const Placement& placement, ShowState state) {
  if (destroyed_ || events == nullptr || !inner_) return nullptr;
  const InnerWidget inner = inner_(events);
  if (inner.widget == nullptr) return nullptr;

  auto* child = new MdiChildQt(this, events, caption, inner.widget, inner.window);
  // While it takes its first shape the window tells nothing: the object knows
  // the state it asked for.
  child->SetQuiet(true);
  child->SetNormalPlacement(placement);
  // A window without a place of its own still needs a real one, also when it
  // starts maximized or minimized: that is where restoring it takes it.
  const QRect fallback = DefaultChildGeometry();
  area_->addSubWindow(child);
  if (placement.X != Placement::kDefault)
    child->move(placement.X, placement.Y);
  else
    child->move(fallback.topLeft());
  if (placement.Width != Placement::kDefault)
    child->resize(placement.Width, placement.Height);
  else
    child->resize(fallback.size());
  switch (state) {
    case ShowState::Maximized: child->showMaximized(); break;
    case ShowState::Minimized: child->showMinimized(); break;
    case ShowState::Normal: child->show(); break;
  }
  // A normal window placed by the area has its place now, or gets it when
  // the frame is first shown.
  if (child->State() == ShowState::Normal && child->isVisible())
    child->SetNormalPlacement(Placement{child->x(), child->y(), child->width(), child->height()});
  child->SetQuiet(false);

  area_->setActiveSubWindow(child);
  inner.widget->setFocus();
  RebuildWindowList();
  return child;
}

QRect FrameWindowQt::DefaultChildGeometry() const {
  QSize area = area_->viewport()->size();
  // Before the frame is first shown the area has no real size yet.
  if (area.width() < 320 || area.height() < 200) area = area.expandedTo(QSize(640, 400));
  const int step = std::max(8, area_->style()->pixelMetric(QStyle::PM_TitleBarHeight));
  const int perRun = std::max(1, area.height() / 2 / step + 1);
  const int k = static_cast<int>(LiveChildren(QMdiArea::CreationOrder).size()) % perRun;
  return QRect(k * step, k * step, area.width() * 3 / 4, area.height() * 3 / 4);
}

std::vector<MdiChildQt*> FrameWindowQt::LiveChildren(QMdiArea::WindowOrder order) const {
  std::vector<MdiChildQt*> children;
  for (QMdiSubWindow* window : area_->subWindowList(order))
    if (auto* child = qobject_cast<MdiChildQt*>(window); child != nullptr && child->Alive())
      children.push_back(child);
  return children;
}

MdiChild* FrameWindowQt::ActiveChild() const {
  // currentSubWindow, not activeSubWindow: the latter is null while a modal
  // box has the focus.
  auto* child = qobject_cast<MdiChildQt*>(area_->currentSubWindow());
  return child != nullptr && child->Alive() ? child : nullptr;
}

std::vector<MdiChild*> FrameWindowQt::ChildrenInStackingOrder() const {
  const std::vector<MdiChildQt*> children = LiveChildren(QMdiArea::StackingOrder);
  return {children.begin(), children.end()};
}

void FrameWindowQt::ActivateNextChild() {
  // The window under the active one comes up; the active one goes to the
  // bottom, so repeated steps visit every window.
  const std::vector<MdiChildQt*> stack = LiveChildren(QMdiArea::StackingOrder);
  if (stack.size() < 2) return;
  auto* current = static_cast<MdiChildQt*>(ActiveChild());
  auto it = std::find(stack.begin(), stack.end(), current);
  if (it == stack.end()) {
    stack.back()->Activate();
    return;
  }
  MdiChildQt* next = it == stack.begin() ? stack.back() : *(it - 1);
  next->Activate();
  current->lower();
}

std::vector<MdiChildQt*> FrameWindowQt::WindowsToArrange(bool topFirst, QRect& domain) const {
  std::vector<MdiChildQt*> windows;
  int iconRow = 0;
  std::vector<MdiChildQt*> stack = LiveChildren(QMdiArea::StackingOrder);
  if (topFirst) std::reverse(stack.begin(), stack.end());
  for (MdiChildQt* child : stack) {
    if (child->isHidden()) continue;
    if (child->State() == ShowState::Minimized)
      iconRow = std::max(iconRow, child->height());
    else
      windows.push_back(child);
  }
  domain = area_->viewport()->rect().adjusted(0, 0, 0, -iconRow);
  return windows;
}

void FrameWindowQt::Tile() {
  // Qt's own tiling covers the whole area, icons included. Here the windows
  // share the area above the row of icons, in Qt's grid: as many columns as
  // the square root asks, the first columns taking one window fewer when the
  // count does not come out even. The active window takes the top left.
  QRect domain;
  const std::vector<MdiChildQt*> windows = WindowsToArrange(/*topFirst=*/true, domain);
  if (windows.empty()) return;
  const int n = static_cast<int>(windows.size());
  int cols = 1;
  while (cols * cols < n) ++cols;
  const int rows = (n + cols - 1) / cols;
  const int shortCols = cols * rows - n;  // these columns hold rows - 1 windows
  const int width = domain.width() / cols;
  int i = 0;
  for (int col = 0; col < cols; ++col) {
    const int inColumn = col < shortCols ? rows - 1 : rows;
    const int left = domain.left() + col * width;
    const int right = col == cols - 1 ? domain.right() : left + width - 1;
    for (int row = 0; row < inColumn && i < n; ++row) {
      const int top = domain.top() + domain.height() * row / inColumn;
      const int bottom = domain.top() + domain.height() * (row + 1) / inColumn - 1;
      MdiChildQt* child = windows[static_cast<std::size_t>(i++)];
      if (child->State() != ShowState::Normal) child->showNormal();
      child->setGeometry(QRect(QPoint(left, top), QPoint(right, bottom)));
    }
  }
}

void FrameWindowQt::Cascade() {
  // Qt's own cascade sizes every window by its size hint, which leaves a window
  // that was never restored (the first one is made maximized) a bare title bar.
  // Here every window gets its size from the area, as MDI has always done: one
  // title bar's step down and right per window, the top of the stack last.
  QRect domain;
  const std::vector<MdiChildQt*> windows = WindowsToArrange(/*topFirst=*/false, domain);
  if (windows.empty()) return;
  const int step = std::max(8, windows.front()->style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr,
                                                                     windows.front()));
  // Past half the area's height the cascade starts again at the top left.
  const int perRun = std::max(1, domain.height() / 2 / step + 1);
  const int run = std::min(static_cast<int>(windows.size()), perRun);
  const QSize least = windows.front()->minimumSizeHint();
  const int width = std::max(least.width(), domain.width() - (run - 1) * step);
  const int height = std::max(least.height(), domain.height() - (run - 1) * step);
  for (std::size_t i = 0; i < windows.size(); ++i) {
    MdiChildQt* child = windows[i];
    if (child->State() != ShowState::Normal) child->showNormal();
    const int k = static_cast<int>(i) % perRun;
    child->setGeometry(domain.x() + k * step, domain.y() + k * step, width, height);
  }
}

void FrameWindowQt::ArrangeIcons() {
  // Left to right along the bottom, a new row above when one is full.
  const int areaWidth = area_->viewport()->width();
  int rowBottom = area_->viewport()->height();
  int rowHeight = 0;
  int x = 0;
  for (MdiChildQt* child : LiveChildren(QMdiArea::CreationOrder)) {
    if (child->State() != ShowState::Minimized || child->isHidden()) continue;
    const int w = child->width();
    const int h = child->height();
    if (x > 0 && x + w > areaWidth) {
      x = 0;
      rowBottom -= rowHeight;
      rowHeight = 0;
    }
    child->move(x, rowBottom - h);
    x += w;
    rowHeight = std::max(rowHeight, h);
  }
}

void FrameWindowQt::ChildCaptionChanged(MdiChildQt*) { RebuildWindowList(); }

void FrameWindowQt::ChildGone(MdiChildQt* child) {
  if (active_ == child) active_ = nullptr;
  RebuildWindowList();
}

void FrameWindowQt::OnSubWindowActivated(QMdiSubWindow* window) {
  // A null window only means the frame itself lost the focus (a message box,
  // another program); the current child stays the current one.
  auto* child = qobject_cast<MdiChildQt*>(window);
  if (child != nullptr && child != active_ && child->Alive()) {
    MdiChildQt* previous = active_;
    active_ = child;
    if (!quiet_) {
      if (previous != nullptr && previous->Alive()) previous->NotifyActivated(false);
      child->NotifyActivated(true);
    }
  }
  RebuildWindowList();
}

// ---- The frame's life ------------------------------------------------------------

void FrameWindowQt::Show() {
  if (destroyed_) return;
  show();
  // A maximized child whose caption changed before the frame was shown (a
  // catalog opened at start) left the frame's title with its first caption.
  if (QMdiSubWindow* active = area_->activeSubWindow(); active != nullptr && active->isMaximized()) {
    const QString caption = active->windowTitle();
    active->setWindowTitle(QString());
    active->setWindowTitle(caption);
  }
  activateWindow();
}

void FrameWindowQt::Destroy() {
  if (destroyed_) return;
  quiet_ = true;
  for (MdiChildQt* child : LiveChildren(QMdiArea::CreationOrder)) {
    child->SetQuiet(true);
    child->Destroy();
  }
  destroyed_ = true;
  qApp->removeEventFilter(this);
  hide();
  QCoreApplication::exit(0);
  // When the loop is not running yet (the program gave up while it was being
  // set up), exit() finds nothing to end; this ends the loop once it runs.
  QMetaObject::invokeMethod(qApp, [] { QCoreApplication::exit(0); }, Qt::QueuedConnection);
}

void FrameWindowQt::closeEvent(QCloseEvent* event) {
  if (destroyed_) {
    event->accept();
    return;
  }
  if (!events_->QueryClose()) {
    event->ignore();
    return;
  }
  Destroy();  // normally done already by the program's answer
  event->accept();
}

// ---- Keys --------------------------------------------------------------------------

bool FrameWindowQt::KeyIsOurs(QObject* receiver) const {
  if (destroyed_ || !receiver->isWidgetType()) return false;
  auto* widget = static_cast<QWidget*>(receiver);
  if (widget->window() != this) return false;
  // Only the first delivery: a key that is not taken travels up through the
  // parents, and the filter sees it again at each of them.
  QWidget* focus = QApplication::focusWidget();
  if (focus != nullptr ? widget != focus : widget != this) return false;
  if (QApplication::activeModalWidget() != nullptr || QApplication::activePopupWidget() != nullptr) return false;
  // The menu bar in keyboard mode (a title highlighted) takes its own keys.
  // Left with Escape it may keep the focus, when there was no child to give
  // it back to; the keys are the frame's again then.
  if (auto* bar = qobject_cast<QMenuBar*>(widget); bar != nullptr && bar->activeAction() != nullptr) return false;
  return true;
}

bool FrameWindowQt::eventFilter(QObject* watched, QEvent* event) {
  const QEvent::Type type = event->type();
  if ((type == QEvent::ShortcutOverride || type == QEvent::KeyPress) && KeyIsOurs(watched)) {
    auto* key = static_cast<QKeyEvent*>(event);
    if (type == QEvent::ShortcutOverride) {
      // Without Alt no Qt shortcut may take the key first; with Alt the menu
      // bar's mnemonics (Alt+F opens "&File") keep working.
      if (!key->modifiers().testFlag(Qt::AltModifier)) {
        key->accept();
        return true;
      }
      return false;
    }
    const KeyStroke stroke = TranslateKeyPress(*key);
    if (events_->KeyDown(stroke)) {
      key->accept();
      return true;
    }
    // Alt+F4 closes the frame, as the system menu would, when no window
    // manager took the key first.
    if (stroke.VirtualKey == VK_F4 && stroke.Alt && !stroke.Ctrl && !stroke.Shift) {
      close();
      return true;
    }
  }
  return QMainWindow::eventFilter(watched, event);
}

}  // namespace platform::qt
