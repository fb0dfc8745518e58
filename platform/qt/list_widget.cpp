#include "platform/qt/list_widget.h"

#include <QApplication>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QProxyStyle>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <optional>

#include "platform/qt/cp1252.h"
#include "platform/qt/key_translation.h"
#include "platform/qt/list_accessible.h"
#include "platform/qt/painter_device_context.h"
#include "platform/window_events.h"

namespace platform::qt {
namespace {

int MouseY(const QMouseEvent* event) { return static_cast<int>(std::floor(event->position().y())); }

// The style of the bars, but without its way of ending a held page press: it
// would put the thumb under the pointer behind the view's back. The list
// stops the repeat itself, where the thumb as the view sets it reaches the
// pointer.
class BarStyle final : public QProxyStyle {
 public:
  explicit BarStyle(const QString& key) : QProxyStyle(key) {}
  int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                QStyleHintReturn* answer) const override {
    if (hint == SH_Slider_StopMouseOverSlider) return 0;
    return QProxyStyle::styleHint(hint, option, widget, answer);
  }
  // The bars paint every pixel of their own (ListScrollBar::paintEvent): a
  // bar that moves repaints alone, not the list and the windows under it. The
  // style's own polish takes the attribute back, so it is set after it.
  void polish(QWidget* widget) override {
    QProxyStyle::polish(widget);
    widget->setAttribute(Qt::WA_OpaquePaintEvent);
  }
  using QProxyStyle::polish;
};

// A bar that knows where its held press is.
class ListScrollBar final : public QScrollBar {
 public:
  using QScrollBar::QScrollBar;

  // While the mouse holds an arrow or a page area down.
  bool Held() const { return repeatAction() != SliderNoAction; }

  // A held page area pages until the thumb reaches the pointer; then the
  // repeat ends (it starts again if the pointer moves on into the page area).
  bool StopAtPointer(int action) {
    if (!Held() || (action != SliderPageStepAdd && action != SliderPageStepSub)) return false;
    if (Part(pointer_) == (action == SliderPageStepAdd ? QStyle::SC_ScrollBarAddPage : QStyle::SC_ScrollBarSubPage))
      return false;
    setRepeatAction(SliderNoAction);
    return true;
  }

  // A page step the list sets inside its own paint. The bar is drawn after
  // the list in the same frame and most often shows the new step there; a
  // paint of its own now would draw it once more, in a second frame. So the
  // change only asks for the paint, once the frame is out, that the bar has
  // not had with it.
  void SetPageStepInFrame(int step) {
    holdSteps_ = true;
    setPageStep(step);
    holdSteps_ = false;
  }

 protected:
  // A new value that leaves every part of the bar where it was (a thumb that
  // fills its groove, or a step of less than a pixel) needs no paint: the
  // view sets the value at every paint of the list, and painting the style's
  // thumb costs more than the list's own paint.
  // A value that only takes the bar to an end or away from it, the parts
  // staying where they were, changes the arrow at that end alone.
  void sliderChange(SliderChange change) override {
    if (change == SliderStepsChange && holdSteps_) {
      if (!stepsHeld_) {
        stepsHeld_ = true;
        QMetaObject::invokeMethod(
            this, [this] { PaintHeldSteps(); }, Qt::QueuedConnection);
      }
      return;
    }
    if (change == SliderValueChange && painted_) {
      const Appearance look = Look();
      if (look == paintedLook_) return;
      if (look.parts == paintedLook_.parts && look.state == paintedLook_.state && look.active == paintedLook_.active) {
        if (look.atMinimum != paintedLook_.atMinimum) update(look.parts[0]);
        if (look.atMaximum != paintedLook_.atMaximum) update(look.parts[1]);
        return;
      }
    }
    QScrollBar::sliderChange(change);
  }
  // Draws what the bar itself would draw, in bands of fewer than 96 lines,
  // each in an image of its own: the painter splits a fill of 96 lines or
  // more over a pool of threads, and waking them costs more than drawing the
  // bar; every band draws the whole bar, so the bands are as tall as that
  // allows.
  // The bar is opaque (BarStyle::polish): the window colour goes under the
  // style's drawing here, not from the widgets under the bar.
  void paintEvent(QPaintEvent* event) override {
    // Part of the bar drawn with steps that its paint was held back for
    // leaves the rest as it was: the bar is drawn whole at the check.
    const bool whole = (QRegion(rect()) - event->region()).isEmpty();
    paintedLook_ = Look();
    painted_ = whole || !stepsHeld_;
    const QStyleOptionSlider option = Option();
    QPainter painter(this);
    FillArea(painter, event->region(), palette().color(QPalette::Window));
    // Each part of the area on its own: an arrow at each end is two small
    // parts, not the whole bar.
    for (const QRect& area : event->region()) {
      painter.setClipRect(area);
      if (area.height() <= kBand) {
        style()->drawComplexControl(QStyle::CC_ScrollBar, &option, &painter, this);
        continue;
      }
      QImage band(width(), kBand, QImage::Format_ARGB32_Premultiplied);
      for (int top = area.top(); top <= area.bottom(); top += kBand) {
        band.fill(Qt::transparent);
        {
          QPainter into(&band);
          into.translate(0, -top);
          style()->drawComplexControl(QStyle::CC_ScrollBar, &option, &into, this);
        }
        painter.drawImage(QPoint(0, top), band);
      }
    }
  }
  bool event(QEvent* event) override {
    const bool done = QScrollBar::event(event);
    if (event->type() == QEvent::HoverEnter || event->type() == QEvent::HoverMove)
      hover_ = Part(static_cast<QHoverEvent*>(event)->position().toPoint());
    else if (event->type() == QEvent::HoverLeave)
      hover_ = QStyle::SC_None;
    return done;
  }
  void mousePressEvent(QMouseEvent* event) override {
    pointer_ = event->position().toPoint();
    QScrollBar::mousePressEvent(event);
  }
  void mouseMoveEvent(QMouseEvent* event) override {
    pointer_ = event->position().toPoint();
    QScrollBar::mouseMoveEvent(event);
  }

