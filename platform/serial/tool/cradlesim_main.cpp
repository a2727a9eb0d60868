// cradlesim: runs the simulated cradle until SIGINT or SIGTERM.
//   cradlesim [--rate N] [--absent] [--paced] [--latency MS] [--reply TEXT]
//             [--no-speed-check] [--link PATH] [--log FILE|-]
// Prints the serial port path to use (for example CIPHER_COM1=<path>).
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unistd.h>

#include "cradlesim/cradle_sim.h"

namespace {

// The handler only sets this flag; everything else at shutdown runs in main, since little may be
// called from within a signal handler.
volatile std::sig_atomic_t g_stop = 0;
void onSignal(int) { g_stop = 1; }

int usage() {
    std::fprintf(stderr,
                 "usage: cradlesim [--rate N] [--absent] [--paced] [--latency MS] [--reply TEXT]\n"
                 "                 [--no-speed-check] [--link PATH] [--log FILE|-]\n");
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    cradlesim::SimOptions opt;
    std::string link;
    std::string logPath;
    std::string reply = "True";
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        // Takes the next argument and advances i past it, so the loop does not read it as an
        // option. nullptr means the command line ended; a value is taken as it stands, even one
        // starting with "--".
        auto value = [&]() -> const char* { return i + 1 < argc ? argv[++i] : nullptr; };
        if (a == "--rate") {
            const char* v = value();
            if (!v) return usage();
            opt.adapterRate = static_cast<std::uint32_t>(std::strtoul(v, nullptr, 10));
        } else if (a == "--absent") {
            opt.adapterPresent = false;
        } else if (a == "--no-speed-check") {
            opt.checkSpeed = false;
        } else if (a == "--paced") {
            opt.paced = true;
        } else if (a == "--latency") {
            const char* v = value();
            if (!v) return usage();
            opt.latencyMs = std::strtod(v, nullptr);
        } else if (a == "--reply") {
            const char* v = value();
            if (!v) return usage();
            reply = v;
        } else if (a == "--link") {
            const char* v = value();
            if (!v) return usage();
            link = v;
        } else if (a == "--log") {
            const char* v = value();
            if (!v) return usage();
            logPath = v;
        } else {
            return usage();
        }
    }
    std::FILE* logFile = nullptr;
    if (logPath == "-") {
        logFile = stdout;
    } else if (!logPath.empty()) {
        logFile = std::fopen(logPath.c_str(), "w");
        if (!logFile) {
            std::perror(logPath.c_str());
            return 1;
        }
    }
    // The options go into the simulator's constructor, so the log stream must be opened and set
    // before it.
    opt.echoLog = logFile;

    auto device = std::make_unique<cradlesim::ScriptedDevice>();
    device->setDefaultReply(cradlesim::lineReply(reply));
    cradlesim::CradleSim sim(opt, std::move(device));

    // symlink fails when the name exists, so a link left by an earlier run is removed first.
    if (!link.empty()) {
        ::unlink(link.c_str());
        if (::symlink(sim.slavePath().c_str(), link.c_str()) != 0) {
            std::perror(link.c_str());
            return 1;
        }
    }
    std::printf("%s\n", link.empty() ? sim.slavePath().c_str() : link.c_str());
    // A pipe on stdout is fully buffered: without the flush a script waiting for the path would
    // get nothing while the program sleeps in pause.
    std::fflush(stdout);

    // Without handlers either signal would end the process at once and leave the link behind.
    std::signal(SIGINT, onSignal);
    std::signal(SIGTERM, onSignal);
    while (!g_stop) ::pause();

    if (!link.empty()) ::unlink(link.c_str());
    const cradlesim::Log log = sim.log();
    // The summary goes to stderr because stdout carries the path and, with "--log -", the log.
    std::fprintf(stderr, "cradlesim: %llu bytes received, %llu sent\n", static_cast<unsigned long long>(log.rxBytes),
                 static_cast<unsigned long long>(log.txBytes));
    if (logFile && logFile != stdout) std::fclose(logFile);
    return 0;
}
