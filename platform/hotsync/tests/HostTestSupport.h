// A whole simulated HotSync installation with the host and its libraries
// linked into the HotSync folder, a handheld folder, and helpers to run the
// host.
#pragma once

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "HotSyncEnv.h"
#include "hotsync/host_control.h"
#include "kit/PalmDbFile.h"
#include "registry.h"

namespace hstest {

// Everything lives below the root of env, so destroying env removes the links and the handheld
// folder too. The programs are started as child processes and find the installation through the
// variables that env has set.
class HostEnv {
 public:
  explicit HostEnv(const hotsync_test::EnvOptions& options = hotsync_test::EnvOptions()) : env(options) {
    namespace fs = std::filesystem;
    // A symbolic link can be made to a target that does not exist, so a library missing from the
    // build shows up only when the host tries to load it.
    const std::string plugins = hotsync_test::PluginDir();
    for (const char* lib : {"Sync20.so", "HsLog20.so", "Cmds21.so"}) {
      fs::create_symlink(plugins + "/" + lib, env.hotSyncFolder() + "/" + lib);
    }
    fs::create_symlink(HOTSYNC_HOST, env.hotSyncPath());
    handheld = env.root() + "/hh";
    // Name and id match the default user list. With options that list other users the host cannot
    // match this handheld until it is initialised again.
    Simhandheld("init '" + handheld + "' Jane 1001");
  }

  // The arguments go to the shell as they stand, so callers quote their paths. Error output is
  // merged into the returned text.
  static std::string Simhandheld(const std::string& args, int* status = nullptr) {
    return kittest::Run("'" SIMHANDHELD_TOOL "' " + args + " 2>&1", status);
  }
  std::string Host(const std::string& args, int* status = nullptr) const {
    return kittest::Run("'" + env.hotSyncPath() + "' " + args + " 2>&1", status);
  }
  std::string PalmKey() const { return hotsync_test::HotSyncEnv::kPalmKey; }

  // Writes a conduit registration below the Palm key. The name and path are not checked, so tests
  // can also register entries the host should pass over.
  void Register(const std::string& sub, const std::string& conduit, uint32_t creator,
                const std::string& directory = "Dir") {
    registry::Update_Hive(
        registry::Hive::Current_User,
        [&](registry::Hive_File& hive) {
          const std::string key = PalmKey() + "\\" + sub;
          hive.Set(key, "Conduit", registry::Value::sz(conduit));
          hive.Set(key, "Creator", registry::Value::dword(creator));
          hive.Set(key, "Directory", registry::Value::sz(directory));
          hive.Set(key, "File0", registry::Value::sz("file0.dat"));
          hive.Set(key, "Remote0", registry::Value::sz("remote0"));
          return true;
        },
        env.registryDir());
  }
  // Loads the hive from disk on each call and so sees what a host process has saved; nullopt when
  // the value is absent.
  std::optional<uint32_t> InstallFlag(uint32_t id) const {
    registry::Hive_File hive(registry::Hive::Current_User);
    hive.Load(env.registryDir());
    auto v = hive.Get(PalmKey() + "\\HotSync Manager", "Install" + std::to_string(id));
    return v ? v->as_dword() : std::nullopt;
  }
  std::string Log(const std::string& user = "Jane") const {
    return kittest::ReadFile(env.userFolder(user) + "/HotSync.log");
  }
  std::string RuntimeFile(const char* name) const { return env.runtimeDir() + "/" + name; }

  // True when no process holds the host's lock.
  bool LockFree() const {
    // O_CREAT lets the probe work before any host has made the lock file.
    int fd = ::open(RuntimeFile(HOTSYNC_LOCK_NAME).c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0) return false;
    // LOCK_NB makes a held lock an immediate failure instead of a wait. A lock won here is dropped
    // again by the close, so the probe does not block a host started later.
    bool got = ::flock(fd, LOCK_EX | LOCK_NB) == 0;
    ::close(fd);
    return got;
  }