 private:
  void PaintHeldSteps() {
    stepsHeld_ = false;
    if (!painted_ || Look() != paintedLook_) QScrollBar::sliderChange(SliderStepsChange);
  }

  QStyle::SubControl Part(const QPoint& at) const {
    QStyleOptionSlider option;
    initStyleOption(&option);
    return style()->hitTestComplexControl(QStyle::CC_ScrollBar, &option, at, this);
  }
  // The part the mouse holds down.
  QStyle::SubControl Pressed() const {
    if (isSliderDown()) return QStyle::SC_ScrollBarSlider;
    switch (repeatAction()) {
      case SliderSingleStepAdd: return QStyle::SC_ScrollBarAddLine;
      case SliderSingleStepSub: return QStyle::SC_ScrollBarSubLine;
      case SliderPageStepAdd: return QStyle::SC_ScrollBarAddPage;
      case SliderPageStepSub: return QStyle::SC_ScrollBarSubPage;
      default: return QStyle::SC_None;
    }
  }
  // The bar's state as the style draws it: a part held down (sunken while the
  // pointer is on it), else the part under the pointer.
  QStyleOptionSlider Option() const {
    QStyleOptionSlider option;
    initStyleOption(&option);
    option.subControls = QStyle::SC_All;
    if (const QStyle::SubControl pressed = Pressed(); pressed != QStyle::SC_None) {
      option.activeSubControls = pressed;
      if (pressed == QStyle::SC_ScrollBarSlider || Part(pointer_) == pressed) option.state |= QStyle::State_Sunken;
    } else {
      option.activeSubControls = hover_;
    }
    return option;
  }

  // What the style draws the bar from, but the value itself.
  struct Appearance {
    std::array<QRect, 5> parts;
    QStyle::State state;
    QStyle::SubControls active;
    bool atMinimum, atMaximum;
    bool operator==(const Appearance&) const = default;
  };
  Appearance Look() const {
    const QStyleOptionSlider option = Option();
    Appearance look{{},
                    option.state,
                    option.activeSubControls,
                    option.sliderValue <= option.minimum,
                    option.sliderValue >= option.maximum};
    const QStyle::SubControl parts[] = {QStyle::SC_ScrollBarSubLine, QStyle::SC_ScrollBarAddLine,
                                        QStyle::SC_ScrollBarSubPage, QStyle::SC_ScrollBarAddPage,
                                        QStyle::SC_ScrollBarSlider};
    for (std::size_t i = 0; i < look.parts.size(); ++i)
      look.parts[i] = style()->subControlRect(QStyle::CC_ScrollBar, &option, parts[i], this);
    return look;
  }

