#include "platform/qt/busy_indicator_qt.h"

#include <QApplication>
#include <QEvent>
#include <QProgressDialog>

#include "platform/program_identity.h"
#include "platform/qt/cp1252.h"

namespace platform::qt {
namespace {

// Steps of the bar, so that files beyond the range of an int fit.
constexpr int kSteps = 1000;
// Repaints at most this often: painting is not what the time should go to.
constexpr qint64 kRepaintMs = 50;

QString Amount(long long bytes) {
  if (bytes < 1024 * 1024) return QStringLiteral("%1 KB").arg((bytes + 1023) / 1024);
  return QStringLiteral("%1 MB").arg(static_cast<double>(bytes) / (1024.0 * 1024.0), 0, 'f', 1);
}

}  // namespace

// Drops what could end a window or the program while a read is under way.
// Input from the window system is held back by the event loop itself.
class QtBusyIndicator::InputGate : public QObject {
 public:
  InputGate() { qApp->installEventFilter(this); }
  ~InputGate() override { qApp->removeEventFilter(this); }

 protected:
  bool eventFilter(QObject*, QEvent* event) override {
    return event->type() == QEvent::Close || event->type() == QEvent::Quit;
  }
};

QtBusyIndicator::QtBusyIndicator(std::chrono::milliseconds showAfter) : showAfter_(showAfter) {}

QtBusyIndicator::~QtBusyIndicator() {
  while (!operations_.empty()) End();
}

void QtBusyIndicator::Begin(Kind kind, const std::string& path) {
  QApplication::setOverrideCursor(Qt::WaitCursor);
  Operation op{kind, path, 0, {}};
  op.started.start();
  operations_.push_back(std::move(op));
  // An outer operation's window does not stand for this one.
  dialog_.reset();
}

void QtBusyIndicator::Expect(long long bytes) {
  if (!operations_.empty()) operations_.back().size = bytes > 0 ? bytes : 0;
}

void QtBusyIndicator::Progress(long long bytes) {
  if (operations_.empty()) return;
  const Operation& op = operations_.back();
  if (op.kind != Kind::Reading) return;
  if (dialog_ == nullptr && op.started.elapsed() < showAfter_.count()) return;
  if (dialog_ != nullptr && lastShown_.isValid() && lastShown_.elapsed() < kRepaintMs) return;
  Show(op, bytes);
  lastShown_.start();
  QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents | QEventLoop::ExcludeSocketNotifiers);
}

void QtBusyIndicator::Show(const Operation& op, long long bytes) {
  if (dialog_ == nullptr) {
    dialog_ = std::make_unique<QProgressDialog>(QApplication::activeWindow());
    dialog_->setWindowTitle(FromCp1252(Identity().ProgramName));
    dialog_->setCancelButton(nullptr);
    dialog_->setAutoClose(false);
    dialog_->setAutoReset(false);
    dialog_->setMinimumDuration(0);
    dialog_->setMinimumWidth(360);
    if (gate_ == nullptr) gate_ = std::make_unique<InputGate>();
  }
  const QString path = FromTextWithPaths(op.path);
  // A file that grew past the size it had shows how much was read.
  if (op.size > 0 && bytes <= op.size) {
    dialog_->setRange(0, kSteps);
    dialog_->setValue(static_cast<int>(bytes * kSteps / op.size));
    dialog_->setLabelText(QStringLiteral("Reading %1\n%2 of %3").arg(path, Amount(bytes), Amount(op.size)));
  } else {
    dialog_->setRange(0, 0);
    dialog_->setLabelText(QStringLiteral("Reading %1\n%2 read").arg(path, Amount(bytes)));
  }
  if (!dialog_->isVisible()) dialog_->show();
}

void QtBusyIndicator::End() {
  if (operations_.empty()) return;
  operations_.pop_back();
  dialog_.reset();
  lastShown_.invalidate();
  if (operations_.empty()) gate_.reset();
  QApplication::restoreOverrideCursor();
}

}  // namespace platform::qt
