// Times whole processes side by side: runs each command in turn, round after
// round (so a change in the machine's load hits all of them alike), and prints
// for each the median wall time and the median peak resident set.
//
//   bench_timer RUNS WARMUP -- [VAR=value ...] cmd args... [--- [VAR=value ...] cmd args...]...
//
// Output, one line per command: "median_ms <ms> maxrss_kb <kb> failures <n>".
// A command's standard output goes to /dev/null unless its first word is
// "@keep", in which case the last run's output is printed after its line.

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

struct Command {
  std::vector<std::string> env;
  std::vector<std::string> argv;
  bool keep = false;
  std::vector<double> ms;
  std::vector<long> rss;
  int failures = 0;
  std::string output;
};

double Now() {
  timespec t{};
  clock_gettime(CLOCK_MONOTONIC, &t);
  return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

void Run(Command& c, bool record) {
  int pipeFds[2] = {-1, -1};
  if (c.keep && pipe(pipeFds) != 0) std::abort();
  const double start = Now();
  const pid_t pid = fork();
  if (pid == 0) {
    for (const std::string& e : c.env) putenv(const_cast<char*>(e.c_str()));
    const int null = open("/dev/null", O_WRONLY);
    dup2(c.keep ? pipeFds[1] : null, 1);
    dup2(null, 2);  // the toolkit's notes about the platform
    if (c.keep) close(pipeFds[0]);
    std::vector<char*> args;
    for (std::string& a : c.argv) args.push_back(a.data());
    args.push_back(nullptr);
    execvp(args[0], args.data());
    _exit(127);
  }
  std::string output;
  if (c.keep) {
    close(pipeFds[1]);
    char buffer[4096];
    ssize_t got;
    while ((got = read(pipeFds[0], buffer, sizeof buffer)) > 0) output.append(buffer, static_cast<std::size_t>(got));
    close(pipeFds[0]);
  }
  int status = 0;
  rusage usage{};
  wait4(pid, &status, 0, &usage);
  const double elapsed = Now() - start;
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) ++c.failures;
  if (!record) return;
  c.ms.push_back(elapsed);
  c.rss.push_back(usage.ru_maxrss);
  c.output = output;
}

template <typename T>
T Median(std::vector<T> v) {
  if (v.empty()) return T{};
  std::sort(v.begin(), v.end());
  const std::size_t n = v.size();
  return n % 2 == 1 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 5 || std::strcmp(argv[3], "--") != 0) {
    std::fprintf(stderr, "usage: bench_timer RUNS WARMUP -- cmd... [--- cmd...]...\n");
    return 2;
  }
  const int runs = std::atoi(argv[1]);
  const int warmup = std::atoi(argv[2]);
  std::vector<Command> commands(1);
  for (int i = 4; i < argc; ++i) {
    const std::string word = argv[i];
    if (word == "---") {
      commands.emplace_back();
      continue;
    }
    Command& c = commands.back();
    if (c.argv.empty() && word == "@keep") {
      c.keep = true;
    } else if (c.argv.empty() && word.find('=') != std::string::npos && word.front() != '/') {
      c.env.push_back(word);
    } else {
      c.argv.push_back(word);
    }
  }
  for (int r = 0; r < warmup; ++r)
    for (Command& c : commands) Run(c, false);
  for (int r = 0; r < runs; ++r)
    for (Command& c : commands) Run(c, true);
  for (const Command& c : commands) {
    std::printf("median_ms %.3f maxrss_kb %ld failures %d\n", Median(c.ms), Median(c.rss), c.failures);
    if (c.keep) std::fputs(c.output.c_str(), stdout);
  }
  return 0;
}
