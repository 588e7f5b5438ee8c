/* Start-up times of programs run in turn, one after the other, round after round, so that
 * each round's runs share what the machine was doing at that moment: one line a round, the
 * wall nanoseconds from the start of each program to its exit, in the order given. A
 * program run with no arguments and the caller's environment; exit code 0 or 124 (a run's
 * limit) counts as a run, any other ends the measurement.
 *
 *   paired_runs ROUNDS PROGRAM...
 */
#include <fcntl.h>
#include <spawn.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

extern char** environ;

static long long now_ns(void) {
  struct timespec t;
  clock_gettime(CLOCK_MONOTONIC, &t);
  return t.tv_sec * 1000000000LL + t.tv_nsec;
}

int main(int argc, char** argv) {
  char* end = NULL;
  const long rounds = argc > 2 ? strtol(argv[1], &end, 10) : 0;
  if (argc < 3 || *end != '\0' || rounds <= 0) {
    fprintf(stderr, "usage: paired_runs ROUNDS PROGRAM...\n");
    return 2;
  }
  posix_spawn_file_actions_t quiet;
  posix_spawn_file_actions_init(&quiet);
  posix_spawn_file_actions_addopen(&quiet, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&quiet, 2, "/dev/null", O_WRONLY, 0);
  for (long round = 0; round < rounds; ++round) {
    for (int i = 2; i < argc; ++i) {
      char* child_argv[] = {argv[i], NULL};
      pid_t pid;
      const long long start = now_ns();
      if (posix_spawn(&pid, argv[i], &quiet, NULL, child_argv, environ) != 0) {
        fprintf(stderr, "paired_runs: cannot start %s\n", argv[i]);
        return 1;
      }
      int status = 0;
      if (waitpid(pid, &status, 0) != pid) return 1;
      const long long took = now_ns() - start;
      if (!WIFEXITED(status) || (WEXITSTATUS(status) != 0 && WEXITSTATUS(status) != 124)) {
        fprintf(stderr, "paired_runs: %s ended with status %d\n", argv[i], status);
        return 1;
      }
      printf("%lld%c", took, i + 1 < argc ? ' ' : '\n');
    }
  }
  return 0;
}
