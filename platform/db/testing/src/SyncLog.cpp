/*
 * Puts a recording fsync in front of the C library's one: the descriptor is resolved to a path,
 * the path is appended to a list under a mutex, and the call goes on to the real function. Tests
 * clear the list, act, then read a copy.
 */
#include "db/testing/SyncLog.h"

#include <dlfcn.h>
#include <limits.h>
#include <unistd.h>

#include <mutex>

namespace db::testing {
namespace {

// Created on first use, so an fsync during static initialisation already finds it.
std::mutex& logMutex() {
    static std::mutex m;
    return m;
}

std::vector<std::string>& log() {
    static std::vector<std::string> entries;
    return entries;
}

}  // namespace

std::vector<std::string> syncLog() {
    std::lock_guard lock(logMutex());
    return log();
}

void clearSyncLog() {
    std::lock_guard lock(logMutex());
    log().clear();
}

}  // namespace db::testing

// The executable's definition comes before the C library's for every shared
// library of the process (tb_db included).
extern "C" int fsync(int fd) {
    using Fsync = int (*)(int);
    // RTLD_NEXT skips this definition; a plain lookup could find this function again and recurse.
    static const Fsync real = reinterpret_cast<Fsync>(dlsym(RTLD_NEXT, "fsync"));
    char target[PATH_MAX];
    const std::string link = "/proc/self/fd/" + std::to_string(fd);
    const ssize_t n = readlink(link.c_str(), target, sizeof target);
    {
        std::lock_guard lock(db::testing::logMutex());
        // readlink adds no terminator, so n gives the length. An unresolved descriptor still
        // leaves an entry.
        db::testing::log().push_back(n > 0 ? std::string(target, static_cast<std::size_t>(n)) : std::string("?"));
    }
    return real ? real(fd) : 0;
}
