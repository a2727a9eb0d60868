/*
 * Chooses the per-user runtime folder and checks that it is private. KitRuntimeDir only builds a
 * name, treating empty variables as unset; KitPrepareRuntimeDir creates the folder if needed and
 * then judges what is really there through KitNotPrivateReason, where an empty string means
 * private.
 */
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "kit/KitNumbers.h"
#include "kit/KitPaths.h"

namespace {

std::string EnvOrEmpty(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr ? value : "";
}

}  // namespace

std::string KitRuntimeDir() {
  std::string dir = EnvOrEmpty("LODESTAR_RUNTIME_DIR");
  if (!dir.empty()) return dir;
  std::string xdg = EnvOrEmpty("XDG_RUNTIME_DIR");
  if (!xdg.empty()) return xdg + "/lodeforms";
  std::string tmp = EnvOrEmpty("TMPDIR");
  if (tmp.empty()) tmp = "/tmp";
  return tmp + "/lodeforms-" + KitFormatUInt64(::geteuid());
}

bool KitPrepareRuntimeDir(const std::string& dir, std::string* reason) {
  auto fail = [&](const std::string& why) {
    if (reason != nullptr) *reason = why;
    return false;
  };
  if (dir.empty()) return fail("no folder");
  // An existing entry is no error yet; the checks below decide whether it will do.
  if (::mkdir(dir.c_str(), 0700) != 0 && errno != EEXIST) return fail(std::strerror(errno));
  struct stat st;
  // lstat does not follow a link, so the S_ISLNK test can see one.
  if (::lstat(dir.c_str(), &st) != 0) return fail(std::strerror(errno));
  if (S_ISLNK(st.st_mode)) return fail("a symbolic link");
  if (!S_ISDIR(st.st_mode)) return fail("not a directory");
  std::string notPrivate = KitNotPrivateReason(st.st_uid, st.st_mode);
  if (!notPrivate.empty()) return fail(notPrivate);
  return true;
}

std::string KitNotPrivateReason(unsigned owner, unsigned mode) {
  if (owner != ::geteuid()) return "owned by uid " + KitFormatUInt64(owner);
  if ((mode & 077) == 0) return std::string();
  std::string octal = "0";
  // Builds the digits from the top: 0750 gives 7, 5, 0.
  for (int shift = 6; shift >= 0; shift -= 3) octal += static_cast<char>('0' + ((mode >> shift) & 7));
  return "mode " + octal + " is open to others";
}
