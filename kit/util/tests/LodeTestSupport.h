// Helpers for LodeUtil's tests: child processes, pipes to signal between
// them, and the boxes a test saw.
#pragma once

#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <string>
#include <vector>

#include "kit/RecordingSink.h"

namespace lodetest {

// Runs body in a forked child, which exits with body's result (never
// returning into the test framework). The child dies with the test, so a
// failed test never leaves one running.
inline pid_t Spawn(const std::function<int()>& body) {
  pid_t pid = ::fork();
  if (pid == 0) {
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);
    ::_exit(body());
  }
  return pid;
}

// The child's exit code; -1 when it did not exit normally (killed).
inline int Reap(pid_t pid) {
  int status = 0;
  if (::waitpid(pid, &status, 0) != pid) return -1;
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// A pipe for one-byte signals between a parent and its children.
class Signal {
 public:
  Signal() {
    if (::pipe(fds_) != 0) fds_[0] = fds_[1] = -1;
  }
  ~Signal() {
    ::close(fds_[0]);
    ::close(fds_[1]);
  }
  void Send(char c = '!') const { (void)!::write(fds_[1], &c, 1); }
  // The next byte, or 0 when none came within ms.
  char Wait(int ms = 10000) const {
    pollfd p{fds_[0], POLLIN, 0};
    if (::poll(&p, 1, ms) <= 0) return 0;
    char c = 0;
    return ::read(fds_[0], &c, 1) == 1 ? c : 0;
  }

 private:
  int fds_[2];
};

// Texts of the boxes a recording sink saw.
inline std::vector<std::string> Texts(const KitRecordingSink& sink) {
  std::vector<std::string> out;
  for (const auto& b : sink.Boxes()) out.push_back(b.text);
  return out;
}

}  // namespace lodetest
