#include "platform/qt/instance_link.h"

#include <QApplication>
#include <QEvent>
#include <QSocketNotifier>
#include <QThread>

#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <thread>

namespace platform::qt {
namespace {

constexpr std::string_view kMagic{"QORVELW1\0", 9};
// Far above any real start; a sender past it is not one of ours.
constexpr std::size_t kMaxMessage = 64u << 20;
constexpr std::size_t kMaxNames = 1u << 20;
constexpr char kTaken = 'K';

std::string NextField(std::string_view& rest, bool* found) {
  const std::size_t nul = rest.find('\0');
  *found = nul != std::string_view::npos;
  if (!*found) return {};
  std::string field(rest.substr(0, nul));
  rest.remove_prefix(nul + 1);
  return field;
}

bool SendAll(int fd, const std::string& data) {
  std::size_t sent = 0;
  while (sent < data.size()) {
    const ssize_t n = ::send(fd, data.data() + sent, data.size() - sent, MSG_NOSIGNAL);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    sent += static_cast<std::size_t>(n);
  }
  return true;
}

// Connects to the running program; -1 when none listens there.
int Connect(const std::string& path) {
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  if (path.size() >= sizeof(address.sun_path)) return -1;
  std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
  const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return -1;
  int rc;
  do rc = ::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof(address));
  while (rc != 0 && errno == EINTR);
  if (rc != 0) {
    ::close(fd);
    return -1;
  }
  return fd;
}

// True when the program answered that it took the names; false when the
// connection ended first (the program ended, or it is not ours).
bool SendAndWait(int fd, const std::string& data) {
  if (!SendAll(fd, data)) return false;
  char answer = 0;
  for (;;) {
    const ssize_t n = ::read(fd, &answer, 1);
    if (n < 0 && errno == EINTR) continue;
    return n == 1 && answer == kTaken;
  }
}

std::string Hex64(unsigned long long value) {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string out(16, '0');
  for (int i = 15; i >= 0; --i, value >>= 4) out[static_cast<std::size_t>(i)] = kDigits[value & 0xF];
  return out;
}

}  // namespace

std::string EncodeHandOver(const HandOverMessage& message) {
  std::string out(kMagic);
  for (const std::string* field : {&message.ActivationToken, &message.StartupId}) {
    out += *field;
    out.push_back('\0');
  }
  out += std::to_string(message.Names.size());
  out.push_back('\0');
  for (const std::string& name : message.Names) {
    out += name;
    out.push_back('\0');
  }
  return out;
}

Decoded DecodeHandOver(std::string& data, HandOverMessage* message) {
  if (data.size() < kMagic.size()) return data == kMagic.substr(0, data.size()) ? Decoded::Incomplete : Decoded::Bad;
  if (std::string_view(data).substr(0, kMagic.size()) != kMagic) return Decoded::Bad;
  std::string_view rest = std::string_view(data).substr(kMagic.size());
  HandOverMessage got;
  bool found = false;
  got.ActivationToken = NextField(rest, &found);
  if (found) got.StartupId = NextField(rest, &found);
  std::string count;
  if (found) count = NextField(rest, &found);
  if (!found) return data.size() > kMaxMessage ? Decoded::Bad : Decoded::Incomplete;
  if (count.empty() || count.size() > 7 || count.find_first_not_of("0123456789") != std::string::npos)
    return Decoded::Bad;
  const std::size_t names = std::strtoul(count.c_str(), nullptr, 10);
  if (names > kMaxNames) return Decoded::Bad;
  for (std::size_t i = 0; i < names; ++i) {
    std::string name = NextField(rest, &found);
    if (!found) return data.size() > kMaxMessage ? Decoded::Bad : Decoded::Incomplete;
    got.Names.push_back(std::move(name));
  }
  data.erase(0, data.size() - rest.size());
  *message = std::move(got);
  return Decoded::Complete;
}

