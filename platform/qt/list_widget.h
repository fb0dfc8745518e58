#pragma once
// The window of a list view on Qt: a client area with a scroll bar at the
// right and one at the bottom (each hidden while its range is 0 to 0). Paint,
// keys, the left mouse button and scroll-bar actions go to the window's
// events object; an event it does not process is ignored, so it travels on to
// the parent widget.
//
// The client area keeps its pixels between paints: it is erased only when
// asked (Invalidate(true)) or when it changes size. The pixels themselves stay
// in the toolkit's backing store; the widget keeps only the text runs drawn
// since the last erase, to draw again where a paint draws nothing of its own
// (an empty list, the strip below the last whole row) and the toolkit asks for
// the pixels anew (an uncovered window, a grab).

#include <QWidget>
#include <array>
#include <string>
#include <vector>

#include "platform/qt/painter_device_context.h"

#include "platform/window.h"

class QScrollBar;
class QStyle;

namespace platform {
class ListRows;
class WindowEvents;
}  // namespace platform

namespace platform::qt {

class ListWidget : public QWidget, public Window {
  Q_OBJECT

 public:
  explicit ListWidget(WindowEvents* events, QWidget* parent = nullptr);
  ~ListWidget() override;

  // Null: events are no longer passed on (the events object is going away).
  void SetEvents(WindowEvents* events) { events_ = events; }

  void SetCaption(const std::string& text) override;
  std::string Caption() const override { return caption_; }
  void Invalidate(bool erase) override;
  int ClientWidth() const override;
  int ClientHeight() const override;
  int GetScrollPos(ScrollBar bar) const override;
  void SetScrollPos(ScrollBar bar, int position) override;
  ScrollRange GetScrollRange(ScrollBar bar) const override;
  void SetScrollRange(ScrollBar bar, int min, int max) override;
  void SetCapture() override { captured_ = true; }
  void ReleaseCapture() override { captured_ = false; }
  bool CtrlHeld() const override;
  void RowsChanged() override;

  // The rows of the events object, for assistive technology; null when none.
  ListRows* Rows() const;
  QRect ClientRect() const;
  QScrollBar* ScrollBarWidget(ScrollBar bar) const { return bars_[bar]; }
  // Whether the bar shows: a bar that does not show lies outside the list.
  bool BarShown(ScrollBar bar) const { return shown_[bar]; }

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;
  // The wheel steps like the scroll bars' arrows, a few lines per notch.
  void wheelEvent(QWheelEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  struct BarState {
    int position = 0;
    int min = 0;
    int max = 0;
  };
  void LayOut();
  // The context the view paints into (and measures its fonts in): it records
  // the runs, in the list's colours.
  PainterDeviceContext Recorder(std::vector<TextRun>* runs) const;
  void ShowBar(ScrollBar bar);
  // Which bars show, horizontal first.
  std::array<bool, 2> BarsShown() const;
  // Bars back as they were two rounds before (before, then between, then
  // now): the bars that came and went are held hidden at this size and the
  // layout follows. False when the bars did not go round.
  bool HoldBackCycle(const std::array<bool, 2>& before, const std::array<bool, 2>& between);
  // Each thumb as long as the share of the list that the window shows.
  void FitThumbs();
  void BarAction(ScrollBar bar, int action);
  void BarReleased(ScrollBar bar);
  void BarSet(ScrollBar bar, int position);
  bool Scroll(ScrollBar bar, int code, int position);

  WindowEvents* events_;
  std::string caption_;
  std::array<QScrollBar*, 2> bars_{};
  QStyle* barStyle_ = nullptr;
  std::array<BarState, 2> barState_{};
  // A bar whose coming takes away the room it is for (the last row) stays
  // hidden until the next resize.
  std::array<bool, 2> heldHidden_{};
  // The bars are never hidden: one that does not show lies just outside the
  // list. Hiding or showing a child under the pointer costs a round trip to
  // the display server (the toolkit asks where the pointer is), which made
  // Tile and Cascade of hundreds of windows wait on it.
  std::array<bool, 2> shown_{};
  QPoint wheelRest_;  // eighths of a degree not yet turned into steps
  // What the client area shows: the background, then these runs in order.
  void Keep(std::vector<TextRun> runs);

  std::vector<TextRun> kept_;
  bool erasePending_ = true;
  bool painting_ = false;   // inside the view's paint
  bool relaidOut_ = false;  // the bars came or went during it
  bool captured_ = false;
  int keyCtrl_ = -1;  // Ctrl of the key event being handled, -1 outside one
};

}  // namespace platform::qt