  static constexpr int kBand = 95;
  QPoint pointer_;
  QStyle::SubControl hover_ = QStyle::SC_None;
  bool painted_ = false;
  Appearance paintedLook_{};
  bool holdSteps_ = false;  // inside SetPageStepInFrame
  bool stepsHeld_ = false;  // a step change waits for the check after the frame
};

ListScrollBar* Bar(QScrollBar* bar) { return static_cast<ListScrollBar*>(bar); }

// Qt draws a thumb pageStep / (range + pageStep) of its groove long; this is
// the page step that makes that the share a window shows. When all of the
// list is in view, a thumb that filled the groove could not show where the
// current row is: it gets one position's share instead, and room to move.
int PageStepFor(ScrollShare share, int range) {
  constexpr std::int64_t kWhole = std::int64_t{1} << 24;
  if (share.visible <= 0 || share.total <= 0 || range <= 0 || share.visible >= share.total) return 1;
  const std::int64_t rest = share.total - share.visible;
  const std::int64_t step = (2 * std::int64_t{share.visible} * range + rest) / (2 * rest);
  return static_cast<int>(std::clamp<std::int64_t>(step, 1, kWhole));
}

}  // namespace

ListWidget::ListWidget(WindowEvents* events, QWidget* parent) : QWidget(parent), events_(events) {
  InstallListAccessible();
  setFocusPolicy(Qt::StrongFocus);
  // Every pixel of the client area is drawn here; what is not drawn keeps its pixels.
  setAttribute(Qt::WA_OpaquePaintEvent);
  setAttribute(Qt::WA_NoSystemBackground);
  for (ScrollBar bar : {SB_HORZ, SB_VERT}) {
    auto* sb = new ListScrollBar(bar == SB_HORZ ? Qt::Horizontal : Qt::Vertical, this);
    sb->setFocusPolicy(Qt::NoFocus);
    sb->setAccessibleName(bar == SB_HORZ ? QStringLiteral("Horizontal") : QStringLiteral("Vertical"));
    // The thumb is followed only when it is released.
    sb->setTracking(false);
    sb->setRange(0, 0);
    sb->setSingleStep(1);
    sb->setPageStep(1);
    sb->installEventFilter(this);  // the wheel over a bar scrolls as over the list
    connect(sb, &QScrollBar::actionTriggered, this, [this, bar](int action) { BarAction(bar, action); });
    connect(sb, &QScrollBar::sliderReleased, this, [this, bar] { BarReleased(bar); });
    connect(sb, &QScrollBar::sliderMoved, this, [this, bar](int position) { Scroll(bar, SB_THUMBTRACK, position); });
    connect(sb, &QScrollBar::valueChanged, this, [this, bar](int position) { BarSet(bar, position); });
    bars_[bar] = sb;
  }
  // Made after the bars, so that it outlives them.
  barStyle_ = new BarStyle(style()->name());
  barStyle_->setParent(this);
  for (QScrollBar* sb : bars_) sb->setStyle(barStyle_);
  LayOut();
}

ListWidget::~ListWidget() = default;

void ListWidget::SetCaption(const std::string& text) {
  caption_ = text;
  setWindowTitle(FromTextWithPaths(text));
}

void ListWidget::Invalidate(bool erase) {
  if (erase) erasePending_ = true;
  update(ClientRect());
}

QRect ListWidget::ClientRect() const {
  const int vertical = shown_[SB_VERT] ? bars_[SB_VERT]->sizeHint().width() : 0;
  const int horizontal = shown_[SB_HORZ] ? bars_[SB_HORZ]->sizeHint().height() : 0;
  return QRect(0, 0, std::max(0, width() - vertical), std::max(0, height() - horizontal));
}

int ListWidget::ClientWidth() const { return ClientRect().width(); }
int ListWidget::ClientHeight() const { return ClientRect().height(); }

// The position is kept as set and shown within the range, so a position set
// before its range (as the view does) shows once the range follows.
int ListWidget::GetScrollPos(ScrollBar bar) const {
  const BarState& s = barState_[bar];
  return std::clamp(s.position, s.min, std::max(s.min, s.max));
}

void ListWidget::SetScrollPos(ScrollBar bar, int position) {
  barState_[bar].position = position;
  const QSignalBlocker quiet(bars_[bar]);
  bars_[bar]->setValue(GetScrollPos(bar));
}

ScrollRange ListWidget::GetScrollRange(ScrollBar bar) const { return {barState_[bar].min, barState_[bar].max}; }

