#include "kit/KitFiles.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <new>

namespace {

struct Fd {
  int fd;
  ~Fd() {
    if (fd >= 0) close(fd);
  }
};

}  // namespace

KitReadResult KitReadRegularFile(const std::string& path, std::vector<uint8_t>& out, uint64_t maxSize,
                                 int* errnoOut) {
  out.clear();
  int ignored = 0;
  int& err = errnoOut ? *errnoOut : ignored;
  err = 0;
  Fd file{open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC)};
  if (file.fd < 0) {
    err = errno;
    return kReadNotOpened;
  }
  struct stat st {};
  if (fstat(file.fd, &st) != 0) {
    err = errno;
    return kReadNotOpened;
  }
  if (!S_ISREG(st.st_mode)) {
    err = S_ISDIR(st.st_mode) ? EISDIR : EINVAL;
    return kReadNotOpened;
  }
  const uint64_t size = static_cast<uint64_t>(st.st_size);
  if (size > maxSize) return kReadTooBig;
  if (size > out.max_size()) return kReadNoMemory;
  try {
    out.resize(static_cast<size_t>(size));
  } catch (const std::bad_alloc&) {
    return kReadNoMemory;
  }
  size_t done = 0;
  while (done < out.size()) {
    ssize_t n = read(file.fd, out.data() + done, out.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      err = n < 0 ? errno : 0;
      out.clear();
      return kReadShort;
    }
    done += static_cast<size_t>(n);
  }
  return kReadOk;
}
