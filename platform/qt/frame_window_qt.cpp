#include "platform/qt/frame_window_qt.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QLayout>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>
#include <QShortcut>
#include <QStyle>
#include <QTimer>
#include <algorithm>

#ifdef __GLIBC__
#include <malloc.h>
#endif

#include "platform/qt/cp1252.h"
#include "platform/qt/key_translation.h"
#include "platform/qt/mdi_child_qt.h"
#include "platform/qt/qorvel_icons.h"
#include "platform/qt/window_chooser_qt.h"
#include "platform/virtual_keys.h"

namespace platform::qt {
namespace {

// How long after being shown the frame waits for its first paint, at most.
constexpr int kFirstFrameWait = 500;

void ReleaseFreeMemory() {
#ifdef __GLIBC__
  malloc_trim(0);
#endif
}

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
  return QStringLiteral("&%1 ").arg(number) + text;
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
  MakeTableShortcuts();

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

bool FrameWindowQt::CtrlHeld() const { return QGuiApplication::queryKeyboardModifiers().testFlag(Qt::ControlModifier); }

// ---- Menu --------------------------------------------------------------------

void FrameWindowQt::BuildMenu(const MenuDefinition& menu) {
  for (std::size_t i = 0; i < menu.size(); ++i) {
    QMenu* popup = menuBar()->addMenu(FromCp1252(menu[i].Text));
    for (const MenuItem& item : menu[i].Items) {
      if (item.Id == 0) {
        popup->addSeparator();
        continue;
      }
      // The text after the tab is the item's key. It becomes the action's
      // shortcut, so that the menu shows it and a screen reader reads it apart
      // from the name; it never fires by itself (its context is the menu bar
      // with the focus, where eventFilter keeps it from acting): the keys are
      // the program's, through its tables.
      QString text = FromCp1252(item.Text);
      QKeySequence key;
      if (const qsizetype tab = text.indexOf(QLatin1Char('\t')); tab >= 0) {
        const QString hint = text.mid(tab + 1);
        key = QKeySequence::fromString(hint, QKeySequence::PortableText);
        // Only a key that shows as the hint did; anything else stays text.
        if (key.count() == 1 && key.toString(QKeySequence::NativeText) == hint) {
          text.truncate(tab);
          menu_keys_.insert(key[0].toCombined());
        } else {
          key = QKeySequence();
        }
      }
      QAction* action = popup->addAction(text);
      action->setShortcut(key);
      action->setShortcutContext(Qt::WidgetShortcut);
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
  for (QAction* action : list_items_)
    if (action->data().toInt() == id) return action;
  if (id == kMoreWindowsId) return more_windows_;
  return nullptr;
}

MdiChildQt* FrameWindowQt::ListedChild(std::size_t index) const {
  if (index >= list_items_.size() || index >= order_.size()) return nullptr;
  return *std::next(order_.begin(), static_cast<std::ptrdiff_t>(index));
}

void FrameWindowQt::UpdateWindowList() {
  if (window_menu_ == nullptr || destroyed_) return;
  const std::size_t listed = std::min<std::size_t>(order_.size(), kWindowListLength);
  // The chosen item may still be delivering its signal: let it go later.
  auto drop = [this](QAction*& action) {
    window_menu_->removeAction(action);
    action->deleteLater();
    action = nullptr;
  };
  if (more_windows_ != nullptr && order_.size() <= kWindowListLength) drop(more_windows_);
  while (list_items_.size() > listed) {
    drop(list_items_.back());
    list_items_.pop_back();
  }
  if (listed == 0) {
    if (list_separator_ != nullptr) drop(list_separator_);
    return;
  }
  if (list_separator_ == nullptr) list_separator_ = window_menu_->addSeparator();
  const MdiChild* current = ActiveChild();
  auto child = order_.begin();
  for (std::size_t i = 0; i < listed; ++i, ++child) {
    if (i == list_items_.size()) {
      // Items only grow while there is no "More windows...": they go at the end.
      QAction* action = window_menu_->addAction(QString());
      action->setData(kFirstWindowListId + static_cast<int>(i));
      connect(action, &QAction::triggered, this, [this, i] {
        if (MdiChildQt* chosen = ListedChild(i); chosen != nullptr) ChooseFromWindowList(chosen);
      });
      list_items_.push_back(action);
    }
    QAction* action = list_items_[i];
    action->setText(WindowListText(static_cast<int>(i) + 1, (*child)->Caption()));
    // Only the active window carries a mark; the others show no empty box.
    const bool active = *child == current;
    action->setCheckable(active);
    action->setChecked(active);
  }
  if (order_.size() > kWindowListLength && more_windows_ == nullptr) {
    more_windows_ = window_menu_->addAction(QStringLiteral("&More windows..."));
    more_windows_->setData(kMoreWindowsId);
    connect(more_windows_, &QAction::triggered, this, &FrameWindowQt::ChooseFromAllWindows);
  }
}

void FrameWindowQt::ChooseFromAllWindows() {
  if (destroyed_ || order_.empty()) return;
  QStringList captions;
  std::vector<QPointer<MdiChildQt>> shown;
  captions.reserve(static_cast<qsizetype>(order_.size()));
  shown.reserve(order_.size());
  int current = -1;
  const MdiChild* active = ActiveChild();
  for (MdiChildQt* child : order_) {
    if (child == active) current = static_cast<int>(captions.size());
    captions.push_back(FromTextWithPaths(child->Caption()));
    shown.emplace_back(child);
  }
  WindowChooser chooser(this, captions, current);
  chooser.exec();
  if (destroyed_) return;
  const int chosen = chooser.Chosen();
  // Without a window manager nothing gives the frame its activation back.
  activateWindow();
  // Cancel: the focus comes back where it was with the activation.
  if (MdiChildQt* target = chosen >= 0 ? shown[static_cast<std::size_t>(chosen)].data() : nullptr;
      target != nullptr && target->Alive())
    ChooseFromWindowList(target);
}

void FrameWindowQt::ChooseFromWindowList(MdiChildQt* child) {
  if (!child->Alive()) return;
  child->Activate();
  // A window chosen by name comes back from its icon.
  if (child->State() == ShowState::Minimized) child->showNormal();
  if (QWidget* inner = child->InnerWidget(); inner != nullptr) inner->setFocus();
  UpdateWindowList();
}

// ---- Children ------------------------------------------------------------------

const QIcon& FrameWindowQt::ChildIcon() {
  if (child_icon_.isNull()) child_icon_ = CatalogIcon();
  return child_icon_;
}

MdiChild* FrameWindowQt::CreateChild(MdiChildEvents* events, const std::string& caption, const Placement& placement,
                                     ShowState state) {
  if (destroyed_ || events == nullptr || !inner_) return nullptr;
  const InnerWidget inner = inner_(events);
  if (inner.widget == nullptr) return nullptr;

  auto* child = new MdiChildQt(this, events, caption, inner.widget, inner.window);
  // While it takes its first shape the window tells nothing: the object knows
  // the state it asked for.
  child->SetQuiet(true);
  if (!shown_) child->setEnabled(false);
  // The area measures the title bar many times while the window takes its
  // place, eliding the title each time, and a title that is a path is dear
  // to elide: the window gets its title once it has its shape.
  const QString title = child->windowTitle();
  child->setWindowTitle(QString());
  // A window without a place of its own still needs a real one, also when it
  // starts maximized or minimized: that is where restoring it takes it.
  area_->addSubWindow(child);
  // The smallest size the window can take, known once it is in the area.
  const QSize least = child->minimumSizeHint();
  const QSize area = AreaSize();
  const QRect fallback = DefaultChildGeometry(area, least);
  place_[child] = order_.insert(order_.end(), child);
  QRect asked = fallback;
  if (placement.X != Placement::kDefault) asked.moveTopLeft(QPoint(placement.X, placement.Y));
  if (placement.Width != Placement::kDefault) asked.setSize(QSize(placement.Width, placement.Height));
  const QRect where = PlaceInSight(asked, fallback, least, area);
  const bool ownPlace = placement.X != Placement::kDefault || placement.Width != Placement::kDefault;
  // The record is written from where the window really is.
  child->SetNormalPlacement(ownPlace ? Placement{where.x(), where.y(), where.width(), where.height()} : placement);
  child->move(where.topLeft());
  child->resize(where.size());
  switch (state) {
    case ShowState::Maximized:
      if (shown_) {
        child->showMaximized();
      } else {
        child->DeferMaximize();  // shown when the frame is
      }
      break;
    case ShowState::Minimized: child->showMinimized(); break;
    case ShowState::Normal: child->show(); break;
  }
  // A normal window placed by the area has its place now, or gets it when
  // the frame is first shown.
  if (child->State() == ShowState::Normal && child->isVisible())
    child->SetNormalPlacement(Placement{child->x(), child->y(), child->width(), child->height()});
  child->setWindowTitle(title);
  child->SetQuiet(false);

  ActivateChild(child);
  inner.widget->setFocus();
  UpdateWindowList();
  return child;
}

void FrameWindowQt::ActivateChild(MdiChildQt* child) {
  if (shown_) {
    area_->setActiveSubWindow(child);
    return;
  }
  first_active_ = child;
  child->raise();
  UpdateWindowList();
}

QSize FrameWindowQt::AreaSize() const {
  if (isVisible()) return area_->viewport()->size();
  // Not shown yet: the frame's layout gives the area its place now, while
  // the viewport follows only when shown. Without scroll bars the two agree.
  if (QLayout* frameLayout = layout(); frameLayout != nullptr) frameLayout->activate();
  return area_->contentsRect().size();
}

QRect FrameWindowQt::DefaultChildGeometry(const QSize& area, const QSize& least) const {
  const int step = std::max(8, area_->style()->pixelMetric(QStyle::PM_TitleBarHeight));
  const int perRun = std::max(1, area.height() / 2 / step + 1);
  // The windows made before this one.
  const int k = static_cast<int>(order_.size() % static_cast<std::size_t>(perRun));
  return QRect(QPoint(k * step, k * step), (area * 3 / 4).expandedTo(least));
}

QRect FrameWindowQt::PlaceInSight(const QRect& asked, const QRect& fallback, const QSize& least,
                                  const QSize& area) const {
  // A record written on a larger screen, or a size no window can have, would
  // give a window that is listed and active but cannot be seen or grabbed.
  QRect where = asked;
  const bool tooSmall = where.width() < least.width() || where.height() < least.height();
  if (tooSmall) where.setSize(fallback.size());
  const int title = std::max(8, area_->style()->pixelMetric(QStyle::PM_TitleBarHeight));
  const int seen = std::min(where.right(), area.width() - 1) - std::max(where.left(), 0) + 1;
  const bool titleInSight =
      where.top() >= 0 && where.top() + title <= area.height() && seen >= std::min(where.width(), 2 * title);
  if (tooSmall || !titleInSight) {
    where.moveLeft(std::clamp(where.left(), 0, std::max(0, area.width() - where.width())));
    where.moveTop(std::clamp(where.top(), 0, std::max(0, area.height() - where.height())));
  }
  return where;
}

std::vector<MdiChildQt*> FrameWindowQt::LiveChildren(QMdiArea::WindowOrder order) const {
  std::vector<MdiChildQt*> children;
  for (QMdiSubWindow* window : area_->subWindowList(order))
    if (auto* child = qobject_cast<MdiChildQt*>(window); child != nullptr && child->Alive()) children.push_back(child);
  return children;
}

MdiChild* FrameWindowQt::ActiveChild() const {
  if (!shown_) return first_active_ != nullptr && first_active_->Alive() ? first_active_.data() : nullptr;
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
  const int step =
      std::max(8, windows.front()->style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, windows.front()));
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

void FrameWindowQt::ChildCaptionChanged(MdiChildQt* child) {
  // Only a listed window's caption shows in the menu.
  auto it = order_.begin();
  for (std::size_t i = 0; i < list_items_.size() && it != order_.end(); ++i, ++it)
    if (*it == child) {
      UpdateWindowList();
      return;
    }
}

void FrameWindowQt::ChildGone(MdiChildQt* child) {
  if (active_ == child) active_ = nullptr;
  if (auto it = place_.find(child); it != place_.end()) {
    order_.erase(it->second);
    place_.erase(it);
  }
  UpdateWindowList();
  // A closed catalog leaves thousands of small blocks free, which the
  // allocator would keep for the process. Once the closing is over (Close
  // all closes every window in one go) they go back to the system.
  if (!trimPending_) {
    trimPending_ = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
          trimPending_ = false;
          QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
          ReleaseFreeMemory();
        },
        Qt::QueuedConnection);
  }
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
  UpdateWindowList();
}

// ---- The frame's life ------------------------------------------------------------

void FrameWindowQt::Show() {
  if (destroyed_) return;
  EndDeferredMaximizes();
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
  QMetaObject::invokeMethod(
      qApp, [] { QCoreApplication::exit(0); }, Qt::QueuedConnection);
}

bool FrameWindowQt::event(QEvent* event) {
  // The paint is part of the frame that goes out once every window in it has
  // painted: what waits for the first frame comes after that.
  if (event->type() == QEvent::Paint && !first_frame_told_)
    QMetaObject::invokeMethod(this, &FrameWindowQt::TellFirstFrame, Qt::QueuedConnection);
  return QMainWindow::event(event);
}

void FrameWindowQt::TellFirstFrame() {
  if (first_frame_told_ || destroyed_) return;
  first_frame_told_ = true;
  events_->FirstFrameShown();
}

void FrameWindowQt::showEvent(QShowEvent* event) {
  QMainWindow::showEvent(event);
  if (shown_) return;
  // A frame that is never painted (shown on no screen) still gets it.
  QTimer::singleShot(kFirstFrameWait, this, &FrameWindowQt::TellFirstFrame);
  // The children are on the screen now, still disabled: enabled, only the
  // one that was last activated becomes the active one.
  EndDeferredMaximizes();
  shown_ = true;
  for (MdiChildQt* child : order_) child->setEnabled(true);
  MdiChildQt* top = FirstTop();
  first_active_ = nullptr;
  if (top == nullptr) return;
  area_->setActiveSubWindow(top);
  if (QWidget* inner = top->InnerWidget(); inner != nullptr) inner->setFocus();
}

MdiChildQt* FrameWindowQt::FirstTop() const {
  if (first_active_ != nullptr && first_active_->Alive()) return first_active_;
  const std::vector<MdiChildQt*> stack = LiveChildren(QMdiArea::StackingOrder);
  return stack.empty() ? nullptr : stack.back();
}

void FrameWindowQt::EndDeferredMaximizes() {
  if (shown_) return;
  const std::vector<MdiChildQt*> children = LiveChildren(QMdiArea::CreationOrder);
  MdiChildQt* top = FirstTop();
  if (top == nullptr || !top->MaximizeDeferred()) {
    // Maximized as asked; the area's first activation does the rest.
    for (MdiChildQt* child : children) child->EndDeferredMaximize(/*maximize=*/true);
    return;
  }
  // What the area does when the first window is activated, with maximized
  // windows among the others: from the first of them that can be seen on,
  // every maximized window is restored (here they never were maximized).
  bool maximizedSeen = false;
  for (MdiChildQt* child : children) {
    if (child == top) continue;
    if (!maximizedSeen)
      maximizedSeen = child->State() == ShowState::Maximized && (child->MaximizeDeferred() || !child->isHidden());
    child->EndDeferredMaximize(/*maximize=*/!maximizedSeen);
  }
  top->EndDeferredMaximize(/*maximize=*/true);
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
  // A window moved or sized from the keyboard (its system menu's Move and
  // Size) holds the mouse until Enter or Escape ends that: the system's keys.
  if (qobject_cast<QMdiSubWindow*>(QWidget::mouseGrabber()) != nullptr) return false;
  // The menu bar in keyboard mode (a title highlighted) takes its own keys.
  // Left with Escape it may keep the focus, when there was no child to give
  // it back to; the keys are the frame's again then.
  if (auto* bar = qobject_cast<QMenuBar*>(widget); bar != nullptr && bar->activeAction() != nullptr) return false;
  return true;
}

bool FrameWindowQt::IsMenuKey(const QKeyEvent& key) const {
  const QKeyCombination pressed(key.modifiers() & ~Qt::KeypadModifier, static_cast<Qt::Key>(key.key()));
  return menu_keys_.count(pressed.toCombined()) != 0;
}

bool FrameWindowQt::IsTableKey(const QKeyEvent& key) const {
  const QKeyCombination pressed(key.modifiers() & ~Qt::KeypadModifier, static_cast<Qt::Key>(key.key()));
  return table_keys_.count(pressed.toCombined()) != 0;
}

void FrameWindowQt::MakeTableShortcuts() {
  // A shortcut acts while the press is still the toolkit's own, before the
  // key press is delivered: a screen reader that keeps a key for itself (as
  // Orca does with Insert) sees only presses that reach delivery, and so
  // never stands between the key and the command.
  for (const KeyStroke& stroke : events_->TableKeys()) {
    for (const QKeyCombination& combination : QtKeysFor(stroke)) {
      if (!table_keys_.insert(combination.toCombined()).second) continue;
      auto* shortcut = new QShortcut(QKeySequence(combination), this);
      shortcut->setContext(Qt::WindowShortcut);
      connect(shortcut, &QShortcut::activated, this, [this, combination] {
        if (destroyed_) return;
        const QKeyEvent press(QEvent::KeyPress, combination.key(), combination.keyboardModifiers());
        events_->KeyDown(TranslateKeyPress(press));
      });
    }
  }
}

bool FrameWindowQt::eventFilter(QObject* watched, QEvent* event) {
  const QEvent::Type type = event->type();
  if (type == QEvent::ShortcutOverride && !destroyed_) {
    auto* key = static_cast<QKeyEvent*>(event);
    if (IsTableKey(*key) || IsMenuKey(*key)) {
      // A key of the tables, where the keys are the program's: left to the
      // frame's shortcut, which hands it to the program's routing. Judged by
      // where the key is going, the same at every step of its delivery (the
      // window, the focus widget, its parents).
      QWidget* focus = QApplication::focusWidget();
      if (IsTableKey(*key) && KeyIsOurs(focus != nullptr ? static_cast<QObject*>(focus) : this)) return false;
      // Elsewhere (an open menu, the menu bar in keyboard mode) such a key
      // goes on as a key press, as it would without the shortcut. (A modal
      // window keeps the frame's shortcuts from firing anyway.)
      if (QApplication::activeModalWidget() == nullptr) {
        event->accept();
        return true;
      }
    } else if (KeyIsOurs(watched)) {
      // Without Alt no Qt shortcut may take the key first; with Alt the menu
      // bar's mnemonics (Alt+F opens "&File") keep working.
      if (!key->modifiers().testFlag(Qt::AltModifier)) {
        key->accept();
        return true;
      }
      return false;
    }
  }
  if (type == QEvent::KeyPress && KeyIsOurs(watched)) {
    auto* key = static_cast<QKeyEvent*>(event);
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
    // Alt+Minus opens the active window's system menu, so that restoring,
    // moving, sizing, minimizing and maximizing it need no mouse either.
    if (key->key() == Qt::Key_Minus && stroke.Alt && !stroke.Ctrl && !stroke.Shift) {
      if (QMdiSubWindow* active = area_->activeSubWindow(); active != nullptr && active->systemMenu() != nullptr) {
        active->showSystemMenu();
        // Opened from the keyboard, the menu starts on its first item, as the
        // menu bar's do: the item shows, and a screen reader reads it.
        QMenu* menu = active->systemMenu();
        for (QAction* action : menu->actions()) {
          if (action->isSeparator() || !action->isEnabled() || !action->isVisible()) continue;
          menu->setActiveAction(action);
          break;
        }
        return true;
      }
    }
  }
  return QMainWindow::eventFilter(watched, event);
}

}  // namespace platform::qt
