// The least a catalog command can do with the same files, so that a figure
// shows how far it is from what the machine allows:
//
//   bench_floor read [-j N] FILE...   each file read whole into a buffer that
//                                     starts on a page, then one memchr pass
//                                     over it; N threads take the files in turn
//   bench_floor write IN OUT          IN read whole, its bytes written to OUT
//                                     (created or emptied), OUT synced
//
// Exit status 0 when every file was read (and written), 1 otherwise.

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

namespace {

constexpr std::size_t kPage = 4096;

// A buffer for whole files, grown as needed, starting on a page.
struct Buffer {
  char* data = nullptr;
  std::size_t capacity = 0;
  ~Buffer() { std::free(data); }
  bool Grow(std::size_t size) {
    if (size <= capacity) return true;
    const std::size_t rounded = (size + kPage - 1) / kPage * kPage;
    char* grown = static_cast<char*>(std::aligned_alloc(kPage, rounded));
    if (grown == nullptr) return false;
    std::free(data);
    data = grown;
    capacity = rounded;
    return true;
  }
};

// The whole file in buffer; its size, or -1.
long long ReadWhole(const char* path, Buffer& buffer) {
  const int fd = open(path, O_RDONLY | O_CLOEXEC);
  if (fd < 0) return -1;
  std::size_t size = 0;
  for (;;) {
    if (buffer.capacity - size < kPage && !buffer.Grow(buffer.capacity * 2 + (std::size_t{1} << 20))) break;
    const ssize_t got = read(fd, buffer.data + size, buffer.capacity - size);
    if (got < 0) break;
    if (got == 0) {
      close(fd);
      return static_cast<long long>(size);
    }
    size += static_cast<std::size_t>(got);
  }
  close(fd);
  return -1;
}

int Read(int threads, char** files, int count) {
  std::atomic<int> next{0};
  std::atomic<bool> failed{false};
  std::atomic<std::size_t> hits{0};
  auto work = [&] {
    Buffer buffer;
    for (int i; (i = next.fetch_add(1)) < count;) {
      const long long size = ReadWhole(files[i], buffer);
      if (size < 0) {
        failed = true;
        continue;
      }
      // A byte no catalog line holds: the pass goes over every byte.
      if (std::memchr(buffer.data, '\x1A', static_cast<std::size_t>(size)) != nullptr) ++hits;
    }
  };
  std::vector<std::thread> pool;
  for (int t = 1; t < threads; ++t) pool.emplace_back(work);
  work();
  for (std::thread& t : pool) t.join();
  return failed ? 1 : 0;
}

int Write(const char* in, const char* out) {
  Buffer buffer;
  const long long size = ReadWhole(in, buffer);
  if (size < 0) return 1;
  const int fd = open(out, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) return 1;
  for (long long at = 0; at < size;) {
    const ssize_t wrote = write(fd, buffer.data + at, static_cast<std::size_t>(size - at));
    if (wrote <= 0) return 1;
    at += wrote;
  }
  return fsync(fd) == 0 && close(fd) == 0 ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc >= 3 && std::strcmp(argv[1], "read") == 0) {
    int threads = 1;
    int first = 2;
    if (argc >= 5 && std::strcmp(argv[2], "-j") == 0) {
      threads = std::atoi(argv[3]);
      first = 4;
    }
    if (threads >= 1) return Read(threads, argv + first, argc - first);
  }
  if (argc == 4 && std::strcmp(argv[1], "write") == 0) return Write(argv[2], argv[3]);
  std::fprintf(stderr, "usage: bench_floor read [-j N] FILE... | bench_floor write IN OUT\n");
  return 2;
}
