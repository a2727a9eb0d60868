// A stand-in HotSync host for the restart tests. It writes what it was
// started with to $FAKE_HOST_REPORT; with $FAKE_HOST_SOCKET and
// $FAKE_HOST_LOCK it holds the lock, listens on the socket and answers
// "close" with "ok", then leaves ($FAKE_HOST_STUBBORN: it stays).
#include <fcntl.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

// Opens and closes the report for each line, so a line is in the file before the next step starts
// and a restarted host adds to the same report. With no path, or one that cannot be opened, the
// line is dropped silently.
void Report(const char* line) {
  const char* path = std::getenv("FAKE_HOST_REPORT");
  if (path == nullptr) return;
  FILE* f = std::fopen(path, "a");
  if (f == nullptr) return;
  std::fprintf(f, "%s\n", line);
  std::fclose(f);
}

}  // namespace

int main(int, char** argv) {
  // readlink() adds no terminator; the zeroed array and the size less one supply it.
  char stdinTarget[256] = {};
  (void)!::readlink("/proc/self/fd/0", stdinTarget, sizeof stdinTarget - 1);
  // sid equals pid exactly when this process leads a session of its own, which tells a detached
  // start from a plain child.
  const std::string started = std::string("argv0=") + argv[0] + " pid=" + std::to_string(::getpid()) +
                              " sid=" + std::to_string(::getsid(0)) + " stdin=" + stdinTarget;
  Report(started.c_str());
  const char* socketPath = std::getenv("FAKE_HOST_SOCKET");
  const char* lockPath = std::getenv("FAKE_HOST_LOCK");
  if (socketPath == nullptr || lockPath == nullptr) return 0;
  const int lock = ::open(lockPath, O_RDWR | O_CREAT | O_CLOEXEC, 0600);
  // LOCK_NB makes a second host leave with 3 at once instead of queueing. This comes before the
  // unlink below, so that host cannot remove the running one's socket.
  if (lock < 0 || ::flock(lock, LOCK_EX | LOCK_NB) != 0) {
    Report("lock held");
    return 3;
  }
  sockaddr_un addr{};
  addr.sun_family = AF_UNIX;
  std::strncpy(addr.sun_path, socketPath, sizeof addr.sun_path - 1);
  ::unlink(socketPath);
  const int server = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (server < 0 || ::bind(server, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || ::listen(server, 4) != 0) {
    return 4;
  }
  // Reported only after listen(), so whoever reads it can connect at once.
  Report("ready");
  for (;;) {
    const int client = ::accept(server, nullptr, nullptr);
    if (client < 0) continue;
    char line[64] = {};
    const ssize_t n = ::read(client, line, sizeof line - 1);
    if (n > 0 && std::strncmp(line, "close", 5) == 0) {
      (void)!::write(client, "ok\n", 3);
      ::close(client);
      // The stubborn host has answered "ok" too, yet keeps lock and socket.
      if (std::getenv("FAKE_HOST_STUBBORN") == nullptr) {
        ::unlink(socketPath);
        // The lock outlasts this line briefly: it goes when the process ends.
        Report("closed");
        return 0;
      }
      continue;
    }
    ::close(client);
  }
}
