// HsLog20.so: the HotSync log. Entries are appended as text lines to the
// file the host attached, or to stderr while none is.
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <ctime>
#include <string>

#include "hotsync/hslog_api.h"

namespace {

int g_fd = -1;

void AppendEscaped(std::string& out, const char* text) {
  for (const char* p = text; *p != '\0'; ++p) {
    switch (*p) {
      case '\\': out += "\\\\"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      default: out += *p;
    }
  }
}

}  // namespace

extern "C" {

int32_t LogAddEntry(const char* text, int32_t activity, int32_t timestamp) {
  try {
    std::string line = std::to_string(activity) + "\t";
    if (timestamp != 0) {
      time_t now = time(nullptr);
      struct tm local {};
      char stamp[32] = "";
      if (localtime_r(&now, &local) != nullptr) strftime(stamp, sizeof stamp, "%Y-%m-%d %H:%M:%S", &local);
      line += stamp;
    }
    line += "\t";
    AppendEscaped(line, text != nullptr ? text : "");
    line += "\n";
    // One write per entry: with O_APPEND the line lands whole at the end.
    const int fd = g_fd >= 0 ? g_fd : STDERR_FILENO;
    ssize_t n;
    do {
      n = write(fd, line.data(), line.size());
    } while (n < 0 && errno == EINTR);
  } catch (...) {
  }
  return 0;
}

int32_t HsLog_Attach(const char* path) {
  if (path == nullptr) return EINVAL;
  int fd = open(path, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
  if (fd < 0) return errno;
  HsLog_Detach();
  g_fd = fd;
  return 0;
}

void HsLog_Detach(void) {
  if (g_fd >= 0) close(g_fd);
  g_fd = -1;
}

}  // extern "C"
