// Runs one program and prints its peak resident memory in KiB and its exit
// status as "<kib> <status>" on standard output (the program's own output goes
// to /dev/null).
//   peak_memory PROGRAM [ARGS...]
//
// A program started straight from a big process (posix_spawn, fork) inherits
// that process's high-water mark of resident memory when it execs, so its
// ru_maxrss reads at least the parent's peak. This launcher is linked statically
// and stays tiny, so the figure it reads is the program's own.
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: peak_memory PROGRAM [ARGS...]\n");
    return 2;
  }
  pid_t pid = fork();
  if (pid < 0) return 1;
  if (pid == 0) {
    int null = open("/dev/null", O_WRONLY);
    if (null >= 0) {
      dup2(null, 1);
      dup2(null, 2);
      close(null);
    }
    execv(argv[1], argv + 1);
    _exit(127);
  }
  int status = 0;
  rusage ru{};
  if (wait4(pid, &status, 0, &ru) != pid) return 1;
  int code = WIFEXITED(status) ? WEXITSTATUS(status) : -WTERMSIG(status);
  std::printf("%ld %d\n", ru.ru_maxrss, code);
  return 0;
}
