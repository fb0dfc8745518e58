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
    QStyleOptionSlider option;
    initStyleOption(&option);
    const QStyle::SubControl part = style()->hitTestComplexControl(QStyle::CC_ScrollBar, &option, pointer_, this);
    if (part == (action == SliderPageStepAdd ? QStyle::SC_ScrollBarAddPage : QStyle::SC_ScrollBarSubPage))
      return false;
    setRepeatAction(SliderNoAction);
    return true;
  }

 protected:
  void mousePressEvent(QMouseEvent* event) override {
    pointer_ = event->position().toPoint();
    QScrollBar::mousePressEvent(event);
  }
  void mouseMoveEvent(QMouseEvent* event) override {
    pointer_ = event->position().toPoint();
    QScrollBar::mouseMoveEvent(event);
  }

 private:
  QPoint pointer_;
};

ListScrollBar* Bar(QScrollBar* bar) { return static_cast<ListScrollBar*>(bar); }

// Qt draws a thumb pageStep / (range + pageStep) of its groove long; this is
// the page step that makes that the share a window shows.
int PageStepFor(ScrollShare share, int range) {
  constexpr std::int64_t kWhole = std::int64_t{1} << 24;  // the thumb fills the groove
  if (share.visible <= 0 || share.total <= 0 || range <= 0) return 1;
  if (share.visible >= share.total) return static_cast<int>(kWhole);
  const std::int64_t rest = share.total - share.visible;
  const std::int64_t step = (2 * std::int64_t{share.visible} * range + rest) / (2 * rest);
  return static_cast<int>(std::clamp<std::int64_t>(step, 1, kWhole));
}

}  // namespace

ListWidget::ListWidget(WindowEvents* events, QWidget* parent)
    : QWidget(parent), events_(events), fonts_(std::make_unique<FontCache>()) {
  InstallListAccessible();
  setFocusPolicy(Qt::StrongFocus);
  // Every pixel of the client area comes from the backing image.
  setAttribute(Qt::WA_OpaquePaintEvent);
  setAttribute(Qt::WA_NoSystemBackground);
  for (ScrollBar bar : {SB_HORZ, SB_VERT}) {
    auto* sb = new ListScrollBar(bar == SB_HORZ ? Qt::Horizontal : Qt::Vertical, this);
    sb->setFocusPolicy(Qt::NoFocus);
    // The thumb is followed only when it is released.
    sb->setTracking(false);
    sb->setRange(0, 0);
    sb->setSingleStep(1);
    sb->setPageStep(1);
    sb->hide();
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
  const int vertical = bars_[SB_VERT]->isVisibleTo(this) ? bars_[SB_VERT]->sizeHint().width() : 0;
  const int horizontal = bars_[SB_HORZ]->isVisibleTo(this) ? bars_[SB_HORZ]->sizeHint().height() : 0;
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
  const bool wanted = barState_[bar].max > barState_[bar].min;
  if (bars_[bar]->isVisibleTo(this) == wanted) return;
  bars_[bar]->setVisible(wanted);
  LayOut();
}

void ListWidget::LayOut() {
  const QRect client = ClientRect();
  QScrollBar* vertical = bars_[SB_VERT];
  QScrollBar* horizontal = bars_[SB_HORZ];
  vertical->setGeometry(client.width(), 0, width() - client.width(), client.height());
  horizontal->setGeometry(0, client.height(), client.width(), height() - client.height());
  // A new client size is drawn anew from an erased background.
  erasePending_ = true;
  update();
}

void ListWidget::resizeEvent(QResizeEvent*) { LayOut(); }

void ListWidget::FitThumbs() {
  for (const ScrollBar bar : {SB_HORZ, SB_VERT}) {
    QScrollBar* sb = bars_[bar];
    const int step = PageStepFor(events_->VisibleShare(bar), sb->maximum() - sb->minimum());
    if (sb->pageStep() != step) sb->setPageStep(step);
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

void ListWidget::paintEvent(QPaintEvent*) {
  const QRect client = ClientRect();
  const qreal ratio = devicePixelRatioF();
  const QSize pixels = client.size() * ratio;
  const QColor base = palette().color(QPalette::Base);
  if (backing_.size() != pixels) {
    backing_ = QImage(pixels, QImage::Format_RGB32);
    backing_.setDevicePixelRatio(ratio);
    erasePending_ = true;
  }
  if (erasePending_) {
    backing_.fill(base);
    erasePending_ = false;
  }
  if (events_ != nullptr && !client.isEmpty()) {
    QPainter painter(&backing_);
    painter.setFont(font());
    PainterDeviceContext dc(painter, ToColorRef(palette().color(QPalette::Text)), ToColorRef(base), fonts_.get());
    events_->Paint(dc);
    FitThumbs();
  }
  QPainter screen(this);
  screen.drawImage(QPoint(0, 0), backing_);
  if (bars_[SB_VERT]->isVisibleTo(this) && bars_[SB_HORZ]->isVisibleTo(this))
    screen.fillRect(QRect(client.width(), client.height(), width() - client.width(), height() - client.height()),
                    palette().color(QPalette::Window));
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
