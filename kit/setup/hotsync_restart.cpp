#include "hotsync_restart.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include "hotsync/host_control.h"
#include "kit/KitPaths.h"
#include "setup_script.h"

namespace runtime_setup {

namespace {

constexpr size_t kMaxHotSyncPath = 256;
constexpr const char* kCannotFind = "Cannot find HOTSYNC.EXE";

bool IsExecutableFile(const std::string& path) {
  struct stat st {};
  return !path.empty() && ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && ::access(path.c_str(), X_OK) == 0;
}

class Fd {
 public:
  explicit Fd(int fd) : fd_(fd) {}
  ~Fd() {
    if (fd_ >= 0) ::close(fd_);
  }
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;
  int get() const { return fd_; }

 private:
  int fd_;
};

// A connection to the host's control socket; -1 when nothing of this user
// listens there.
int ConnectToHost(const std::string& socketPath) {
  sockaddr_un addr{};
  addr.sun_family = AF_UNIX;
  if (socketPath.empty() || socketPath.size() >= sizeof addr.sun_path) return -1;
  std::memcpy(addr.sun_path, socketPath.c_str(), socketPath.size() + 1);
  const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return -1;
  if (::connect(fd, reinterpret_cast<const sockaddr*>(&addr), sizeof addr) != 0) {
    ::close(fd);
    return -1;
  }
  ucred peer{};
  socklen_t len = sizeof peer;
  if (::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &peer, &len) != 0 || peer.uid != ::geteuid()) {
    ::close(fd);
    return -1;
  }
  return fd;
}

// Sends "close" and reads the reply line (bounded by closeWaitMs).
void AskToClose(int fd, int waitMs) {
  const char request[] = "close\n";
  if (::send(fd, request, sizeof request - 1, MSG_NOSIGNAL) != static_cast<ssize_t>(sizeof request - 1)) return;
  timeval tv{waitMs / 1000, (waitMs % 1000) * 1000};
  ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
  char reply[16];
  (void)!::recv(fd, reply, sizeof reply, 0);
}

// True when the lock file can be locked now (or is gone): its holder left.
bool LockIsFree(const std::string& lockPath) {
  Fd fd(::open(lockPath.c_str(), O_RDONLY | O_CLOEXEC));
  if (fd.get() < 0) return errno == ENOENT;
  // Released at once: a lock held here would make the new host give up.
  return ::flock(fd.get(), LOCK_EX | LOCK_NB) == 0;
}

}  // namespace

HostRestartSetup DefaultHostRestartSetup() {
  HostRestartSetup s;
  const std::string run = KitRuntimeDir();
  s.socketPath = KitJoinPath(run, HOTSYNC_SOCKET_NAME);
  s.lockPath = KitJoinPath(run, HOTSYNC_LOCK_NAME);
  // The folder the conduit takes the HotSync libraries from when the
  // registry names none.
  const char* folder = std::getenv("LODESTAR_HOTSYNC_DEFAULT_DIR");
  s.defaultFolder = folder != nullptr && *folder != '\0' ? folder : TB_HOTSYNC_DEFAULT_DIR;
  // The host installed beside this program, else the one the build made.
  const std::string beside = ProgramDir().empty() ? std::string() : KitJoinPath(ProgramDir(), "hotsync");
  s.builtHost = !beside.empty() && IsExecutableFile(beside) ? beside : TB_HOTSYNC_HOST;
  return s;
}

void SleepMs(int ms) {
  timespec t{ms / 1000, static_cast<long>(ms % 1000) * 1000000L};
  while (::nanosleep(&t, &t) != 0 && errno == EINTR) {
  }
}

std::string FindHostProgram(const std::string& configured, const HostRestartSetup& setup) {
  if (configured.size() >= kMaxHotSyncPath) return "";
  std::string path = configured.empty() ? KitJoinPath(setup.defaultFolder, "hotsync") : configured;
  if (IsExecutableFile(path)) return path;
  return IsExecutableFile(setup.builtHost) ? setup.builtHost : "";
}

HostClose CloseRunningHost(const HostRestartSetup& setup) {
  {
    Fd fd(ConnectToHost(setup.socketPath));
    if (fd.get() < 0) return HostClose::kNotRunning;
    AskToClose(fd.get(), setup.closeWaitMs);
  }
  for (int waited = 0;; waited += setup.pollMs) {
    if (LockIsFree(setup.lockPath)) return HostClose::kClosed;
    if (waited >= setup.closeWaitMs) return HostClose::kStillRunning;
    SleepMs(setup.pollMs);
  }
}

bool StartHost(const std::string& program, int* execErrno) {
  int pipeFds[2];
  if (::pipe2(pipeFds, O_CLOEXEC) != 0) {
    if (execErrno) *execErrno = errno;
    return false;
  }
  const pid_t child = ::fork();
  if (child < 0) {
    if (execErrno) *execErrno = errno;
    ::close(pipeFds[0]);
    ::close(pipeFds[1]);
    return false;
  }
  if (child == 0) {
    // Only async-signal-safe calls from here to the exec.
    ::close(pipeFds[0]);
    ::setsid();
    const pid_t grandchild = ::fork();
    if (grandchild != 0) ::_exit(grandchild < 0 ? 1 : 0);
    const int null = ::open("/dev/null", O_RDONLY);
    if (null >= 0) {
      ::dup2(null, STDIN_FILENO);
      if (null != STDIN_FILENO) ::close(null);
    }
    char name[] = "hotsync";
    char* const argv[] = {name, nullptr};
    ::execv(program.c_str(), argv);
    const int e = errno;
    (void)!::write(pipeFds[1], &e, sizeof e);
    ::_exit(127);
  }
  ::close(pipeFds[1]);
  int status = 0;
  while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
  int e = 0;
  ssize_t n;
  while ((n = ::read(pipeFds[0], &e, sizeof e)) < 0 && errno == EINTR) {
  }
  ::close(pipeFds[0]);
  if (n == static_cast<ssize_t>(sizeof e)) {
    if (execErrno) *execErrno = e;
    return false;
  }
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    if (execErrno) *execErrno = EAGAIN;
    return false;
  }
  return true;
}

std::optional<bool> RestartHotSyncManager(const std::string& configured, const HostRestartSetup& setup,
                                          const SetupErrorFn& error, const std::function<void()>& afterClose) {
  const std::string program = FindHostProgram(configured, setup);
  if (program.empty()) {
    error(kCannotFind);
    return std::nullopt;
  }
  const HostClose closed = CloseRunningHost(setup);
  if (closed == HostClose::kStillRunning) {
    error("Could not close HotSync Manager");
    return std::nullopt;
  }
  if (closed == HostClose::kClosed && afterClose) afterClose();
  int e = 0;
  if (!StartHost(program, &e)) {
    error(kCannotFind);
    return std::nullopt;
  }
  return closed == HostClose::kClosed;
}

}  // namespace runtime_setup
