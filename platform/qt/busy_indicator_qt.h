#pragma once
// The busy indicator on Qt: the wait cursor for every file operation, and for
// a read still running after a moment a progress window (bytes read of the
// file's size, when the size is known) with a Cancel button. While the window
// shows, the program paints, and only the progress window takes input: its
// Cancel (or Escape, or closing it) asks the read to stop; a request to close
// any other window is dropped, so that nothing runs inside the read that could
// end the window it reads for.

#include <QElapsedTimer>
#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "platform/busy_indicator.h"

class QProgressDialog;

namespace platform::qt {

class QtBusyIndicator final : public BusyIndicator {
 public:
  explicit QtBusyIndicator(std::chrono::milliseconds showAfter = std::chrono::milliseconds(500));
  ~QtBusyIndicator() override;

  void Begin(Kind kind, const std::string& path) override;
  void Expect(long long bytes) override;
  void Progress(long long bytes) override;
  bool Cancelled() const override;
  void End() override;

  // The progress window while it shows, else null.
  QProgressDialog* ProgressWindow() const { return dialog_.get(); }

 private:
  class InputGate;
  struct Operation {
    Kind kind;
    std::string path;
    long long size;  // as the opened file told it; 0 when not known
    QElapsedTimer started;
    bool cancelled = false;
  };
  void Cancel();
  void Show(const Operation& op, long long bytes);

  std::chrono::milliseconds showAfter_;
  std::vector<Operation> operations_;
  std::unique_ptr<QProgressDialog> dialog_;
  std::unique_ptr<InputGate> gate_;
  QElapsedTimer lastShown_;
};

}  // namespace platform::qt
