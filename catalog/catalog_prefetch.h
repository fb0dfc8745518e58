#pragma once
// Catalogs read ahead at start-up, on a thread of their own, while the windows
// that show them are made and drawn: the reading then costs the start no
// time where a second processor is free. A window takes its read from here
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
  // Starts reading paths, in this order, on a thread of its own: the first
  // `now` of them at once, the others once Release is called (those are
  // wanted only after the first frame: reading them sooner would compete with
  // the making of that frame for the memory and the processor's caches).
  explicit CatalogPrefetch(std::vector<std::string> paths, std::size_t now = static_cast<std::size_t>(-1));
  // Stops the reading (a read under way ends at its next step) and waits for it.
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

 private:
  enum class Stage { Waiting, Reading, Done, Taken };
  struct Job {
    std::string Path;
    Stage At = Stage::Waiting;
    Read Result;
  };
  void Work();

  std::mutex mutex_;
  std::condition_variable done_;
  std::vector<Job> jobs_;
  std::size_t released_ = 0;  // the jobs before this one may be read
  bool stop_ = false;
  // The read under way is to end as soon as it can.
  std::atomic<bool> stopRead_{false};
  std::thread worker_;
};

}  // namespace catalog
