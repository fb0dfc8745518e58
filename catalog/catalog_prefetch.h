#pragma once
// Catalogs read ahead at start-up, on threads of their own, while the windows
// that show them are made and drawn: the reading then costs the start no
// time where other processors are free. A window takes its read from here
// when the file has not changed since; otherwise, or when the read ahead has
// not begun yet, it reads the file itself as before. What a read has to say
// stays in it until the window takes it, so the messages come in the same
// order and from the same window as without reading ahead.

#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "catalog/catalog_window.h"

namespace catalog {

class CatalogPrefetch {
 public:
  // Starts reading paths, begun in this order: the first `now` of them at
  // once, side by side when they are at most kReaders (a thread for each),
  // the others once Release is called (those are wanted only after the
  // first frame: reading them sooner would compete with the making of that
  // frame for the memory and the processor's caches).
  explicit CatalogPrefetch(std::vector<std::string> paths, std::size_t now = static_cast<std::size_t>(-1));
  // Stops the reading (the reads under way end at their next step) and waits for them.
  ~CatalogPrefetch();
  CatalogPrefetch(const CatalogPrefetch&) = delete;
  CatalogPrefetch& operator=(const CatalogPrefetch&) = delete;

  // The read of path done ahead, when it is whole and the file is as it was
  // read; null when the caller is to read path itself. A read under way is
  // waited for, up to patience: a read that takes longer is stopped, and the
  // caller reads the file with the progress window and its Cancel.
  using Read = std::unique_ptr<CatalogWindow::CatalogRead>;
  Read Take(const std::string& path);
  // Lets the reading go on past the first `now` paths.
  void Release();
  // Waits until every read ahead that may begin has ended.
  void Finish();

  // How long Take waits for a read under way.
  static constexpr int kPatienceMs = 250;
  // The most catalogs for the first frame that are read side by side.
  static constexpr std::size_t kReaders = 4;

 private:
  enum class Stage { Waiting, Reading, Done, Taken };
  struct Job {
    std::string Path;
    Stage At = Stage::Waiting;
    Read Result;
    std::atomic<bool> Stop{false};  // its read is to end as soon as it can
  };
  // Reads the jobs in turn until none before `end` waits.
  void Work(std::size_t end);

  std::mutex mutex_;
  std::condition_variable done_;
  std::vector<std::unique_ptr<Job>> jobs_;
  std::size_t released_ = 0;  // the jobs before this one may be read
  std::size_t next_ = 0;      // none before this one is still waiting
  bool stop_ = false;
  std::vector<std::thread> readers_;
};

}  // namespace catalog