  // The constructor body takes all its paths from env, which is complete by then because members
  // are initialised first.
  hotsync_test::HotSyncEnv env;
  std::string handheld;
};

// Installs a small database of our own making on the handheld: one record
// of three bytes, or none when appInfo is given.
inline void PutDatabase(const HostEnv& e, const std::string& name, uint32_t creator,
                        const std::vector<uint8_t>* appInfo = nullptr) {
  // Throws on failure, because a test that went on without the database would fail later for a
  // misleading reason.
  PalmDbFile db;
  db.header.name = name;
  db.header.type = PalmFourCC("DATA");
  db.header.creator = creator;
  if (appInfo != nullptr) db.appInfo = *appInfo;
  else db.records.push_back({0, 1, {1, 2, 3}});
  std::vector<uint8_t> bytes;
  if (db.Serialize(bytes) != kPalmDbOk) throw std::runtime_error("cannot serialise " + name);
  // One scratch file serves every call; it is overwritten each time, after the previous put has
  // ended.
  const std::string file = e.env.root() + "/put.pdb";
  kittest::WriteFile(file, std::string(bytes.begin(), bytes.end()));
  int status = -1;
  HostEnv::Simhandheld("put '" + e.handheld + "' '" + file + "'", &status);
  if (status != 0) throw std::runtime_error("cannot install " + name);
}

// The runtime's directory block: 'LFDR', version 0x0102, HotSync user 1001.
inline const std::vector<uint8_t> kDirectoryBlock = {'L', 'F', 'D', 'R', 0x01, 0x02, 0, 0, 0x03, 0xE9, 0, 0, 0,
                                                     0,   0,   0,   0,   0,    0,    0, 0, 0,    0,    0, 0, 0};

// The manager in a child process, stopped (SIGTERM) and reaped at the end.
class RunningManager {
 public:
  // Keeps a reference to e, so the HostEnv must outlive the manager.
  explicit RunningManager(const HostEnv& e) : env_(e) {
    pid_ = fork();
    if (pid_ == 0) {
      const std::string path = e.env.hotSyncPath();
      execl(path.c_str(), "hotsync", static_cast<char*>(nullptr));
      // Reached only when execl fails. _exit skips destructors and exit handlers, which in this
      // forked copy would act on the parent's temporary tree.
      _exit(127);
    }
    // Wait until it listens.
    for (int i = 0; i < 500 && !std::filesystem::exists(e.RuntimeFile(HOTSYNC_SOCKET_NAME)); ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
  }
  ~RunningManager() {
    // After a failed fork pid_ is -1, and kill(-1) would signal every process it may reach. A
    // reaped pid may already belong to another process.
    if (pid_ > 0 && !reaped_) {
      kill(pid_, SIGTERM);
      waitpid(pid_, nullptr, 0);
    }
  }
  // One request line straight to the control socket; the reply line.
  std::string Request(const std::string& line) const {
    // Any failure on the way yields an empty or partial reply, never an exception, so callers
    // compare with the exact line they expect.
    int fd = socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    std::snprintf(addr.sun_path, sizeof addr.sun_path, "%s", env_.RuntimeFile(HOTSYNC_SOCKET_NAME).c_str());
    std::string reply;
    if (connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0) {
      std::string req = line + "\n";
      // MSG_NOSIGNAL turns a closed peer into a send error; otherwise SIGPIPE would end the test
      // process.
      if (send(fd, req.data(), req.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(req.size())) {
        char c;
        while (recv(fd, &c, 1, 0) == 1 && c != '\n') reply += c;
      }
    }
    close(fd);
    return reply;
  }
  // Waits up to ms for the process to end; its exit status, or -1.
  int WaitExit(int ms) {
    // Polls once per 10 ms, so 3000 gives 300 tries and a value below 10 gives none.
    for (int i = 0; i < ms / 10; ++i) {
      int status = 0;
      if (waitpid(pid_, &status, WNOHANG) == pid_) {
        reaped_ = true;
        // A process ended by a signal gives -1 just as a timeout does, but it has been reaped.
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return -1;
  }

 private:
  const HostEnv& env_;
  pid_t pid_ = -1;
  bool reaped_ = false;
};

}  // namespace hstest
