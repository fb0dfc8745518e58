#include "catalog/catalog_prefetch.h"

#include <algorithm>
#include <chrono>
#include <system_error>
#include <utility>

#include "platform/busy_indicator.h"
#include "platform/file_service.h"

namespace catalog {
namespace {

// What a reading thread shows of a read: nothing. Its Cancel is the stop the
// program asks for, for the job under way.
class StopSignal final : public platform::BusyIndicator {
 public:
  void Watch(const std::atomic<bool>* stop) { stop_ = stop; }
  void Begin(Kind, const std::string&) override {}
  void Expect(long long) override {}
  void Progress(long long) override {}
  bool Cancelled() const override { return stop_ != nullptr && stop_->load(std::memory_order_relaxed); }
  void End() override {}

 private:
  const std::atomic<bool>* stop_ = nullptr;
};

}  // namespace

CatalogPrefetch::CatalogPrefetch(std::vector<std::string> paths, std::size_t now) {
  jobs_.reserve(paths.size());
  for (std::string& path : paths) {
    jobs_.push_back(std::make_unique<Job>());
    jobs_.back()->Path = std::move(path);
  }
  released_ = std::min(now, jobs_.size());
  readers_.emplace_back([this] { Work(jobs_.size()); });
  // A few catalogs for the first frame: one reader for each, each ending
  // after the first frame's catalogs are begun. Every reading thread keeps the
  // memory its reads used (the allocator's pool of that thread, up to a few
  // megabytes, which nothing else takes again), so more of them are not made
  // for many catalogs: the first reader reads those in turn, as it reads all
  // those held back.
  const std::size_t processors = std::max(1u, std::thread::hardware_concurrency());
  const std::size_t side = released_ <= kReaders ? std::min(released_, std::max<std::size_t>(processors - 1, 1)) : 1;
  try {
    while (readers_.size() < side) readers_.emplace_back([this, first = released_] { Work(first); });
  } catch (const std::system_error&) {
    // The first reader reads the rest.
  }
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
    for (const auto& job : jobs_) job->Stop.store(true);
    done_.notify_all();
  }
  for (std::thread& reader : readers_) reader.join();
}

void CatalogPrefetch::Work(std::size_t end) {
  StopSignal signal;
  platform::SetBusyIndicator(&signal);  // this thread's own
  std::unique_lock<std::mutex> lock(mutex_);
  for (;;) {
    // The next job not taken by a window; one held back is waited for.
    while (next_ < jobs_.size() && jobs_[next_]->At != Stage::Waiting) ++next_;
    if (stop_ || next_ >= end) break;
    if (next_ >= released_) {
      done_.wait(lock);
      continue;
    }
    Job& job = *jobs_[next_++];
    job.At = Stage::Reading;
    signal.Watch(&job.Stop);
    const std::string path = job.Path;
    lock.unlock();
    Read read = CatalogWindow::ReadCatalog(path);
    lock.lock();
    signal.Watch(nullptr);
    job.Result = std::move(read);
    job.At = Stage::Done;
    done_.notify_all();
  }
  done_.notify_all();
  lock.unlock();
  platform::SetBusyIndicator(nullptr);
}

void CatalogPrefetch::Finish() {
  std::unique_lock<std::mutex> lock(mutex_);
  done_.wait(lock, [this] {
    return stop_ || std::none_of(jobs_.begin(), jobs_.begin() + static_cast<std::ptrdiff_t>(released_),
                                 [](const auto& j) { return j->At == Stage::Waiting || j->At == Stage::Reading; });
  });
}

CatalogPrefetch::Read CatalogPrefetch::Take(const std::string& path) {
  std::unique_lock<std::mutex> lock(mutex_);
  Job* job = nullptr;
  for (const auto& j : jobs_)
    if (j->Path == path && j->At != Stage::Taken) {
      job = j.get();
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
    job->Stop.store(true);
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
