#pragma once
// Runs the real qorvel binary: fork and exec, its stdout and stderr caught in
// files, in a working directory of the test's choice.

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace cli_testing {

struct Outcome {
  int status = -1;  // exit status, or -1 when it did not exit normally
  std::string out;
  std::string err;
};

inline std::string Slurp(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// In a child: becomes the binary with args; never returns.
[[noreturn]] inline void ExecQorvel(const std::vector<std::string>& args) {
  std::vector<char*> argv;
  static std::string binary = QORVEL_BINARY;
  argv.push_back(binary.data());
  std::vector<std::string> copies(args);
  for (std::string& a : copies) argv.push_back(a.data());
  argv.push_back(nullptr);
  execv(binary.c_str(), argv.data());
  _exit(127);
}

inline Outcome RunQorvel(const std::vector<std::string>& args, const std::string& cwd = ".") {
  char outName[] = "/tmp/qorvel-out-XXXXXX";
  char errName[] = "/tmp/qorvel-err-XXXXXX";
  const int out = mkstemp(outName);
  const int err = mkstemp(errName);
  Outcome run;
  if (out < 0 || err < 0) return run;
  const pid_t pid = fork();
  if (pid == 0) {
    if (chdir(cwd.c_str()) != 0) _exit(127);
    dup2(out, 1);
    dup2(err, 2);
    const int null = open("/dev/null", O_RDONLY);
    dup2(null, 0);
    ExecQorvel(args);
  }
  int wstatus = 0;
  waitpid(pid, &wstatus, 0);
  run.status = WIFEXITED(wstatus) ? WEXITSTATUS(wstatus) : -1;
  close(out);
  close(err);
  run.out = Slurp(outName);
  run.err = Slurp(errName);
  unlink(outName);
  unlink(errName);
  return run;
}

}  // namespace cli_testing
