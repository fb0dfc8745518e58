#include "platform/qt/mdi_child_qt.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QAction>
#include <QCloseEvent>
#include <QMdiArea>
#include <QMenu>

#include "platform/qt/cp1252.h"
#include "platform/qt/frame_window_qt.h"
#include "platform/qt/list_widget.h"

namespace platform::qt {
namespace {

// The window around a catalog's list, as a screen reader sees it: a window
// with no name of its own. The list inside goes by the caption; named here
// too, the caption was read twice each time the focus came back to the list.
class MdiChildAccessible : public QAccessibleWidget {
 public:
  explicit MdiChildAccessible(QWidget* window) : QAccessibleWidget(window, QAccessible::Window) {}
  QString text(QAccessible::Text t) const override {
    return t == QAccessible::Name ? QString() : QAccessibleWidget::text(t);
  }
};

QAccessibleInterface* MakeMdiChildAccessible(const QString& key, QObject* object) {
  if (key == QLatin1String(MdiChildQt::staticMetaObject.className()) && object->isWidgetType())
    return new MdiChildAccessible(static_cast<QWidget*>(object));
  return nullptr;
}

}  // namespace

MdiChildQt::MdiChildQt(FrameWindowQt* frame, MdiChildEvents* events, const std::string& caption, QWidget* innerWidget,
                       Window* innerWindow)
    : frame_(frame), events_(events), caption_(caption), inner_widget_(innerWidget), inner_window_(innerWindow) {
  static const bool accessibleInstalled = [] {
    QAccessible::installFactory(&MakeMdiChildAccessible);
    return true;
  }();
  (void)accessibleInstalled;
  setObjectName(QStringLiteral("QORVELWFILE"));
  setAttribute(Qt::WA_DeleteOnClose);
  setWindowIcon(frame->ChildIcon());
  setWindowTitle(FromTextWithPaths(caption));
  setWidget(innerWidget);
  // Every key goes through the program's own table; the system menu's
  // built-in shortcuts (Close on Ctrl+W) must not act behind its back.
  // "Stay on Top" (the menu's one checkable item) goes: the top window must be
  // the active one, also in the stacking order the settings file keeps.
  if (QMenu* menu = systemMenu(); menu != nullptr) {
    for (QAction* action : menu->actions()) {
      action->setShortcuts({});
      if (action->isCheckable()) menu->removeAction(action);
    }
  }
}

MdiChildQt::~MdiChildQt() {
  if (Alive()) NotifyDestroyed();
}

void MdiChildQt::SetCaption(const std::string& text) {
  caption_ = text;
  setWindowTitle(FromTextWithPaths(text));
  // The list inside goes by the caption too.
  if (inner_widget_ != nullptr) {
    QAccessibleEvent renamed(inner_widget_.data(), QAccessible::NameChanged);
    QAccessible::updateAccessibility(&renamed);
  }
  if (Alive()) frame_->ChildCaptionChanged(this);
}

void MdiChildQt::Invalidate(bool erase) {
  if (inner_window_ != nullptr) inner_window_->Invalidate(erase);
}

int MdiChildQt::ClientWidth() const { return inner_window_ != nullptr ? inner_window_->ClientWidth() : width(); }

int MdiChildQt::ClientHeight() const { return inner_window_ != nullptr ? inner_window_->ClientHeight() : height(); }

int MdiChildQt::GetScrollPos(ScrollBar bar) const {
  return inner_window_ != nullptr ? inner_window_->GetScrollPos(bar) : 0;
}

void MdiChildQt::SetScrollPos(ScrollBar bar, int position) {
  if (inner_window_ != nullptr) inner_window_->SetScrollPos(bar, position);
}

ScrollRange MdiChildQt::GetScrollRange(ScrollBar bar) const {
  return inner_window_ != nullptr ? inner_window_->GetScrollRange(bar) : ScrollRange{};
}

void MdiChildQt::SetScrollRange(ScrollBar bar, int min, int max) {
  if (inner_window_ != nullptr) inner_window_->SetScrollRange(bar, min, max);
}

void MdiChildQt::SetCapture() {
  if (inner_window_ != nullptr) inner_window_->SetCapture();
}

void MdiChildQt::ReleaseCapture() {
  if (inner_window_ != nullptr) inner_window_->ReleaseCapture();
}

bool MdiChildQt::CtrlHeld() const { return inner_window_ != nullptr && inner_window_->CtrlHeld(); }

void MdiChildQt::RowsChanged() {
  if (inner_window_ != nullptr) inner_window_->RowsChanged();
}

ShowState MdiChildQt::State() const {
  if (deferred_maximize_) return ShowState::Maximized;
  const Qt::WindowStates s = windowState();
  if (s & Qt::WindowMinimized) return ShowState::Minimized;
  if (s & Qt::WindowMaximized) return ShowState::Maximized;
  return ShowState::Normal;
}

void MdiChildQt::Activate() {
  if (Alive()) frame_->ActivateChild(this);
}

void MdiChildQt::Destroy() {
  if (!Alive()) return;
  closing_without_asking_ = true;
  close();
  if (Alive()) {
    // Something inside refused the close; the program's word is final.
    hide();
    NotifyDestroyed();
    deleteLater();
  }
}

void MdiChildQt::SetQuiet(bool quiet) {
  quiet_ = quiet;
  if (!quiet) told_state_ = State();
}

void MdiChildQt::NotifyActivated(bool activating) {
  if (Alive()) events_->Activated(activating);
}

void MdiChildQt::closeEvent(QCloseEvent* event) {
  if (!Alive()) {
    QMdiSubWindow::closeEvent(event);
    return;
  }
  if (!closing_without_asking_) {
    if (!events_->QueryClose()) {
      event->ignore();
      return;
    }
    if (!Alive()) {  // the program destroyed the window while it was asked
      event->accept();
      return;
    }
  }
  QMdiSubWindow::closeEvent(event);
  if (event->isAccepted()) NotifyDestroyed();
}

void MdiChildQt::changeEvent(QEvent* event) {
  // Told before the base class moves and resizes the window to its new shape.
  if (event->type() == QEvent::WindowStateChange) {
    deferred_maximize_ = false;  // a shape asked for since is the one that counts
    TellState();
  }
  QMdiSubWindow::changeEvent(event);
}

void MdiChildQt::TellState() {
  const ShowState now = State();
  if (now == told_state_ || quiet_) return;
  const int code = told_state_ == ShowState::Minimized ? SC_RESTORE
                   : now == ShowState::Minimized       ? SC_MINIMIZE
                   : now == ShowState::Maximized       ? SC_MAXIMIZE
                                                       : SC_RESTORE;
  told_state_ = now;
  if (Alive()) events_->SystemCommand(code);
}

void MdiChildQt::EndDeferredMaximize(bool maximize) {
  if (!deferred_maximize_) return;
  deferred_maximize_ = false;
  if (maximize) {
    // As when it is made: quiet while it takes the shape it was asked for
    // (Qt restores a window maximized in a hidden area and maximizes it again).
    const bool quiet = quiet_;
    quiet_ = true;
    showMaximized();
    quiet_ = quiet;
  } else {
    show();
    TellState();
  }
}

void MdiChildQt::moveEvent(QMoveEvent* event) {
  QMdiSubWindow::moveEvent(event);
  RememberNormalPlacement();
}

void MdiChildQt::resizeEvent(QResizeEvent* event) {
  QMdiSubWindow::resizeEvent(event);
  RememberNormalPlacement();
}

void MdiChildQt::RememberNormalPlacement() {
  // Qt keeps no normal geometry for sub-windows; the settings file needs it.
  if (quiet_ || (windowState() & (Qt::WindowMinimized | Qt::WindowMaximized))) return;
  normal_ = Placement{x(), y(), width(), height()};
}

void MdiChildQt::NotifyDestroyed() {
  MdiChildEvents* events = events_;
  events_ = nullptr;
  // The object goes away now, the widgets only when Qt deletes them later:
  // no input may reach the inner widget's events in between.
  if (inner_widget_ != nullptr) inner_widget_->setEnabled(false);
  // Nor may a screen reader, reading the list while it goes, reach the object.
  if (auto* list = qobject_cast<ListWidget*>(inner_widget_.data())) list->SetEvents(nullptr);
  frame_->ChildGone(this);
  events->WindowDestroyed();
}

}  // namespace platform::qt
