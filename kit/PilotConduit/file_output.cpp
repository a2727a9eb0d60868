/*
 * Fills a pending file and lets it replace the target only after both the write and the close
 * succeeded. WriteFileReplacing is the entry and passes the call to a test's writer when one is
 * set.
 */
#include "file_output.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include "db/Error.h"
#include "db/PendingFile.h"

namespace lodeconduit {
namespace {

FileWriterFn g_writer = nullptr;

int WriteAll(int fd, const std::vector<uint8_t>& bytes) {
  const uint8_t* p = bytes.data();
  size_t left = bytes.size();
  while (left > 0) {
    // A write may take only part of the bytes, so the loop goes on from where it stopped. A result
    // of 0 ends it with EIO, since it could otherwise repeat forever.
    ssize_t n = ::write(fd, p, left);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return errno;
    if (n == 0) return EIO;
    p += n;
    left -= static_cast<size_t>(n);
  }
  return 0;
}

int RealWrite(const std::string& path, const std::vector<uint8_t>& bytes) {
  try {
    db::PendingFile file(path);
    int fd = ::open(file.path().c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC);
    if (fd < 0) return errno;
    int e = WriteAll(fd, bytes);
    // Closing can report a delayed write error, so it counts as well, but an earlier error is
    // kept.
    if (::close(fd) != 0 && e == 0) e = errno;
    if (e != 0) return e;  // the pending file removes itself
    file.commitReplace();
    return 0;
  } catch (const db::Error& e) {
    // An error without a system code becomes EIO, because 0 would read as success.
    return e.osError != 0 ? e.osError : EIO;
  }
}

}  // namespace

int WriteFileReplacing(const std::string& path, const std::vector<uint8_t>& bytes) {
  return g_writer != nullptr ? g_writer(path, bytes) : RealWrite(path, bytes);
}

void SetFileWriterForTests(FileWriterFn writer) { g_writer = writer; }

}  // namespace lodeconduit
