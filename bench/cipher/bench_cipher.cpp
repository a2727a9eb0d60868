// bench_cipher: frames through the library and the simulated cradle.
//
// 1. Paced line at 115200, 38400 and 19200 bit/s: a stream of stop-and-wait
//    exchanges (a 40-byte frame out, a 30-byte reply back). Achieved bytes per
//    second over the line rate (8N1: 10 bits a byte). Goal: at least 0.95.
// 2. Unpaced: mean round trip of WriteIrCom + vbReadIrCom against a bare
//    write/poll/read loop on the same simulator.
// Exits 1 when a paced ratio misses the goal.
#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

#include "Cipher.h"
#include "cradlesim/cradle_sim.h"

namespace {

using Clock = std::chrono::steady_clock;
using Bytes = std::vector<std::uint8_t>;

// Counts the length byte too, so one exchange puts 40 + 30 = 70 bytes on the line.
constexpr std::size_t kFrame = 40;
constexpr std::size_t kReply = 30;

// Answers every length-prefixed frame at once with a fixed CR-terminated reply.
class FrameEcho final : public cradlesim::Device {
public:
    // Drops a partial frame, so that it cannot run into the first frame of the next opening.
    void portClosed() override { buf_.clear(); }
    void received(cradlesim::DeviceIo& io, std::span<const std::uint8_t> bytes, cradlesim::TimePoint) override {
        // A frame may come in pieces, or several may come together, so bytes are gathered first
        // and only whole frames are taken off.
        buf_.insert(buf_.end(), bytes.begin(), bytes.end());
        // The length byte counts itself: a frame starting with 40 is taken off once 40 bytes are
        // in. The empty test has to come first because buf_[0] needs an element, and a length of 0
        // must stop the loop, since erasing nothing would repeat it forever.
        while (!buf_.empty() && buf_.size() >= buf_[0] && buf_[0] > 0) {
            buf_.erase(buf_.begin(), buf_.begin() + buf_[0]);
            Bytes reply(kReply - 1, '7');
            reply.push_back(0x0D);
            io.send(std::move(reply), cradlesim::Millis(0));
        }
    }

private:
    Bytes buf_;
};

Bytes frame() {
    Bytes f(kFrame, '3');
    f[0] = static_cast<std::uint8_t>(kFrame);
    return f;
}

double seconds(Clock::duration d) { return std::chrono::duration<double>(d).count(); }

// One stop-and-wait step: the next frame goes out only after the whole reply is in. The expected
// count of 30 includes the closing CR.
bool exchange(const Bytes& f) {
    char buf[256];
    return WriteIrCom(f.data(), static_cast<std::int32_t>(f.size())) == 1 &&
           vbReadIrCom(buf) == static_cast<std::int32_t>(kReply);
}

// Returns the achieved ratio, or -1 on a failure.
double pacedRun(std::uint32_t rate) {
    cradlesim::SimOptions opt;
    opt.paced = true;
    cradlesim::CradleSim sim(opt, std::make_unique<FrameEcho>());
    // The library is opened by port number, so the simulator's path has to be in the environment
    // before vbOpenIrCom runs.
    setenv("CIPHER_COM1", sim.slavePath().c_str(), 1);
    if (vbOpenIrCom(1, static_cast<std::int32_t>(rate)) != 1) return -1;
    const Bytes f = frame();
    // Untimed exchanges first, so that the costs of a fresh opening stay out of the measurement.
    for (int i = 0; i < 3; ++i)
        if (!exchange(f)) return -1;

    const double lineBytesPerSec = rate / 10.0;
    // At 115200 the line carries 11520 bytes a second, so 2 * 11520 / 70 gives 329 exchanges; at
    // 19200 it gives 54.
    const int n = static_cast<int>(2.0 * lineBytesPerSec / (kFrame + kReply));  // about 2 s of line time
    // The simulator's counters also hold the bytes of the opening and the warm-up, so only the
    // difference between two snapshots is used.
    const cradlesim::Log before = sim.log();
    const auto t0 = Clock::now();
    for (int i = 0; i < n; ++i)
        if (!exchange(f)) return -1;
    const double elapsed = seconds(Clock::now() - t0);
    const cradlesim::Log after = sim.log();
    CloseIrCom();

    // Both directions are added because the exchanges use the line one way at a time. At 115200
    // the 329 exchanges make 23030 bytes, which take 1.999 s at the full rate, so the goal allows
    // about 2.104 s.
    const auto wire = (after.rxBytes - before.rxBytes) + (after.txBytes - before.txBytes);
    const double achieved = static_cast<double>(wire) / elapsed;
    const double ratio = achieved / lineBytesPerSec;
    std::printf("paced %6u bit/s: %5d exchanges, %llu bytes on the wire in %.3f s: %8.1f B/s of %8.1f B/s, ratio %.3f %s\n",
                rate, n, static_cast<unsigned long long>(wire), elapsed, achieved, lineBytesPerSec, ratio,
                ratio >= 0.95 ? "(goal 0.95 met)" : "(BELOW the goal of 0.95)");
    return ratio;
}

// Mean microseconds per exchange through the library, or -1 on a failure. The 100 exchanges before
// the clock match those in bareRoundTripUs, so both sides start warm.
double cipherRoundTripUs(int n) {
    cradlesim::CradleSim sim({}, std::make_unique<FrameEcho>());
    setenv("CIPHER_COM1", sim.slavePath().c_str(), 1);
    if (vbOpenIrCom(1, 115200) != 1) return -1;
    const Bytes f = frame();
    for (int i = 0; i < 100; ++i)
        if (!exchange(f)) return -1;
    const auto t0 = Clock::now();
    for (int i = 0; i < n; ++i)
        if (!exchange(f)) return -1;
    const double us = seconds(Clock::now() - t0) * 1e6 / n;
    CloseIrCom();
    return us;
}

double bareRoundTripUs(int n) {
    cradlesim::CradleSim sim({}, std::make_unique<FrameEcho>());
    const int fd = ::open(sim.slavePath().c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return -1;
    // A zeroed termios has no echo, no line editing and no output translation, so frame bytes pass
    // through unchanged.
    termios t{};
    t.c_cflag = CS8 | CREAD | CLOCAL;
    cfsetispeed(&t, B9600);
    cfsetospeed(&t, B9600);
    tcsetattr(fd, TCSADRAIN, &t);
    while (sim.phase() != cradlesim::Phase::Command) usleep(1000);
    const std::uint8_t q = 0x51;  // straight to transparent at 9600
    if (::write(fd, &q, 1) != 1) return -1;
    while (sim.phase() != cradlesim::Phase::Transparent) usleep(1000);
    const Bytes f = frame();
    auto once = [&] {
        if (::write(fd, f.data(), f.size()) != static_cast<ssize_t>(f.size())) return false;
        std::size_t got = 0;
        std::uint8_t buf[256];
        std::uint8_t last = 0;
        // The filler of the reply is '7', so a CR as the last byte read marks its end even when it
        // arrives in several reads.
        while (last != 0x0D) {
            pollfd p{fd, POLLIN, 0};
            if (::poll(&p, 1, 500) != 1) return false;
            const ssize_t r = ::read(fd, buf, sizeof buf);
            if (r > 0) {
                got += static_cast<std::size_t>(r);
                last = buf[r - 1];
            }
        }
        return got == kReply;
    };
    for (int i = 0; i < 100; ++i)
        if (!once()) return -1;
    const auto t0 = Clock::now();
    for (int i = 0; i < n; ++i)
        if (!once()) return -1;
    const double us = seconds(Clock::now() - t0) * 1e6 / n;
    ::close(fd);
    return us;
}

}  // namespace

int main() {
    ShowErrorMessage(0);
    bool ok = true;
    for (std::uint32_t rate : {115200u, 38400u, 19200u}) {
        const double r = pacedRun(rate);
        if (r < 0) std::printf("paced %6u bit/s: exchange failed\n", rate);
        // A failed run returns -1, which is below 0.95 and so fails the benchmark as well. The
        // unpaced times further down are only printed.
        ok = ok && r >= 0.95;
    }
    const int n = 5000;
    const double c = cipherRoundTripUs(n);
    const double b = bareRoundTripUs(n);
    std::printf("unpaced round trip (%zu-byte frame, %zu-byte reply), mean of %d: Cipher %.1f us, bare write/poll/read %.1f us\n",
                kFrame, kReply, n, c, b);
    return ok ? 0 : 1;
}
