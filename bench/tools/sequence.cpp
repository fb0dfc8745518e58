// Runs commands one after the other, each as a process of its own, with no
// shell between: a yardstick that is two commands (sort, then sync of what
// it wrote) is timed as one process, like the program it is held against.
//
//   bench_sequence cmd args... [+++ cmd args...]...
//
// Stops at the first command that fails, with its exit status (127 when it
// cannot be started).

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <vector>

int main(int argc, char** argv) {
  std::vector<std::vector<char*>> commands(1);
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "+++") == 0) {
      commands.emplace_back();
      continue;
    }
    commands.back().push_back(argv[i]);
  }
  for (std::vector<char*>& command : commands) {
    if (command.empty()) {
      std::fprintf(stderr, "usage: bench_sequence cmd args... [+++ cmd args...]...\n");
      return 2;
    }
    command.push_back(nullptr);
    const pid_t pid = fork();
    if (pid < 0) return 126;
    if (pid == 0) {
      execvp(command[0], command.data());
      _exit(127);
    }
    int status = 0;
    if (waitpid(pid, &status, 0) != pid) return 126;
    if (!WIFEXITED(status)) return 128 + (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
    if (WEXITSTATUS(status) != 0) return WEXITSTATUS(status);
  }
  return 0;
}
