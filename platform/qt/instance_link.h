#pragma once
// One program per settings file. The running program listens on a local
// socket in the user's runtime directory, named after its settings file; a
// later start hands it its catalog names there and ends. A lock file beside
// the socket, held for the running program's life and let go by the kernel
// however it ends, decides which start is the running one, so that a socket
// left by a killed program never stops the next start.

#include <QObject>

#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class QSocketNotifier;

namespace platform::qt {

// What a start hands the running program.
struct HandOverMessage {
  std::vector<std::string> Names;  // absolute paths, bytes as given
  std::string ActivationToken;     // the desktop's token for the window to activate (Wayland)
  std::string StartupId;           // the same on X11
  bool operator==(const HandOverMessage&) const = default;
};

std::string EncodeHandOver(const HandOverMessage& message);
// Complete: the message taken from the front of data, its bytes removed.
enum class Decoded { Complete, Incomplete, Bad };
Decoded DecodeHandOver(std::string& data, HandOverMessage* message);

// The socket for a settings file: runtimeDirectory (which must be a directory
// of this user's that no one else may enter) + "/quorvel-" and a name made
// from the settings directory as the file system resolves it. Empty when the
// runtime directory does not qualify or the path would be too long for a
// socket; the program then runs on its own, as with --new-instance.
std::string InstanceSocketPath(const std::string& settingsPath, const char* runtimeDirectory);

class InstanceLock {
 public:
  // Null when another program holds it, or (*unusable then set) when the
  // lock file cannot be opened at all.
  static std::unique_ptr<InstanceLock> TryTake(const std::string& socketPath, bool* unusable = nullptr);
  ~InstanceLock();
  InstanceLock(const InstanceLock&) = delete;
  InstanceLock& operator=(const InstanceLock&) = delete;

 private:
  explicit InstanceLock(int fd) : fd_(fd) {}
  int fd_;
};

struct HandOverResult {
  enum class Kind { Handed, First, NoAnswer, Alone } Result = Kind::First;
  std::unique_ptr<InstanceLock> Lock;  // with First: this start is the running program
};

// Hands message to the program running with socketPath and waits until it
// has taken the names (it keeps them while it shows a modal box). When none
// runs, takes the lock and answers First. NoAnswer: one holds the lock but
// never listened within the waiting time. Alone: the lock file cannot be
// made there; the start runs as a program of its own.
HandOverResult HandOver(const std::string& socketPath, const HandOverMessage& message);

// The running program's side. Messages are taken only when the program can
// open windows: after SetReady, with no modal box or dialog, no open menu and
// no command in progress (no nested event loop); until then they wait, and
// their senders with them.
class InstanceServer : public QObject {
  Q_OBJECT

 public:
  // False: the program cannot open windows any more (it is ending); the
  // sender then starts again.
  using Handler = std::function<bool(const HandOverMessage&)>;
  InstanceServer(std::unique_ptr<InstanceLock> lock, std::string socketPath, Handler handler);
  ~InstanceServer() override;

  // Starts listening; false (with the reason in *error) when it cannot.
  bool Listen(std::string* error);
  void SetReady();
  // Stops listening; messages not yet taken are dropped, and their senders,
  // seeing the connection end unanswered, start again.
  void Close();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void timerEvent(QTimerEvent* event) override;

 private:
  struct Connection;
  struct Pending;
  void OnNewConnection();
  void OnReadable(Connection* connection);
  void TakeWaiting();
  bool CanTake() const;

  std::unique_ptr<InstanceLock> lock_;
  std::string path_;
  Handler handler_;
  int listener_ = -1;
  std::unique_ptr<QSocketNotifier> accepting_;
  std::vector<std::unique_ptr<Connection>> connections_;  // until their message is whole
  std::deque<std::unique_ptr<Pending>> waiting_;
  bool ready_ = false;
  bool taking_ = false;
  int timer_ = 0;
};

}  // namespace platform::qt