void ListWidget::SetScrollRange(ScrollBar bar, int min, int max) {
  BarState& s = barState_[bar];
  s.min = min;
  s.max = max;
  s.position = GetScrollPos(bar);
  {
    const QSignalBlocker quiet(bars_[bar]);
    bars_[bar]->setRange(min, std::max(min, max));
    bars_[bar]->setValue(s.position);
  }
  ShowBar(bar);
}

void ListWidget::ShowBar(ScrollBar bar) {
  const bool wanted = barState_[bar].max > barState_[bar].min && !heldHidden_[bar];
  if (shown_[bar] == wanted) return;
  shown_[bar] = wanted;
  LayOut();
}

void ListWidget::LayOut() {
  const QRect client = ClientRect();
  QScrollBar* vertical = bars_[SB_VERT];
  QScrollBar* horizontal = bars_[SB_HORZ];
  // A bar that does not show keeps its size just past the list's far edge.
  if (shown_[SB_VERT])
    vertical->setGeometry(client.width(), 0, width() - client.width(), client.height());
  else
    vertical->setGeometry(width(), 0, vertical->sizeHint().width(), client.height());
  if (shown_[SB_HORZ])
    horizontal->setGeometry(0, client.height(), client.width(), height() - client.height());
  else
    horizontal->setGeometry(0, height(), client.width(), horizontal->sizeHint().height());
  // A new client size is drawn anew from an erased background. Inside the
  // view's paint the paint itself starts again on the new client area.
  erasePending_ = true;
  if (painting_)
    relaidOut_ = true;
  else
    update();
}

std::array<bool, 2> ListWidget::BarsShown() const { return shown_; }

bool ListWidget::HoldBackCycle(const std::array<bool, 2>& before, const std::array<bool, 2>& between) {
  if (BarsShown() != before || between == before) return false;
  for (const ScrollBar bar : {SB_HORZ, SB_VERT})
    if (between[bar] != before[bar]) heldHidden_[bar] = true;
  for (const ScrollBar bar : {SB_HORZ, SB_VERT}) ShowBar(bar);
  return true;
}

PainterDeviceContext ListWidget::Recorder(std::vector<TextRun>* runs) const {
  return PainterDeviceContext(font(), ToColorRef(palette().color(QPalette::Text)),
                              ToColorRef(palette().color(QPalette::Base)), &SharedFontCache(), runs);
}

void ListWidget::resizeEvent(QResizeEvent*) {
  // A bar held hidden at the old size shows by its range again.
  if (heldHidden_ != std::array<bool, 2>{false, false}) {
    heldHidden_ = {false, false};
    for (const ScrollBar bar : {SB_HORZ, SB_VERT}) ShowBar(bar);
  }
  LayOut();
  // The view sets its bars for the new size here rather than in the paint
  // that follows: a bar that comes or goes inside a paint asks for another.
  // A bar that comes or goes changes the client area again, a few rounds at
  // most.
  if (events_ == nullptr) return;
  std::vector<TextRun> unused;
  PainterDeviceContext measuring = Recorder(&unused);
  std::array<bool, 2> earlier = BarsShown();
  for (int round = 0; round < 3; ++round) {
    const std::array<bool, 2> before = BarsShown();
    events_->Resized(measuring);
    if (BarsShown() == before || (round > 0 && HoldBackCycle(earlier, before))) break;
    earlier = before;
  }
}

void ListWidget::FitThumbs() {
  for (const ScrollBar bar : {SB_HORZ, SB_VERT}) {
    QScrollBar* sb = bars_[bar];
    const int step = PageStepFor(events_->VisibleShare(bar), sb->maximum() - sb->minimum());
    if (sb->pageStep() != step) Bar(sb)->SetPageStepInFrame(step);
  }
}

ListRows* ListWidget::Rows() const { return events_ != nullptr ? events_->Rows() : nullptr; }

void ListWidget::RowsChanged() { ListRowsChanged(this); }

void ListWidget::focusInEvent(QFocusEvent* event) {
  QWidget::focusInEvent(event);
  ListFocusIn(this);
}

bool ListWidget::CtrlHeld() const {
  if (keyCtrl_ >= 0) return keyCtrl_ != 0;
  return (QGuiApplication::queryKeyboardModifiers() & Qt::ControlModifier) != 0;
}

