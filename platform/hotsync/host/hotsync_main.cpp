// hotsync: plays HotSync Manager.
//   hotsync                     the manager: waits for requests on its control socket
//   hotsync --once DIR          one HotSync of the handheld folder DIR, then exits
//   hotsync --sync DIR          asks the running manager for a HotSync of DIR
//   hotsync --configure CREATOR that registration's ConfigureConduit
// Exit codes in hotsync/host_control.h.
#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "HostSync.h"
#include "hotsync/conduit_api.h"
#include "hotsync/host_control.h"
#include "kit/KitMessages.h"
#include "kit/KitNumbers.h"
#include "kit/KitPaths.h"
#include "kit/PalmDbFile.h"

using namespace hotsync_host;

namespace {

volatile sig_atomic_t g_stop = 0;

void OnSignal(int) { g_stop = 1; }

// Kit boxes become host lines and are answered at once: nothing may wait
// for a person during a HotSync.
int HostSink(void*, const char* text, const char* title, unsigned) {
  std::fprintf(stderr, "%s: %s\n", title != nullptr ? title : "", text != nullptr ? text : "");
  HostLine(std::string(title != nullptr ? title : "") + ": " + (text != nullptr ? text : ""));
  return kKitAnswerOk;
}

std::string RuntimePath(const char* name) { return KitJoinPath(KitRuntimeDir(), name); }

bool FillAddress(sockaddr_un& addr, const std::string& path) {
  std::memset(&addr, 0, sizeof addr);
  addr.sun_family = AF_UNIX;
  if (path.empty() || path.size() >= sizeof addr.sun_path) {
    std::fprintf(stderr, "hotsync: socket path too long (%zu bytes, at most %zu): %s\n", path.size(),
                 sizeof addr.sun_path - 1, path.c_str());
    return false;
  }
  std::memcpy(addr.sun_path, path.data(), path.size());
  return true;
}

// Takes the single-instance lock: its descriptor; -1 when another instance
// holds it, -2 when the runtime folder or the lock file cannot be made. The
// reason is printed.
int TakeLock() {
  std::string reason;
  const std::string dir = KitRuntimeDir();
  if (!KitPrepareRuntimeDir(dir, &reason)) {
    std::fprintf(stderr, "hotsync: runtime folder %s: %s\n", dir.c_str(), reason.c_str());
    return -2;
  }
  const std::string path = RuntimePath(HOTSYNC_LOCK_NAME);
  int fd = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
  if (fd < 0) {
    std::fprintf(stderr, "hotsync: %s: %s\n", path.c_str(), std::strerror(errno));
    return -2;
  }
  if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
    close(fd);
    std::fprintf(stderr, "hotsync: another HotSync Manager is running\n");
    return -1;
  }
  return fd;
}

bool SendAll(int fd, const std::string& text) {
  size_t done = 0;
  while (done < text.size()) {
    ssize_t n = send(fd, text.data() + done, text.size() - done, MSG_NOSIGNAL);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += static_cast<size_t>(n);
  }
  return true;
}

// Reads one LF-terminated line (without the LF); false on a closed peer, a
// line too long or no data within timeoutMs.
bool ReadLine(int fd, std::string& line, int timeoutMs) {
  line.clear();
  char c;
  while (true) {
    pollfd p{fd, POLLIN, 0};
    int r = poll(&p, 1, timeoutMs);
    if (r < 0 && errno == EINTR) continue;
    if (r <= 0) return false;
    ssize_t n = recv(fd, &c, 1, 0);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    if (c == '\n') return true;
    if (line.size() >= HOTSYNC_MAX_REQUEST) return false;
    line += c;
  }
}

struct Manager {
  HostConfig config;
  HostSync sync{config};
};

void Setup(Manager& m, const char* argv0) {
  KitSetMessageSink(HostSink, nullptr);
  KitSetApplicationTitle("HotSync Manager");
  std::vector<std::string> skipped;
  m.config = ReadConfig(argv0, skipped);
  for (const std::string& s : skipped) HostLine("skipped " + s);
  EnsureManagerKey(m.config);
}

