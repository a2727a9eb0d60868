// cradlesim: runs the simulated cradle until SIGINT or SIGTERM.
//   cradlesim [--rate N] [--absent] [--paced] [--latency MS] [--reply TEXT]
//             [--no-speed-check] [--link PATH] [--log FILE|-]
//             [--scanner [--fixture FILE] [--dump-at-exit]]
// Prints the serial port path to use (for example CIPHER_COM1=<path>).
// With --scanner the batch scanner sits behind the cradle: --fixture loads
// its files ("<file>: field~field~..." a line), --dump-at-exit prints them in
// the same form on standard output when the simulator stops.
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unistd.h>

#include "cradlesim/cradle_sim.h"
#include "cradlesim/scanner_control.h"
#include "cradlesim/scanner_fixture.h"

namespace {

// A signal handler may portably write little more than an object of this type, so the handler only
// sets the flag and all cleanup happens in main.
volatile std::sig_atomic_t g_stop = 0;
void onSignal(int) { g_stop = 1; }

// Appends to out, which may hold part of the file when a read error makes the result false.
bool readFile(const std::string& path, std::string& out) {
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return false;
    char buf[4096];
    std::size_t n = 0;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) out.append(buf, n);
    const bool ok = !std::ferror(f);
    std::fclose(f);
    return ok;
}

int usage() {
    std::fprintf(stderr,
                 "usage: cradlesim [--rate N] [--absent] [--paced] [--latency MS] [--reply TEXT]\n"
                 "                 [--no-speed-check] [--link PATH] [--log FILE|-]\n"
                 "                 [--scanner [--fixture FILE] [--dump-at-exit]]\n");
    // Exit status 2 marks a wrong command line; failures with files or the link return 1.
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    cradlesim::SimOptions opt;
    std::string link;
    std::string logPath;
    std::string reply = "True";
    bool scanner = false;
    bool replyGiven = false;
    bool dumpAtExit = false;
    std::string fixturePath;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        // Steps i past the value, so the loop does not see it as an option. Whatever follows is
        // taken: in "--rate --absent" the rate is the text "--absent", which strtoul turns into 0.
        // Null means the command line ended.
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
            replyGiven = true;
        } else if (a == "--scanner") {
            scanner = true;
        } else if (a == "--fixture") {
            const char* v = value();
            if (!v) return usage();
            fixturePath = v;
        } else if (a == "--dump-at-exit") {
            dumpAtExit = true;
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
    // The fixture and the dump need the scanner's files, which the scripted device lacks.
    if (!scanner && (!fixturePath.empty() || dumpAtExit)) return usage();
    // reply starts as "True", so its value cannot tell whether the option was given; hence the
    // separate flag.
    if (scanner && replyGiven) return usage();
    cradlesim::ScanFiles fixture;
    // Loaded before the simulator and the link exist, so a bad fixture ends the program without
    // leaving a link behind.
    if (!fixturePath.empty()) {
        std::string text;
        if (!readFile(fixturePath, text)) {
            std::perror(fixturePath.c_str());
            return 1;
        }
        if (const std::string error = cradlesim::parseScannerFixture(text, fixture); !error.empty()) {
            std::fprintf(stderr, "%s: %s\n", fixturePath.c_str(), error.c_str());
            return 1;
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
    opt.echoLog = logFile;

    std::unique_ptr<cradlesim::Device> device;
    if (scanner) {
        device = std::make_unique<cradlesim::ScannerDevice>();
    } else {
        auto scripted = std::make_unique<cradlesim::ScriptedDevice>();
        scripted->setDefaultReply(cradlesim::lineReply(reply));
        device = std::move(scripted);
    }
    // The simulator takes over the device, so from here the scanner is reached only through
    // control, which is declared after sim and therefore destroyed before it.
    cradlesim::CradleSim sim(opt, std::move(device));
    cradlesim::ScannerControl control(sim);
    if (scanner)
        for (int i = 0; i < cradlesim::kScannerFiles; ++i) control.setFile(i, fixture[static_cast<std::size_t>(i)]);

    if (!link.empty()) {
        ::unlink(link.c_str());
        // symlink() fails if the name exists, so a link left by an earlier run has to be removed
        // first.
        if (::symlink(sim.slavePath().c_str(), link.c_str()) != 0) {
            std::perror(link.c_str());
            return 1;
        }
    }
    // Printed once the link is in place, so a reader can open the path at once. Without the flush
    // the line would sit in the buffer when standard output is a pipe, and a waiting client would
    // never get it.
    std::printf("%s\n", link.empty() ? sim.slavePath().c_str() : link.c_str());
    std::fflush(stdout);

    // By default both signals would kill the process; caught, they let it go on to remove the
    // link, print the dump and report the totals.
    std::signal(SIGINT, onSignal);
    std::signal(SIGTERM, onSignal);
    while (!g_stop) ::pause();

    if (!link.empty()) ::unlink(link.c_str());
    if (dumpAtExit) {
        std::fputs(cradlesim::formatScannerFiles(control.files()).c_str(), stdout);
        std::fflush(stdout);
    }
    const cradlesim::Log log = sim.log();
    // The totals go to standard error, so they do not mix with the path and the dump on standard
    // output.
    std::fprintf(stderr, "cradlesim: %llu bytes received, %llu sent\n", static_cast<unsigned long long>(log.rxBytes),
                 static_cast<unsigned long long>(log.txBytes));
    if (logFile && logFile != stdout) std::fclose(logFile);
    return 0;
}