void ListWidget::paintEvent(QPaintEvent* event) {
  const QRegion region = event->region();
  const QColor base = palette().color(QPalette::Base);
  std::vector<TextRun> runs;
  // A paint of the bars' corner alone shows nothing of the view's.
  if (events_ != nullptr && region.intersects(ClientRect())) {
    // The view paints into a record first. When its paint brings a scroll bar
    // in or out, the client area changes and the view paints again at once, so
    // a list is drawn once per frame, on its final client area.
    painting_ = true;
    const QRect start = ClientRect();
    std::array<bool, 2> earlier = BarsShown();
    for (int pass = 0; pass < 4; ++pass) {
      const std::array<bool, 2> before = BarsShown();
      relaidOut_ = false;
      runs.clear();
      PainterDeviceContext dc = Recorder(&runs);
      events_->Paint(dc);
      // A bar that the paint brings in and takes out again (it leaves no
      // room for a row, and without it a row fits) would ask for paint after
      // paint: it stays out at this size, and the paint ends on that.
      if (relaidOut_ && pass > 0 && HoldBackCycle(earlier, before)) continue;
      if (!relaidOut_ || !(QRegion(ClientRect()) - region).isEmpty() || ClientRect().isEmpty()) break;
      earlier = before;
    }
    painting_ = false;
    FitThumbs();
    // The new client area reaches beyond this paint: paint it whole again.
    if (relaidOut_ || (ClientRect() != start && !(QRegion(ClientRect()) - region).isEmpty())) update();
  }
  const QRect client = ClientRect();
  QPainter painter(this);
  if (erasePending_) {
    FillArea(painter, client, base);
    kept_.clear();
    erasePending_ = false;
  } else {
    // Where this paint draws nothing the client area shows what it showed:
    // the background and the runs drawn since the last erase.
    QRegion undrawn = region & client;
    // The view draws its rows one under the other from the top: one band.
    QRect band;
    bool stacked = true;
    for (const TextRun& run : runs) {
      if (run.cells.x() != 0 || run.cells.y() != (band.isNull() ? 0 : band.bottom() + 1) ||
          (!band.isNull() && run.cells.width() != band.width())) {
        stacked = false;
        break;
      }
      band = band.isNull() ? run.cells : band.united(run.cells);
    }
    if (stacked) {
      undrawn -= band;
    } else {
      for (const TextRun& run : runs) undrawn -= run.cells;
    }
    if (!undrawn.isEmpty()) {
      FillArea(painter, undrawn, base);
      painter.setClipRegion(undrawn);
      for (const TextRun& run : kept_)
        if (undrawn.intersects(run.cells)) DrawTextRun(painter, run);
      painter.setClipping(false);
    }
  }
  for (const TextRun& run : runs) DrawTextRun(painter, run);
  Keep(std::move(runs));
  if (shown_[SB_VERT] && shown_[SB_HORZ])
    painter.fillRect(QRect(client.width(), client.height(), width() - client.width(), height() - client.height()),
                     palette().color(QPalette::Window));
}

void ListWidget::Keep(std::vector<TextRun> runs) {
  // A run drawn over entirely is gone from the screen; the view draws the
  // same cells at every paint, so this keeps about one window of runs.
  std::optional<QRegion> covered;
  std::erase_if(kept_, [&](const TextRun& old) {
    for (const TextRun& run : runs)
      if (run.cells.contains(old.cells)) return true;
    if (!covered) {
      covered.emplace();
      for (const TextRun& run : runs) *covered += run.cells;
    }
    return (QRegion(old.cells) - *covered).isEmpty();
  });
  for (TextRun& run : runs) kept_.push_back(std::move(run));
}

void ListWidget::keyPressEvent(QKeyEvent* event) {
  const int key = VirtualKeyFor(event->key(), event->modifiers());
  if (key == 0 || events_ == nullptr) {
    event->ignore();
    return;
  }
  keyCtrl_ = (event->modifiers() & Qt::ControlModifier) != 0 ? 1 : 0;
  const bool processed = events_->KeyDown(key);
  keyCtrl_ = -1;
  event->setAccepted(processed);
}

void ListWidget::mousePressEvent(QMouseEvent* event) {
  // Only the left button, and only in the client area: the corner between the
  // scroll bars is not part of it.
  if (event->button() != Qt::LeftButton || events_ == nullptr ||
      (!captured_ && !ClientRect().contains(event->position().toPoint()))) {
    event->ignore();
    return;
  }
  event->setAccepted(events_->LeftButtonDown(MouseY(event)));
}

void ListWidget::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton || events_ == nullptr) {
    event->ignore();
    return;
  }
  event->setAccepted(events_->LeftButtonUp());
}

