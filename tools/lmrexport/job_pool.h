// Runs jobs each in a process of its own, a few at a time: a job that
// crashes, hangs or runs out of memory costs only itself, and the batch
// goes on. A job's work runs in a forked child and sends back text.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <sys/types.h>

namespace lmr::lmrexport {

struct JobOutcome {
  pid_t pid = 0;
  bool exited = false;  // it ended by itself (else a signal ended it)
  int exitCode = 0;
  int signal = 0;
  bool overTime = false;  // ended by the pool after the hard limit
  std::string text;       // what the work returned
  double seconds = 0;
};

class JobPool {
 public:
  // `jobs` children at once; a child still running `hardLimitSeconds`
  // after it started is killed (0: never).
  JobPool(int32_t jobs, int32_t hardLimitSeconds) : jobs_(jobs > 0 ? jobs : 1), hardLimit_(hardLimitSeconds) {}

  // Runs work(i) for every i below `count`, each in a child, and done(i,
  // outcome) in this process as each ends, in the order they end;
  // `started(i)` in this process just before job i starts. The child
  // leaves through _exit, running no destructors of this process.
  void run(size_t count, const std::function<void(size_t)>& started, const std::function<std::string(size_t)>& work,
           const std::function<void(size_t, const JobOutcome&)>& done);

 private:
  int32_t jobs_;
  int32_t hardLimit_;
};

}  // namespace lmr::lmrexport
