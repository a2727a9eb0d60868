// A conduit stand-in in a child process: it takes the commands of the real
// LodeUtil queue, sets the session state as the conduit does and sends its
// notices through the real bus, waiting on the wait flag after each. What
// it did goes to a log file, one line per event, read after it ended.
#pragma once

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <string>

#include "kit/KitTestSupport.h"
#include "lode_ipc.h"
#include "lodeutil.h"

namespace lodecontrol::testing {

struct Fake_Conduit_Options {
    std::uint32_t creator = 0x484E5A37;  // 'HNZ7'
    bool start = true;                   // broadcast 1 first
    bool commands = true;                // take and run the queue
    bool finish = true;                  // broadcast 2 at the end
    bool ownsFlag = true;                // LF_SetWaitFlag(0) before each broadcast, as the conduit does
    bool wait = true;                    // wait while the flag is raised after each broadcast
    std::string log;                     // the log file
};

namespace detail {

inline void Log(const std::string& path, const std::string& line) {
    std::ofstream out(path, std::ios::app);
    out << line << '\n';
}

inline void Notice(const Fake_Conduit_Options& o, std::int32_t code, std::int32_t result) {
    if (o.ownsFlag) LF_SetWaitFlag(0);
    const int answered = lf::Broadcast(static_cast<std::uint16_t>(LF_GetRegisteredMsg()), code, result);
    Log(o.log, "notice " + std::to_string(code) + " " + std::to_string(result) + " answered " +
                   std::to_string(answered));
    if (!o.wait) return;
    const auto start = std::chrono::steady_clock::now();
    const lf::WaitEnd end = lf::WaitWhileFlagRaised([] {});
    const auto ms =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count();
    Log(o.log, std::string(end == lf::WaitEnd::Lowered ? "released" : "limit") + " after " + std::to_string(ms));
}

[[noreturn]] inline void Run(const Fake_Conduit_Options& o) {
    LF_SetCreatorId(o.creator);
    if (o.start) Notice(o, 1, 0);
    std::int32_t overall = 1;
    if (o.commands) {
        std::int32_t type = 0, flags = 0, major = 0, minor = 0;
        char file[260] = {};
        std::uint32_t creator = 0;
        const char* plugin = nullptr;
        while (LF_GetNextCommandEx(&type, file, sizeof file, &creator, &plugin, &flags, &major, &minor)) {
            char head[64];
            std::snprintf(head, sizeof head, "take %d %08X ", type, creator);
            Log(o.log, head + std::string(file) + " " + (plugin ? plugin : "-") + " " + std::to_string(flags) +
                           " " + std::to_string(major) + " " + std::to_string(minor));
            std::int32_t result = 1;
            if (type == 4) kittest::WriteFile(file, "received");
            else result = std::ifstream(file).good() ? 1 : 0;
            LF_SetCmdType(type);
            LF_SetCmdFilename(file);
            Notice(o, 3, result);
            overall = overall && result;
        }
    }
    if (o.finish) Notice(o, 2, overall);
    _exit(0);
}

}  // namespace detail

// Starts the fake conduit; its process id.
inline pid_t Start_Fake_Conduit(const Fake_Conduit_Options& options) {
    const pid_t pid = fork();
    if (pid == 0) detail::Run(options);
    return pid;
}

// Runs the event loop until the process ends or `ms` passed (then kills
// it); true when it ended by itself with status 0.
inline bool Run_Until_Exit(pid_t pid, int ms = 20000) {
    int status = -1;
    bool ended = false;
    QEventLoop loop;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (waitpid(pid, &status, WNOHANG) == pid) {
            ended = true;
            loop.quit();
        }
    });
    poll.start(2);
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
    if (!ended) {
        kill(pid, SIGKILL);
        waitpid(pid, &status, 0);
        return false;
    }
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// Runs the event loop for `ms` (a handler's nested modal loop).
inline void Spin(int ms) {
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

}  // namespace lodecontrol::testing
