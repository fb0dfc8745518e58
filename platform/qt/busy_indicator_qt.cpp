#include "platform/qt/busy_indicator_qt.h"

#include <QApplication>
#include <QCloseEvent>
#include <QEvent>
#include <QProgressDialog>
#include <QWindow>

#include <functional>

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

// The progress window: Escape and closing it are Cancel, as the button is.
class CancellableProgress final : public QProgressDialog {
 public:
  CancellableProgress(QWidget* parent, std::function<void()> cancel) : QProgressDialog(parent), cancel_(std::move(cancel)) {
    connect(this, &QProgressDialog::canceled, this, [this] { cancel_(); });
  }

 protected:
  void reject() override { cancel_(); }
  void closeEvent(QCloseEvent* event) override {
    event->ignore();
    cancel_();
  }

 private:
  std::function<void()> cancel_;
};

}  // namespace

// Drops what could end a window or the program while a read is under way; a
// request to close the progress window is its Cancel. Input to the other
// windows is held off by the progress window being modal.
class QtBusyIndicator::InputGate : public QObject {
 public:
  explicit InputGate(QtBusyIndicator& owner) : owner_(owner) { qApp->installEventFilter(this); }
  ~InputGate() override { qApp->removeEventFilter(this); }

 protected:
  bool eventFilter(QObject* target, QEvent* event) override {
    if (event->type() == QEvent::Quit) return true;
    if (event->type() != QEvent::Close) return false;
    QWidget* dialog = owner_.dialog_.get();
    if (dialog != nullptr && (target == dialog || target == static_cast<QObject*>(dialog->windowHandle()))) owner_.Cancel();
    return true;
  }

 private:
  QtBusyIndicator& owner_;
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
  // Input too, for the Cancel of the progress window (the only window that
  // takes any while it is modal).
  QCoreApplication::processEvents(QEventLoop::ExcludeSocketNotifiers);
}

bool QtBusyIndicator::Cancelled() const { return !operations_.empty() && operations_.back().cancelled; }

void QtBusyIndicator::Cancel() {
  if (!operations_.empty()) operations_.back().cancelled = true;
}

void QtBusyIndicator::Show(const Operation& op, long long bytes) {
  if (dialog_ == nullptr) {
    // Not over a window that is on its way out (the File Open dialog the
    // read was chosen in, say): hidden with it, the progress would never show.
    QWidget* over = QApplication::activeWindow();
    if (over != nullptr && !over->isVisible()) over = nullptr;
    dialog_ = std::make_unique<CancellableProgress>(over, [this] { Cancel(); });
    dialog_->setWindowTitle(FromCp1252(Identity().ProgramName));
    dialog_->setCancelButtonText(QStringLiteral("Cancel"));
    dialog_->setWindowModality(Qt::ApplicationModal);
    dialog_->setAutoClose(false);
    dialog_->setAutoReset(false);
    dialog_->setMinimumDuration(0);
    dialog_->setMinimumWidth(360);
    if (gate_ == nullptr) gate_ = std::make_unique<InputGate>(*this);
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