int Serve(Manager& m) {
  const std::string path = RuntimePath(HOTSYNC_SOCKET_NAME);
  sockaddr_un addr;
  if (!FillAddress(addr, path)) return HOTSYNC_EXIT_FAILED;
  int listener = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  unlink(path.c_str());  // a stale socket: we hold the lock
  if (listener < 0 || bind(listener, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 ||
      chmod(path.c_str(), 0600) != 0 || listen(listener, 8) != 0) {
    std::fprintf(stderr, "hotsync: %s: %s\n", path.c_str(), std::strerror(errno));
    return HOTSYNC_EXIT_FAILED;
  }
  struct sigaction sa {};
  sa.sa_handler = OnSignal;
  sigaction(SIGTERM, &sa, nullptr);  // no SA_RESTART: accept returns EINTR
  sigaction(SIGINT, &sa, nullptr);
  bool closing = false;
  while (!closing && !g_stop) {
    int peer = accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);
    if (peer < 0) continue;
    ucred cred{};
    socklen_t len = sizeof cred;
    if (getsockopt(peer, SOL_SOCKET, SO_PEERCRED, &cred, &len) != 0 || cred.uid != geteuid()) {
      close(peer);
      continue;
    }
    std::string line, reply;
    if (ReadLine(peer, line, 5000)) {
      if (line.rfind("sync ", 0) == 0) {
        const std::string error = m.sync.Run(line.substr(5));
        reply = error.empty() ? "ok" : "error " + error;
      } else if (line == "close") {
        reply = "ok";
        closing = true;
      } else {
        reply = "error unknown command";
      }
      SendAll(peer, reply + "\n");
    }
    close(peer);
  }
  unlink(path.c_str());
  close(listener);
  return HOTSYNC_EXIT_OK;
}

int AskManager(const std::string& request) {
  sockaddr_un addr;
  if (!FillAddress(addr, RuntimePath(HOTSYNC_SOCKET_NAME))) return HOTSYNC_EXIT_FAILED;
  int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0 || connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
    std::fprintf(stderr, "hotsync: no HotSync Manager is running\n");
    if (fd >= 0) close(fd);
    return HOTSYNC_EXIT_NOT_RUNNING;
  }
  std::string reply;
  const bool answered = SendAll(fd, request + "\n") && ReadLine(fd, reply, -1);
  close(fd);
  if (!answered) {
    std::fprintf(stderr, "hotsync: the HotSync Manager did not answer\n");
    return HOTSYNC_EXIT_FAILED;
  }
  std::printf("%s\n", reply.c_str());
  return reply == "ok" ? HOTSYNC_EXIT_OK : HOTSYNC_EXIT_FAILED;
}

// A creator given as four characters ("HNZ7") or as a number.
bool ParseCreator(const std::string& text, uint32_t& out) {
  int64_t n = 0;
  if (text.size() == 4) {
    out = PalmFourCC({text[0], text[1], text[2], text[3], '\0'});
    return true;
  }
  if (!KitParseInt64(text, n) || n < 0 || n > 0xFFFFFFFFll) return false;
  out = static_cast<uint32_t>(n);
  return true;
}

int Configure(Manager& m, const std::string& creatorText) {
  uint32_t creator = 0;
  if (!ParseCreator(creatorText, creator)) return HOTSYNC_EXIT_USAGE;
  for (const Registration& r : m.config.registrations) {
    if (r.creator != creator) continue;
    KitLibrary conduit;
    auto configure = conduit.LoadPath(r.conduit)
                         ? reinterpret_cast<decltype(&ConfigureConduit)>(conduit.Symbol("ConfigureConduit")) : nullptr;
    if (configure == nullptr) {
      std::fprintf(stderr, "hotsync: %s: no ConfigureConduit\n", r.conduit.c_str());
      return HOTSYNC_EXIT_FAILED;
    }
    HotSyncPreference preference{};
    const int32_t result = configure(&preference);
    std::printf("result=%d sync_preference=%u sync_type=%u\n", result, preference.sync_preference,
                preference.sync_type);
    return result == 0 ? HOTSYNC_EXIT_OK : HOTSYNC_EXIT_FAILED;
  }
  std::fprintf(stderr, "hotsync: no registration for creator %s\n", creatorText.c_str());
  return HOTSYNC_EXIT_FAILED;
}

int Usage() {
  std::fputs("usage: hotsync [--once DIR | --sync DIR | --configure CREATOR]\n", stderr);
  return HOTSYNC_EXIT_USAGE;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string mode = argc > 1 ? argv[1] : "";
  if (mode == "--sync") return argc == 3 ? AskManager(std::string("sync ") + argv[2]) : Usage();
  if (!(argc == 1 || (argc == 3 && (mode == "--once" || mode == "--configure")))) return Usage();
  Manager m;
  if (mode == "--configure") {
    Setup(m, argv[0]);
    return Configure(m, argv[2]);
  }
  const int lock = TakeLock();
  if (lock == -1) return HOTSYNC_EXIT_RUNNING;
  if (lock < 0) return HOTSYNC_EXIT_FAILED;
  Setup(m, argv[0]);
  if (mode == "--once") {
    const std::string error = m.sync.Run(argv[2]);
    if (!error.empty()) std::fprintf(stderr, "hotsync: %s\n", error.c_str());
    return error.empty() ? HOTSYNC_EXIT_OK : HOTSYNC_EXIT_FAILED;
  }
  return Serve(m);
}
