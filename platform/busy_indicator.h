#pragma once
// What the user sees while a file is read or written: the busy pointer, and
// for a read that takes a while a window with its progress. The window system
// installs the indicator; without one (tests, a program without a display)
// nothing is shown. Scopes nest: the innermost one is the one shown.

#include <string>

namespace platform {

class BusyIndicator {
 public:
  enum class Kind {
    Reading,  // may show its progress: a file of any length, read to its end
    Quick,    // the pointer only: a write, or a read of bounded size
  };
  virtual ~BusyIndicator() = default;
  virtual void Begin(Kind kind, const std::string& path) = 0;
  // The size the innermost operation expects to handle, once the file is
  // open; 0 when the file tells none.
  virtual void Expect(long long bytes) = 0;
  // bytes of the innermost operation handled so far; called often, so cheap
  // unless something is to be shown.
  virtual void Progress(long long bytes) = 0;
  // True once the user asked to stop the innermost operation (Cancel in its
  // progress window); the operation then ends as soon as it can.
  virtual bool Cancelled() const { return false; }
  virtual void End() = 0;
};

// Installs an indicator (or none) for the calling thread and gives back its
// previous one: a read on another thread shows nothing of it.
BusyIndicator* SetBusyIndicator(BusyIndicator* indicator);

// One file operation, from construction to destruction. End it before a
// message is shown, so that the box does not appear under the busy pointer.
class BusyScope {
 public:
  BusyScope(BusyIndicator::Kind kind, const std::string& path);
  ~BusyScope();
  BusyScope(const BusyScope&) = delete;
  BusyScope& operator=(const BusyScope&) = delete;

  void Expect(long long bytes) const;
  void Progress(long long bytes) const;
  bool Cancelled() const;

 private:
  BusyIndicator* indicator_;
};

}  // namespace platform
