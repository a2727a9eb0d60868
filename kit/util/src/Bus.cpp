#include "Bus.h"

#include <dirent.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <mutex>
#include <string>
#include <vector>

#include "Init.h"
#include "kit/KitNumbers.h"
#include "kit/KitPaths.h"
#include "lode_ipc.h"
#include "lodeutil.h"

struct LF_MsgTarget {
  int fd = -1;
  int serial = 0;
  pid_t pid = 0;
  std::string path;
  LF_NoticeFn fn = nullptr;
  void* ctx = nullptr;
};

namespace lf {
namespace {

constexpr uint32_t kFrameMagic = 0x4C46494D;  // "LFIM"
constexpr int kReplyWaitMs = 1000;            // a listener's read of a request

struct Frame {
  uint32_t magic;
  uint16_t id;
  uint16_t zero;
  int32_t code;
  int32_t result;
};
static_assert(sizeof(Frame) == 16);

struct BusState {
  std::mutex mutex;
  std::string folder;  // "" while the bus is off
  int nextSerial = 1;
  std::vector<LF_MsgTarget*> targets;  // this process's listeners
};

BusState& State() {
  static BusState state;
  return state;
}

std::string Folder() {
  std::lock_guard<std::mutex> g(State().mutex);
  return State().folder;
}

bool FillAddress(const std::string& path, sockaddr_un& addr) {
  std::memset(&addr, 0, sizeof addr);
  addr.sun_family = AF_UNIX;
  if (path.size() >= sizeof addr.sun_path) return false;
  std::memcpy(addr.sun_path, path.data(), path.size());
  return true;
}

// "<pid>-<serial>.sock" -> pid and serial.
bool ParseSocketName(const std::string& name, pid_t& pid, int& serial) {
  const std::string suffix = ".sock";
  if (name.size() <= suffix.size() || name.compare(name.size() - suffix.size(), suffix.size(), suffix) != 0) return false;
  size_t dash = name.find('-');
  if (dash == std::string::npos) return false;
  int32_t p = 0, s = 0;
  std::string_view text(name);
  if (!KitParseInt32(text.substr(0, dash), p) || !KitParseInt32(text.substr(dash + 1, name.size() - suffix.size() - dash - 1), s))
    return false;
  if (p <= 0 || s <= 0) return false;
  pid = p;
  serial = s;
  return true;
}

bool PeerIsThisUser(int fd) {
  ucred cred;
  socklen_t len = sizeof cred;
  if (::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &cred, &len) != 0) return false;
  return cred.uid == ::geteuid();
}

using Clock = std::chrono::steady_clock;

int64_t MsLeft(Clock::time_point deadline) {
  auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
  return left > 0 ? left : 0;
}

// Reads exactly n bytes within the deadline, waiting in slices of at most
// sliceMs. False on timeout, error or a closed peer.
bool ReadWithin(int fd, void* data, size_t n, Clock::time_point deadline, int sliceMs) {
  size_t got = 0;
  auto* bytes = static_cast<char*>(data);
  while (got < n) {
    int64_t left = MsLeft(deadline);
    if (left == 0) return false;
    pollfd p{fd, POLLIN, 0};
    int r = ::poll(&p, 1, static_cast<int>(std::min<int64_t>(left, sliceMs)));
    if (r < 0 && errno == EINTR) continue;
    if (r < 0) return false;
    if (r == 0) continue;
    ssize_t k = ::recv(fd, bytes + got, n - got, MSG_DONTWAIT);
    if (k < 0 && (errno == EINTR || errno == EAGAIN)) continue;
    if (k <= 0) return false;
    got += static_cast<size_t>(k);
  }
  return true;
}

bool SendAll(int fd, const void* data, size_t n) {
  size_t done = 0;
  while (done < n) {
    ssize_t k = ::send(fd, static_cast<const char*>(data) + done, n - done, MSG_NOSIGNAL);
    if (k < 0 && errno == EINTR) continue;
    if (k <= 0) return false;
    done += static_cast<size_t>(k);
  }
  return true;
}

// Serves one accepted request: checks the peer, reads the frame, calls the
// listener for the registered message, replies. True when it replied.
bool Serve(LF_MsgTarget* target, int conn) {
  if (!PeerIsThisUser(conn)) return false;
  Frame f;
  if (!ReadWithin(conn, &f, sizeof f, Clock::now() + std::chrono::milliseconds(kReplyWaitMs), kReplyWaitMs))
    return false;
  if (f.magic != kFrameMagic) return false;
  if (f.id != 0 && f.id == LF_GetRegisteredMsg() && target->fn != nullptr) target->fn(target->ctx, f.code, f.result);
  int32_t reply = 0;
  return SendAll(conn, &reply, sizeof reply);
}

// Delivers one request to another process's listener; true when it replied.
bool SendTo(const std::string& path, const Frame& frame, int64_t timeoutMs) {
  sockaddr_un addr;
  if (!FillAddress(path, addr)) return false;
  int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return false;
  timeval tv{static_cast<time_t>(timeoutMs / 1000), static_cast<suseconds_t>((timeoutMs % 1000) * 1000)};
  ::setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &tv, sizeof tv);
  int r;
  do {
    r = ::connect(fd, reinterpret_cast<const sockaddr*>(&addr), sizeof addr);
  } while (r != 0 && errno == EINTR);
  if (r != 0) {
    if (errno == ECONNREFUSED) ::unlink(path.c_str());  // nobody listens: a dead listener's name
    ::close(fd);
    return false;
  }
  bool answered = false;
  int32_t reply = -1;
  if (PeerIsThisUser(fd) && SendAll(fd, &frame, sizeof frame))
    answered = ReadWithin(fd, &reply, sizeof reply, Clock::now() + std::chrono::milliseconds(timeoutMs), 1000);
  ::close(fd);
  return answered;
}

}  // namespace

