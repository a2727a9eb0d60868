#include "db/PendingFile.h"

#include <fcntl.h>
#include <stdio.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <random>

#include <sqlite3.h>

#include "db/Error.h"

namespace db {
namespace {

[[noreturn]] void fail(const std::string& what, const std::string& path, int e) {
    throw Error(what + " " + path + ": " + std::strerror(e), SQLITE_CANTOPEN, e);
}

// The folder that holds `path`.
std::string folderOf(const std::string& path) {
    const std::size_t slash = path.find_last_of('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

// Writes what the system holds of the file (or folder) at `path` to the
// disk. A file system that cannot sync (EINVAL) has nothing to write.
void syncPath(const std::string& path, bool folder, const std::string& target) {
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | (folder ? O_DIRECTORY : 0));
    if (fd < 0) fail("Could not write the file", target, errno);
    int rc = ::fsync(fd);
    int e = errno;
    ::close(fd);
    if (rc != 0 && e != EINVAL) fail("Could not write the file", target, e);
}

std::string randomSuffix() {
    static const char chars[] = "abcdefghijklmnopqrstuvwxyz0123456789";
    std::random_device rd;
    std::string s;
    // sizeof counts the terminating zero, hence the minus one: the index runs from 0 to 35.
    for (int i = 0; i < 10; ++i) s += chars[rd() % (sizeof chars - 1)];
    return s;
}

}  // namespace

PendingFile::PendingFile(const std::string& target) : target_(target) {
    if (target.empty() || target.back() == '/') fail("Could not create a file for", target, EINVAL);
    for (int attempt = 0;; ++attempt) {
        // Beside the target, so the final rename stays on one file system.
        std::string candidate = target + "." + randomSuffix() + ".tmp";
        int fd = ::open(candidate.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0) {
            ::close(fd);
            path_ = std::move(candidate);
            return;
        }
        // Messages name the file the user knows, never the temporary name.
        if (errno != EEXIST || attempt >= 100) fail("Could not create the file", target, errno);
    }
}

PendingFile::PendingFile(PendingFile&& o) noexcept
    : target_(std::move(o.target_)), path_(std::move(o.path_)), committed_(o.committed_) {
    o.path_.clear();
    // Without this the moved-from object could delete the file that now belongs to the new one.
    o.committed_ = true;
}

PendingFile::~PendingFile() { discard(); }

void PendingFile::discard() noexcept {
    if (committed_ || path_.empty()) return;
    ::unlink(path_.c_str());
    ::unlink((path_ + "-journal").c_str());
    committed_ = true;  // nothing left to delete
}

// Both commits write the file to the disk before it takes the target's name,
// and the folder after: a power loss then leaves the old state or the whole
// new file, never an empty or partial file under the final name.

void PendingFile::commitReplace() {
    if (committed_) throw Error("The file " + target_ + " was already written.");
    syncPath(path_, false, target_);
    if (::rename(path_.c_str(), target_.c_str()) != 0) fail("Could not replace the file", target_, errno);
    committed_ = true;
    syncPath(folderOf(target_), true, target_);
}

bool PendingFile::commitNoReplace() {
    if (committed_) throw Error("The file " + target_ + " was already written.");
    syncPath(path_, false, target_);
    if (::link(path_.c_str(), target_.c_str()) != 0) {
        int e = errno;
        if (e == EEXIST) {
            discard();
            return false;
        }
        // File systems without hard links: an atomic rename that refuses an
        // existing target does the same.
        if (e == EPERM || e == ENOTSUP || e == ENOSYS) {
            if (::renameat2(AT_FDCWD, path_.c_str(), AT_FDCWD, target_.c_str(), RENAME_NOREPLACE) == 0) {
                committed_ = true;
                syncPath(folderOf(target_), true, target_);
                return true;
            }
            e = errno;
            if (e == EEXIST) {
                discard();
                return false;
            }
        }
        fail("Could not create the file", target_, e);
    }
    ::unlink(path_.c_str());
    committed_ = true;
    syncPath(folderOf(target_), true, target_);
    return true;
}

}  // namespace db