void ListWidget::mouseMoveEvent(QMouseEvent* event) {
  // Qt keeps sending moves to the pressed widget while the button is held, also
  // from outside it: that is the capture the view asks for.
  if (events_ == nullptr) {
    event->ignore();
    return;
  }
  event->setAccepted(events_->MouseMove(MouseY(event)));
}

void ListWidget::mouseDoubleClickEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton || events_ == nullptr ||
      (!captured_ && !ClientRect().contains(event->position().toPoint()))) {
    event->ignore();
    return;
  }
  event->setAccepted(events_->LeftButtonDoubleClick(MouseY(event)));
}

void ListWidget::wheelEvent(QWheelEvent* event) {
  if (events_ == nullptr) {
    event->ignore();
    return;
  }
  QPoint delta = event->angleDelta();
  // Shift turns the wheel sideways, where the system has not done so itself.
  if ((event->modifiers() & Qt::ShiftModifier) != 0 && delta.x() == 0) delta = QPoint(delta.y(), 0);
  wheelRest_ += delta;
  constexpr int kNotch = 120;  // eighths of a degree: one notch of a common wheel
  const int lines = std::max(1, QApplication::wheelScrollLines());
  bool processed = false;
  for (const ScrollBar bar : {SB_VERT, SB_HORZ}) {
    int& rest = bar == SB_VERT ? wheelRest_.ry() : wheelRest_.rx();
    const int notches = rest / kNotch;
    if (notches == 0) continue;
    rest -= notches * kNotch;
    const int code = notches > 0 ? SB_LINEUP : SB_LINEDOWN;
    for (int i = 0; i < std::abs(notches) * lines; ++i) processed = Scroll(bar, code, GetScrollPos(bar)) || processed;
    Scroll(bar, SB_ENDSCROLL, GetScrollPos(bar));
  }
  event->setAccepted(processed || wheelRest_ != QPoint());
}

bool ListWidget::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::Wheel && (watched == bars_[SB_HORZ] || watched == bars_[SB_VERT])) {
    wheelEvent(static_cast<QWheelEvent*>(event));
    return true;
  }
  return QWidget::eventFilter(watched, event);
}

bool ListWidget::Scroll(ScrollBar bar, int code, int position) {
  if (events_ == nullptr) return false;
  return bar == SB_HORZ ? events_->HorizontalScroll(code, position) : events_->VerticalScroll(code, position);
}

void ListWidget::BarAction(ScrollBar bar, int action) {
  QScrollBar* sb = bars_[bar];
  int code = -1;
  switch (action) {
    case QAbstractSlider::SliderSingleStepSub: code = SB_LINEUP; break;
    case QAbstractSlider::SliderSingleStepAdd: code = SB_LINEDOWN; break;
    case QAbstractSlider::SliderPageStepSub: code = SB_PAGEUP; break;
    case QAbstractSlider::SliderPageStepAdd: code = SB_PAGEDOWN; break;
    case QAbstractSlider::SliderToMinimum: code = SB_TOP; break;
    case QAbstractSlider::SliderToMaximum: code = SB_BOTTOM; break;
    default: break;  // a drag is told when it ends; wheel and jumps move nothing
  }
  if (sb->isSliderDown()) return;
  // The view sets the thumb itself when it next paints: undo Qt's own step.
  sb->setSliderPosition(sb->value());
  if (Bar(sb)->StopAtPointer(action)) return;
  if (code >= 0) {
    Scroll(bar, code, sb->value());
    Scroll(bar, SB_ENDSCROLL, sb->value());
    // The next repeat must see the thumb where this step put it.
    if (Bar(sb)->Held()) repaint();
  }
}

void ListWidget::BarReleased(ScrollBar bar) {
  QScrollBar* sb = bars_[bar];
  const int position = sb->sliderPosition();
  // Taking the position now keeps Qt from moving the thumb back and forth.
  barState_[bar].position = position;
  {
    const QSignalBlocker quiet(sb);
    sb->setValue(position);
  }
  Scroll(bar, SB_THUMBPOSITION, position);
  Scroll(bar, SB_ENDSCROLL, position);
}

// The thumb moved by itself, not by the view nor by a drag or a step: the
// bar's "Scroll here" sets it directly. The view hears it as a released thumb.
void ListWidget::BarSet(ScrollBar bar, int position) {
  if (bars_[bar]->isSliderDown() || position == GetScrollPos(bar)) return;
  barState_[bar].position = position;
  Scroll(bar, SB_THUMBPOSITION, position);
  Scroll(bar, SB_ENDSCROLL, position);
}

}  // namespace platform::qt
