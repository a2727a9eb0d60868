// Placing handheld files in a HotSync user's install folder, and telling
// whether any are still waiting.
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <string>

#include "Discovery.h"
#include "lode_ipc.h"
#include "lodeutil.h"
#include "kit/KitMessages.h"
#include "kit/KitNumbers.h"
#include "kit/KitPaths.h"
#include "registry.h"

namespace {

// <data folder>/<user folder>, or "" when either is empty or it does not fit.
std::string UserFolder(const LodeUserRecord& user) {
  const std::string& data = lf::Discovered().hotSyncDataDir;
  if (data.empty() || user.folder[0] == '\0') return std::string();
  return KitJoinPath(data, user.folder);
}

// Copies the regular file source to out. Opened without blocking and
// checked first: a FIFO or a device would hold the copy (and the caller)
// for ever.
bool CopyInto(int out, const char* source) {
  int in = ::open(source, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (in < 0) return false;
  struct stat st;
  if (::fstat(in, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(in);
    return false;
  }
  char buf[65536];
  bool ok = true;
  for (;;) {
    ssize_t n = ::read(in, buf, sizeof buf);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      ok = n == 0;
      break;
    }
    for (ssize_t done = 0; ok && done < n;) {
      ssize_t k = ::write(out, buf + done, static_cast<size_t>(n - done));
      if (k < 0 && errno == EINTR) continue;
      ok = k > 0;
      if (ok) done += k;
    }
    if (!ok) break;
  }
  ::close(in);
  return ok;
}

int32_t CopyFailed(const std::string& source, const std::string& target) {
  std::string detail = "\n\nSource = \"" + source + "\"\nTarget = \"" + target + "\"";
  ShowKitError("1050Couldn't copy file to install directory.", detail.c_str());
  return 0;
}

}  // namespace

extern "C" {

int32_t LF_InstallPRC(uint32_t id, const char* file) {
  lf::EnsureInit();
  if (id == 0) id = static_cast<uint32_t>(lf::HotSyncUserId());
  if (id == 0) return 0;
  LodeUserRecord user{};
  if (LF_FindUserByID(id, &user, 0) == 0) return 0;  // an unknown user gets nothing, not even the flag

  const lf::Discovery& d = lf::Discovered();
  std::string base = UserFolder(user);
  if (base.empty() || d.palmKey.empty()) return 0;
  // The flag's key must exist before anything is copied: a file without its
  // flag would wait unseen.
  const std::string managerKey = d.palmKey + "\\HotSync Manager";
  try {
    registry::Hive_File hive(registry::Hive::Current_User);
    hive.Load();
    if (!hive.Key_Exists(managerKey)) return 0;
  } catch (const std::exception&) {
    return 0;
  }

  std::string install = KitJoinPath(base, "Install");
  if (install.empty()) return 0;
  if (::mkdir(install.c_str(), 0755) != 0 && errno != EEXIST) return 0;
  struct stat st;
  if (::stat(install.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return 0;

  std::string source = file != nullptr ? file : "";
  std::string name = KitBaseName(source);
  std::string target = KitJoinPath(install, name);
  if (name.empty() || target.empty()) return CopyFailed(source, install + "/" + name);

  // Copy beside Install/ and rename into place: the host and the pending
  // check never see half a file, and an older copy is replaced at once.
  static std::atomic<int> serial{0};
  std::string temp = base + "/.lf-install-" + KitFormatInt64(::getpid()) + "-" + KitFormatInt64(++serial);
  int out = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
  if (out < 0) return CopyFailed(source, target);
  bool ok = CopyInto(out, source.c_str()) && ::fchmod(out, 0644) == 0;
  ok = ::close(out) == 0 && ok;
  if (!ok || ::rename(temp.c_str(), target.c_str()) != 0) {
    ::unlink(temp.c_str());
    return CopyFailed(source, target);
  }

  const std::string flag = "Install" + KitFormatInt64(static_cast<int32_t>(id));
  bool flagged = false;
  try {
    registry::Update_Hive(registry::Hive::Current_User, [&](registry::Hive_File& hive) {
      if (!hive.Key_Exists(managerKey)) return false;
      hive.Set(managerKey, flag, registry::Value::dword(1));
      flagged = true;
      return true;
    });
  } catch (const std::exception&) {
    flagged = false;
  }
  return flagged ? 1 : 0;
}

int32_t LF_CheckInstallPending(uint32_t id) {
  lf::EnsureInit();
  LodeUserRecord user{};
  if (LF_FindUserByID(id, &user, 0) == 0) return 0;
  std::string base = UserFolder(user);
  std::string install = base.empty() ? std::string() : KitJoinPath(base, "Install");
  if (install.empty()) return 0;
  DIR* dir = ::opendir(install.c_str());
  if (dir == nullptr) return 0;
  int32_t pending = 0;
  while (dirent* e = ::readdir(dir)) {
    std::string name = e->d_name;
    if (name == "." || name == "..") continue;
    struct stat st;
    if (::fstatat(::dirfd(dir), e->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0) continue;
    if (!S_ISDIR(st.st_mode)) {
      pending = 1;
      break;
    }
  }
  ::closedir(dir);
  return pending;
}

}  // extern "C"
