#pragma once
// One MDI child on Qt: a sub-window of the frame's MDI area holding the inner
// widget (the list view) that draws and takes the keys. The caption is the
// sub-window's title; the other window operations go to the inner widget.

#include <QMdiSubWindow>
#include <QPointer>
#include <string>

#include "platform/frame_window.h"

namespace platform::qt {

class FrameWindowQt;

class MdiChildQt : public QMdiSubWindow, public MdiChild {
  Q_OBJECT

 public:
  // inner: the widget inside the sub-window and its window operations.
  MdiChildQt(FrameWindowQt* frame, MdiChildEvents* events, const std::string& caption, QWidget* innerWidget,
             Window* innerWindow);
  ~MdiChildQt() override;

  // Window
  void SetCaption(const std::string& text) override;
  std::string Caption() const override { return caption_; }
  void Invalidate(bool erase) override;
  int ClientWidth() const override;
  int ClientHeight() const override;
  int GetScrollPos(ScrollBar bar) const override;
  void SetScrollPos(ScrollBar bar, int position) override;
  ScrollRange GetScrollRange(ScrollBar bar) const override;
  void SetScrollRange(ScrollBar bar, int min, int max) override;
  void SetCapture() override;
  void ReleaseCapture() override;
  bool CtrlHeld() const override;
  void RowsChanged() override;

  // MdiChild
  ShowState State() const override;
  Placement NormalPlacement() const override { return normal_; }
  void Activate() override;
  void Destroy() override;
  MdiChildEvents* Events() const override { return events_; }

  // Used by the frame.
  bool Alive() const { return events_ != nullptr; }
  // While set, the window tells its object nothing about changes of its shape
  // and keeps no normal placement (while it is being made, and while the
  // frame takes everything down).
  void SetQuiet(bool quiet);
  void SetNormalPlacement(const Placement& placement) { normal_ = placement; }
  // A window made maximized before the frame is first shown waits, hidden in
  // its normal shape, until the frame knows which window comes on top: Qt
  // would restore every other maximized window then, at a cost in layout for
  // each. Until EndDeferredMaximize the window counts as maximized.
  void DeferMaximize() { deferred_maximize_ = true; }
  bool MaximizeDeferred() const { return deferred_maximize_; }
  // Maximizes the window, or leaves it in its normal shape and tells its
  // object so, as Qt's restore would.
  void EndDeferredMaximize(bool maximize);
  void NotifyActivated(bool activating);
  QWidget* InnerWidget() const { return inner_widget_; }

 protected:
  void closeEvent(QCloseEvent* event) override;
  void changeEvent(QEvent* event) override;
  void moveEvent(QMoveEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  void RememberNormalPlacement();
  // Tells the object the window's shape when it is not the one it was last told.
  void TellState();
  void NotifyDestroyed();

  FrameWindowQt* frame_;
  MdiChildEvents* events_;  // null once the object heard WindowDestroyed
  std::string caption_;
  QPointer<QWidget> inner_widget_;
  Window* inner_window_;
  Placement normal_;
  ShowState told_state_ = ShowState::Normal;  // the shape the object was last told about
  bool quiet_ = false;
  bool deferred_maximize_ = false;
  bool closing_without_asking_ = false;
};

}  // namespace platform::qt
