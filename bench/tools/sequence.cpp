// Runs commands one after the other, each as a process of its own, with no
// shell between: a yardstick of two commands (sort, then sync of what it
// wrote) or a pipeline is timed as one process, like the program it is held
// against.
//
//   bench_sequence cmd args... [+| cmd args...]... [+++ cmd args... ...]...
//
// "+++" runs what follows once what stands before it has ended; "+|" joins
// two commands by a pipe, as a shell's "|". Stops at the first pipeline that
// fails (the exit status of its last command, as a shell has it; 127 when a
// command cannot be started).

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <vector>

namespace {

using Command = std::vector<char*>;
using Pipeline = std::vector<Command>;

int Run(Pipeline& pipeline) {
  std::vector<pid_t> children;
  int input = -1;
  for (std::size_t i = 0; i < pipeline.size(); ++i) {
    int fds[2] = {-1, -1};
    const bool last = i + 1 == pipeline.size();
    if (!last && pipe(fds) != 0) return 126;
    const pid_t pid = fork();
    if (pid < 0) return 126;
    if (pid == 0) {
      if (input >= 0) {
        dup2(input, 0);
        close(input);
      }
      if (!last) {
        dup2(fds[1], 1);
        close(fds[0]);
        close(fds[1]);
      }
      pipeline[i].push_back(nullptr);
      execvp(pipeline[i][0], pipeline[i].data());
      _exit(127);
    }
    children.push_back(pid);
    if (input >= 0) close(input);
    if (!last) {
      close(fds[1]);
      input = fds[0];
    }
  }
  int result = 0;
  for (const pid_t pid : children) {
    int status = 0;
    if (waitpid(pid, &status, 0) != pid) return 126;
    result = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
  }
  return result;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<Pipeline> pipelines(1, Pipeline(1));
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "+++") == 0) {
      pipelines.emplace_back(1);
    } else if (std::strcmp(argv[i], "+|") == 0) {
      pipelines.back().emplace_back();
    } else {
      pipelines.back().back().push_back(argv[i]);
    }
  }
  for (const Pipeline& pipeline : pipelines)
    for (const Command& command : pipeline)
      if (command.empty()) {
        std::fprintf(stderr, "usage: bench_sequence cmd args... [+| cmd args...]... [+++ cmd args...]...\n");
        return 2;
      }
  for (Pipeline& pipeline : pipelines)
    if (const int status = Run(pipeline); status != 0) return status;
  return 0;
}