std::string StartBus() {
  std::string runtime = KitRuntimeDir();
  std::string why;
  if (!KitPrepareRuntimeDir(runtime, &why)) return "runtime folder " + runtime + ": " + why;
  std::string bus = runtime + "/bus";
  if (!KitPrepareRuntimeDir(bus, &why)) return "runtime folder " + bus + ": " + why;
  // Room for the longest socket name, "<pid>-<serial>.sock".
  if (bus.size() + 1 + 10 + 1 + 10 + 5 >= sizeof(sockaddr_un::sun_path))
    return "runtime folder " + runtime + ": too long for a socket path";
  std::lock_guard<std::mutex> g(State().mutex);
  State().folder = bus;
  return std::string();
}

int Broadcast(uint16_t msg, int32_t w, int32_t l) {
  EnsureInit();
  std::string folder = Folder();
  if (folder.empty() || msg == 0) return 0;
  std::vector<std::string> names;
  if (DIR* dir = ::opendir(folder.c_str())) {
    while (dirent* e = ::readdir(dir)) names.emplace_back(e->d_name);
    ::closedir(dir);
  }
  std::sort(names.begin(), names.end());
  int64_t timeoutMs = EnvMilliseconds("LODESTAR_BUS_TIMEOUT_MS", 120000);
  Frame frame{kFrameMagic, msg, 0, w, l};
  pid_t self = ::getpid();
  int answered = 0;
  for (const std::string& name : names) {
    pid_t pid = 0;
    int serial = 0;
    if (!ParseSocketName(name, pid, serial)) continue;
    std::string path = folder + "/" + name;
    if (pid != self) {
      if (SendTo(path, frame, timeoutMs)) ++answered;
      continue;
    }
    // A listener of this process is called directly (a socket would wait on itself).
    LF_MsgTarget* mine = nullptr;
    {
      std::lock_guard<std::mutex> g(State().mutex);
      for (LF_MsgTarget* t : State().targets)
        if (t->pid == self && t->serial == serial) mine = t;
    }
    if (mine == nullptr) {
      ::unlink(path.c_str());  // left by an earlier process with this pid
      continue;
    }
    if (msg == LF_GetRegisteredMsg() && mine->fn != nullptr) mine->fn(mine->ctx, w, l);
    ++answered;
  }
  return answered;
}

}  // namespace lf

extern "C" {

LF_MsgTarget* LF_CreateMsgTarget(LF_NoticeFn fn, void* ctx) {
  lf::EnsureInit();
  std::string folder = lf::Folder();
  if (folder.empty()) return nullptr;
  auto* t = new LF_MsgTarget;
  t->fn = fn;
  t->ctx = ctx;
  t->pid = ::getpid();
  {
    std::lock_guard<std::mutex> g(lf::State().mutex);
    t->serial = lf::State().nextSerial++;
  }
  std::string stem = folder + "/" + KitFormatInt64(t->pid) + "-" + KitFormatInt64(t->serial);
  t->path = stem + ".sock";
  // The socket is made under a name broadcasters skip and gets its real name
  // only once it listens: a broadcaster that found it earlier would take it
  // for a dead listener's and remove it.
  std::string making = stem + ".new";
  sockaddr_un addr;
  t->fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
  bool ok = t->fd >= 0 && lf::FillAddress(making, addr);
  if (ok) {
    ::unlink(making.c_str());  // stale names of an earlier process with this pid
    ok = ::bind(t->fd, reinterpret_cast<const sockaddr*>(&addr), sizeof addr) == 0 &&
         ::chmod(making.c_str(), 0600) == 0 && ::listen(t->fd, 16) == 0 &&
         ::rename(making.c_str(), t->path.c_str()) == 0;
  }
  if (!ok) {
    if (t->fd >= 0) {
      ::close(t->fd);
      ::unlink(making.c_str());
    }
    delete t;
    return nullptr;
  }
  std::lock_guard<std::mutex> g(lf::State().mutex);
  lf::State().targets.push_back(t);
  return t;
}

void LF_DeleteMsgTarget(LF_MsgTarget* target) {
  if (target == nullptr) return;
  {
    std::lock_guard<std::mutex> g(lf::State().mutex);
    std::erase(lf::State().targets, target);
  }
  ::close(target->fd);
  // A forked child's copy leaves its parent's socket in place.
  if (target->pid == ::getpid()) ::unlink(target->path.c_str());
  delete target;
}

int LF_MsgTargetFd(const LF_MsgTarget* target) { return target != nullptr ? target->fd : -1; }

int32_t LF_MsgTargetDispatch(LF_MsgTarget* target) {
  if (target == nullptr) return 0;
  int32_t served = 0;
  for (;;) {
    int conn = ::accept4(target->fd, nullptr, nullptr, SOCK_CLOEXEC);
    if (conn < 0) {
      if (errno == EINTR || errno == ECONNABORTED) continue;
      break;  // EAGAIN: drained
    }
    if (lf::Serve(target, conn)) ++served;
    ::close(conn);
  }
  return served;
}

}  // extern "C"
