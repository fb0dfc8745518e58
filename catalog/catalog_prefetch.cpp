#include "catalog/catalog_prefetch.h"

#include <algorithm>
#include <chrono>
#include <utility>

#include "platform/busy_indicator.h"
#include "platform/file_service.h"

namespace catalog {
namespace {

// What the reading thread shows of a read: nothing. Its Cancel is the stop
// the program asks for.
class StopSignal final : public platform::BusyIndicator {
 public:
  explicit StopSignal(const std::atomic<bool>& stop) : stop_(stop) {}
  void Begin(Kind, const std::string&) override {}
  void Expect(long long) override {}
  void Progress(long long) override {}
  bool Cancelled() const override { return stop_.load(std::memory_order_relaxed); }
  void End() override {}

 private:
  const std::atomic<bool>& stop_;
};

}  // namespace

CatalogPrefetch::CatalogPrefetch(std::vector<std::string> paths, std::size_t now) {
  jobs_.reserve(paths.size());
  for (std::string& path : paths) jobs_.push_back(Job{std::move(path), Stage::Waiting, nullptr});
  released_ = std::min(now, jobs_.size());
  worker_ = std::thread([this] { Work(); });
}

void CatalogPrefetch::Release() {
  const std::lock_guard<std::mutex> lock(mutex_);
  released_ = jobs_.size();
  done_.notify_all();
}

CatalogPrefetch::~CatalogPrefetch() {
  {
    const std::lock_guard<std::mutex> lock(mutex_);
    stop_ = true;
    done_.notify_all();
  }
  stopRead_.store(true);
  worker_.join();
}

void CatalogPrefetch::Work() {
  StopSignal signal(stopRead_);
  platform::SetBusyIndicator(&signal);  // this thread's own
  for (std::size_t i = 0;; ++i) {
    std::unique_lock<std::mutex> lock(mutex_);
    // The next job not taken by a window; one held back is waited for.
    for (;;) {
      while (i < jobs_.size() && jobs_[i].At != Stage::Waiting) ++i;
      if (stop_ || i >= jobs_.size() || i < released_) break;
      done_.wait(lock);
    }
    if (stop_ || i >= jobs_.size()) {
      done_.notify_all();
      break;
    }
    jobs_[i].At = Stage::Reading;
    // A stop asked for the read before this one is not this one's.
    stopRead_.store(stop_);
    const std::string path = jobs_[i].Path;
    lock.unlock();
    Read read = CatalogWindow::ReadCatalog(path);
    lock.lock();
    jobs_[i].Result = std::move(read);
    jobs_[i].At = Stage::Done;
    done_.notify_all();
  }
  platform::SetBusyIndicator(nullptr);
}

void CatalogPrefetch::Finish() {
  std::unique_lock<std::mutex> lock(mutex_);
  done_.wait(lock, [this] {
    return stop_ || std::none_of(jobs_.begin(), jobs_.begin() + static_cast<std::ptrdiff_t>(released_),
                                 [](const Job& j) { return j.At == Stage::Waiting || j.At == Stage::Reading; });
  });
}

CatalogPrefetch::Read CatalogPrefetch::Take(const std::string& path) {
  std::unique_lock<std::mutex> lock(mutex_);
  Job* job = nullptr;
  for (Job& j : jobs_)
    if (j.Path == path && j.At != Stage::Taken) {
      job = &j;
      break;
    }
  if (job == nullptr) return nullptr;
  if (job->At == Stage::Waiting) {
    // Not begun: the caller reads it now rather than wait for its turn.
    job->At = Stage::Taken;
    done_.notify_all();
    return nullptr;
  }
  if (!done_.wait_for(lock, std::chrono::milliseconds(kPatienceMs), [job] { return job->At == Stage::Done; })) {
    // A long read (a large file, a slow disk) is the caller's, with its progress.
    stopRead_.store(true);
    done_.wait(lock, [job] { return job->At == Stage::Done; });
  }
  job->At = Stage::Taken;
  Read read = std::move(job->Result);
  lock.unlock();
  if (read == nullptr || read->Cancelled()) return nullptr;
  // Changed since it was read ahead (by another program, while a message of
  // the start waited): read again, as the window would have.
  const std::optional<platform::FileStamp> now = platform::Files().StampOf(path);
  if (!now || !read->Stamp || *now != *read->Stamp) return nullptr;
  return read;
}

}  // namespace catalog
