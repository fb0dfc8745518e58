// qorvel: the catalogs from the command line, on the model and the POSIX file
// service; no window system.

#include <cstdio>
#include <new>

#include "cli/buffered_files.h"
#include "cli/commands.h"
#include "cli/console.h"
#include "platform/posix/directory_lister_posix.h"
#include "platform/posix/file_service_posix.h"

int main(int argc, char** argv) {
  static char outBuffer[1 << 16];
  std::setvbuf(stdout, outBuffer, _IOFBF, sizeof outBuffer);

  platform::posix::PosixFileService posix;
  cli::BufferedFiles files(posix);
  platform::SetFileService(&files);
  platform::posix::PosixDirectoryLister directories;

  cli::Console console;
  console.Directories = &directories;
  console.WorkingDirectory = platform::posix::CurrentDirectory();
  int status = cli::kExitError;
  try {
    status = cli::RunQorvel(argc, argv, console);
  } catch (const std::bad_alloc&) {
    std::fflush(stdout);
    std::fputs("qorvel: out of memory\n", stderr);
    return cli::kExitError;  // nothing half-written: a save replaces its file only when complete
  }
  if (std::fflush(stdout) != 0 || std::ferror(stdout)) {
    std::fputs("qorvel: cannot write the output\n", stderr);
    return cli::kExitError;
  }
  platform::SetFileService(nullptr);
  return status;
}