std::string InstanceSocketPath(const std::string& settingsPath, const char* runtimeDirectory) {
  if (runtimeDirectory == nullptr || runtimeDirectory[0] != '/') return {};
  struct stat st {};
  if (::stat(runtimeDirectory, &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::geteuid() || (st.st_mode & 077) != 0)
    return {};
  // The settings directory as the file system resolves it: two spellings of
  // one directory are one settings file.
  const std::size_t slash = settingsPath.rfind('/');
  const std::string directory = slash == std::string::npos ? std::string(".") : settingsPath.substr(0, slash + 1);
  const std::string file = slash == std::string::npos ? settingsPath : settingsPath.substr(slash + 1);
  // Its deepest part that exists is resolved, so that a start before the
  // directory is made and one after it agree.
  std::string existing = directory;
  std::string below;  // the part that does not exist yet, from "/"
  std::string key = directory;
  for (;;) {
    if (char* resolved = ::realpath(existing.c_str(), nullptr); resolved != nullptr) {
      key = std::string(resolved);
      std::free(resolved);
      if (key.back() != '/') key.push_back('/');
      key += below.empty() ? std::string() : below.substr(1) + "/";
      break;
    }
    while (existing.size() > 1 && existing.back() == '/') existing.pop_back();
    const std::size_t up = existing.rfind('/');
    if (up == std::string::npos || existing.size() <= 1) break;
    below = existing.substr(up) + below;
    existing.resize(up == 0 ? 1 : up);
  }
  key += file;
  unsigned long long hash = 1469598103934665603ull;  // FNV-1a
  for (unsigned char c : key) hash = (hash ^ c) * 1099511628211ull;
  std::string path = std::string(runtimeDirectory);
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  path += "/quorvel-" + Hex64(hash);
  // The lock's name is longer; the socket's must fit an address.
  if (path.size() + 1 > sizeof(sockaddr_un{}.sun_path)) return {};
  return path;
}

std::unique_ptr<InstanceLock> InstanceLock::TryTake(const std::string& socketPath, bool* unusable) {
  const std::string path = socketPath + ".lock";
  const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (unusable != nullptr) *unusable = fd < 0;
  if (fd < 0) return nullptr;
  int rc;
  do rc = ::flock(fd, LOCK_EX | LOCK_NB);
  while (rc != 0 && errno == EINTR);
  if (rc != 0) {
    ::close(fd);
    return nullptr;
  }
  return std::unique_ptr<InstanceLock>(new InstanceLock(fd));
}

InstanceLock::~InstanceLock() { ::close(fd_); }

HandOverResult HandOver(const std::string& socketPath, const HandOverMessage& message) {
  using Clock = std::chrono::steady_clock;
  // The running program listens a moment after it took the lock (once its
  // application object exists); a start in between waits for it.
  constexpr auto kWaitForListening = std::chrono::seconds(30);
  const std::string data = EncodeHandOver(message);
  Clock::time_point since = Clock::now();
  HandOverResult result;
  for (;;) {
    bool unusable = false;
    if (auto lock = InstanceLock::TryTake(socketPath, &unusable); lock != nullptr) {
      result.Result = HandOverResult::Kind::First;
      result.Lock = std::move(lock);
      return result;
    }
    if (unusable) {
      result.Result = HandOverResult::Kind::Alone;
      return result;
    }
    if (const int fd = Connect(socketPath); fd >= 0) {
      const bool taken = SendAndWait(fd, data);
      ::close(fd);
      if (taken) {
        result.Result = HandOverResult::Kind::Handed;
        return result;
      }
      // It ended before it took them: start again, perhaps as the running one.
      since = Clock::now();
    } else if (Clock::now() - since > kWaitForListening) {
      result.Result = HandOverResult::Kind::NoAnswer;
      return result;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
}

// ---- The running program's side ---------------------------------------------------

// A sender's connection: what came so far, and a notifier while more may come.
struct InstanceServer::Connection {
  explicit Connection(int descriptor) : fd(descriptor) {}
  ~Connection() {
    readable.reset();
    ::close(fd);
  }
  Connection(const Connection&) = delete;
  Connection& operator=(const Connection&) = delete;

  // The sender still waits for its answer (it has not closed its end).
  bool SenderWaits() const {
    pollfd p{fd, POLLIN | POLLRDHUP, 0};
    int rc;
    do rc = ::poll(&p, 1, 0);
    while (rc < 0 && errno == EINTR);
    return rc == 0 || (rc == 1 && (p.revents & (POLLRDHUP | POLLHUP | POLLERR)) == 0);
  }

  int fd;
  std::unique_ptr<QSocketNotifier> readable;
  std::string received;
};

struct InstanceServer::Pending {
  std::unique_ptr<Connection> connection;
  HandOverMessage message;
};

InstanceServer::InstanceServer(std::unique_ptr<InstanceLock> lock, std::string socketPath, Handler handler)
    : lock_(std::move(lock)), path_(std::move(socketPath)), handler_(std::move(handler)) {
  qApp->installEventFilter(this);
}

InstanceServer::~InstanceServer() {
  if (qApp != nullptr) qApp->removeEventFilter(this);
  Close();
}

bool InstanceServer::Listen(std::string* error) {
  auto fail = [&](const char* what) {
    if (error != nullptr) *error = std::string(what) + ": " + std::strerror(errno);
    if (listener_ >= 0) ::close(listener_);
    listener_ = -1;
    return false;
  };
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  if (path_.size() >= sizeof(address.sun_path)) {
    errno = ENAMETOOLONG;
    return fail("socket path");
  }
  std::memcpy(address.sun_path, path_.c_str(), path_.size() + 1);
  listener_ = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
  if (listener_ < 0) return fail("socket");
  // Holding the lock, any socket there was left by a program that ended
  // without taking it away.
  ::unlink(path_.c_str());
  if (::bind(listener_, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) != 0) return fail("bind");
  // The runtime directory is the user's alone already; the socket is too.
  if (::chmod(path_.c_str(), 0600) != 0 || ::listen(listener_, 16) != 0) {
    const int saved = errno;
    ::unlink(path_.c_str());
    errno = saved;
    return fail("listen");
  }
  accepting_ = std::make_unique<QSocketNotifier>(listener_, QSocketNotifier::Read);
  connect(accepting_.get(), &QSocketNotifier::activated, this, &InstanceServer::OnNewConnection);
  return true;
}

void InstanceServer::SetReady() {
  ready_ = true;
  TakeWaiting();
}

void InstanceServer::Close() {
  if (listener_ >= 0) {
    accepting_.reset();
    ::close(listener_);
    listener_ = -1;
    ::unlink(path_.c_str());
  }
  // Their senders, seeing the connection end unanswered, start again.
  connections_.clear();
  waiting_.clear();
  if (timer_ != 0) killTimer(timer_);
  timer_ = 0;
}

void InstanceServer::OnNewConnection() {
  for (;;) {
    const int fd = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
    if (fd < 0) {
      if (errno == EINTR || errno == ECONNABORTED) continue;
      return;  // none left (EAGAIN), or out of descriptors: the sender tries again
    }
    auto connection = std::make_unique<Connection>(fd);
    Connection* c = connection.get();
    c->readable = std::make_unique<QSocketNotifier>(fd, QSocketNotifier::Read);
    connect(c->readable.get(), &QSocketNotifier::activated, this, [this, c] { OnReadable(c); });
    connections_.push_back(std::move(connection));
  }
}

void InstanceServer::OnReadable(Connection* c) {
  const auto it = std::find_if(connections_.begin(), connections_.end(),
                               [c](const std::unique_ptr<Connection>& owned) { return owned.get() == c; });
  if (it == connections_.end()) return;
  char buffer[64 * 1024];
  bool ended = false;
  for (;;) {
    const ssize_t n = ::recv(c->fd, buffer, sizeof buffer, 0);
    if (n > 0) {
      c->received.append(buffer, static_cast<std::size_t>(n));
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    ended = n == 0 || (errno != EAGAIN && errno != EWOULDBLOCK);
    break;
  }
  HandOverMessage message;
  const Decoded decoded = DecodeHandOver(c->received, &message);
  if (decoded == Decoded::Incomplete && !ended) return;
  std::unique_ptr<Connection> connection = std::move(*it);
  connections_.erase(it);
  if (decoded != Decoded::Complete) return;  // not one of ours, or cut short: dropped
  connection->readable.reset();
  waiting_.push_back(std::make_unique<Pending>(Pending{std::move(connection), std::move(message)}));
  TakeWaiting();
}

bool InstanceServer::CanTake() const {
  // A nested event loop is a command in progress (a box, a dialog, a busy
  // load): windows opened from inside it would come in between.
  return ready_ && listener_ >= 0 && QApplication::activeModalWidget() == nullptr &&
         QApplication::activePopupWidget() == nullptr && QThread::currentThread()->loopLevel() <= 1;
}

void InstanceServer::TakeWaiting() {
  if (taking_) return;  // a box shown while names are opened; the loop below goes on after it
  taking_ = true;
  while (!waiting_.empty() && CanTake()) {
    std::unique_ptr<Pending> pending = std::move(waiting_.front());
    waiting_.pop_front();
    // A sender that went away meanwhile gave up; its names are not opened.
    if (!pending->connection->SenderWaits()) continue;
    // Unanswered (the program is ending), the sender starts again.
    if (handler_(pending->message)) SendAll(pending->connection->fd, std::string(1, kTaken));
  }
  taking_ = false;
  // Looked at again when a modal window closes, and now and then meanwhile
  // for the rest (an open menu, a nested loop without a window).
  if (waiting_.empty() || listener_ < 0) {
    if (timer_ != 0) killTimer(timer_);
    timer_ = 0;
  } else if (timer_ == 0) {
    timer_ = startTimer(250);
  }
}

bool InstanceServer::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::WindowUnblocked && !waiting_.empty())
    QMetaObject::invokeMethod(this, &InstanceServer::TakeWaiting, Qt::QueuedConnection);
  return QObject::eventFilter(watched, event);
}

void InstanceServer::timerEvent(QTimerEvent*) { TakeWaiting(); }

}  // namespace platform::qt
