/*
 * Runs up to jobs_ forked children at once, each writing its work's text into a pipe. The parent
 * polls every pipe, gathers the text, reaps each child at end of file and reports it through done.
 * Children still running past the hard limit are killed.
 */
#include "tools/lmrexport/job_pool.h"

#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <vector>

namespace lmr::lmrexport {

namespace {

using Clock = std::chrono::steady_clock;

struct Child {
  size_t index = 0;
  pid_t pid = -1;
  int fd = -1;  // the read end of the child's pipe
  Clock::time_point start;
  bool killed = false;
  std::string text;
};

// Writes until all the text is out and retries on EINTR; any other error, or a zero-byte write,
// drops the rest.
void writeAll(int fd, const std::string& text) {
  size_t done = 0;
  while (done < text.size()) {
    const ssize_t n = write(fd, text.data() + done, text.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;
    done += static_cast<size_t>(n);
  }
}

}  // namespace

void JobPool::run(size_t count, const std::function<void(size_t)>& started,
                  const std::function<std::string(size_t)>& work,
                  const std::function<void(size_t, const JobOutcome&)>& done) {
  std::vector<Child> active;
  size_t next = 0;
  const auto finish = [&](Child& child, bool crashedStart) {
    JobOutcome outcome;
    outcome.pid = child.pid;
    int status = 0;
    // A job whose pipe or fork failed has no child to reap, so it reports pid -1, not exited, and
    // signal 0.
    if (!crashedStart) {
      while (waitpid(child.pid, &status, 0) < 0 && errno == EINTR) {
      }
      outcome.exited = WIFEXITED(status);
      outcome.exitCode = outcome.exited ? WEXITSTATUS(status) : 0;
      outcome.signal = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
    }
    outcome.overTime = child.killed;
    outcome.text = std::move(child.text);
    outcome.seconds = std::chrono::duration<double>(Clock::now() - child.start).count();
    done(child.index, outcome);
  };
  while (next < count || !active.empty()) {
    while (active.size() < static_cast<size_t>(jobs_) && next < count) {
      Child child;
      child.index = next++;
      child.start = Clock::now();
      started(child.index);
      int ends[2];
      if (pipe(ends) != 0) {
        finish(child, true);
        continue;
      }
      child.pid = fork();
      if (child.pid == 0) {
        close(ends[0]);
        for (const Child& other : active) close(other.fd);
        writeAll(ends[1], work(child.index));
        close(ends[1]);
        _exit(0);
      }
      // The parent drops the write end so that the child's own close brings end of file, and so
      // that later children do not inherit it.
      close(ends[1]);
      if (child.pid < 0) {
        close(ends[0]);
        finish(child, true);
        continue;
      }
      child.fd = ends[0];
      active.push_back(std::move(child));
    }
    std::vector<pollfd> fds;
    for (const Child& child : active) fds.push_back(pollfd{child.fd, POLLIN, 0});
    // The 200 ms timeout lets the hard limit be checked while children are silent; a failed poll
    // just tries again.
    if (poll(fds.data(), fds.size(), 200) < 0 && errno != EINTR) continue;
    // Walks backwards so that erasing a finished child leaves the unvisited ones in place.
    for (size_t i = active.size(); i-- > 0;) {
      Child& child = active[i];
      if (fds[i].revents != 0) {
        char buffer[4096];
        const ssize_t n = read(child.fd, buffer, sizeof buffer);
        if (n > 0) {
          child.text.append(buffer, static_cast<size_t>(n));
        } else if (n == 0 || errno != EINTR) {
          close(child.fd);
          finish(child, false);
          active.erase(active.begin() + static_cast<std::ptrdiff_t>(i));
          continue;
        }
      }
      if (hardLimit_ > 0 && !child.killed && Clock::now() - child.start > std::chrono::seconds(hardLimit_)) {
        // SIGKILL is sent once; the pipe then closes, and the read above reports the child with
        // overTime set.
        kill(child.pid, SIGKILL);
        child.killed = true;
      }
    }
  }
}

}  // namespace lmr::lmrexport
