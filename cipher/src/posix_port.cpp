#include "posix_port.h"

#include <cerrno>
#include <ctime>
#include <fcntl.h>
#include <linux/serial.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

namespace cipher {

namespace {

speed_t speedConstant(std::uint32_t bits) {
    switch (bits) {
        case 19200: return B19200;
        case 38400: return B38400;
        case 57600: return B57600;
        case 115200: return B115200;
        default: return B9600;
    }
}

timespec toTimespec(TimePoint t) {
    const auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(t.time_since_epoch()).count();
    timespec ts{};
    ts.tv_sec = static_cast<time_t>(ns / 1'000'000'000);
    ts.tv_nsec = static_cast<long>(ns % 1'000'000'000);
    return ts;
}

// Waits for `events` on fd until the deadline; EINTR resumes with the time left.
Wait waitFor(int fd, short events, TimePoint deadline) {
    for (;;) {
        const auto left = deadline - std::chrono::steady_clock::now();
        timespec ts{};
        if (left > Duration::zero()) {
            const auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(left).count();
            ts.tv_sec = static_cast<time_t>(ns / 1'000'000'000);
            ts.tv_nsec = static_cast<long>(ns % 1'000'000'000);
        }
        pollfd p{fd, events, 0};
        const int r = ppoll(&p, 1, &ts, nullptr);
        if (r < 0 && errno == EINTR) continue;
        if (r < 0) return Wait::Hangup;
        if (r == 0) return Wait::Timeout;
        if (p.revents & (POLLHUP | POLLERR | POLLNVAL)) return Wait::Hangup;
        return Wait::Ready;
    }
}

class PosixPort final : public Port {
public:
    explicit PosixPort(int fd) : fd_(fd) {}
    ~PosixPort() override {
        // On a pseudo-terminal the exclusive flag outlives the close while the
        // other side lives; clear it so the next opener is not refused.
        ::ioctl(fd_, TIOCNXCL);
        ::close(fd_);
    }

    bool apply(const LineSettings& s, bool verify) override {
        termios t{};
        t.c_iflag = 0;
        t.c_oflag = 0;
        t.c_lflag = 0;
        t.c_cflag = CS8 | CREAD | CLOCAL;
        t.c_cc[VMIN] = 0;
        t.c_cc[VTIME] = 0;
        const speed_t sp = speedConstant(s.speed);
        cfsetispeed(&t, sp);
        cfsetospeed(&t, sp);
        bool ok = ::tcsetattr(fd_, TCSADRAIN, &t) == 0;
        // Modem lines: a pseudo-terminal and some USB drivers refuse these.
        int dtr = TIOCM_DTR;
        int rts = TIOCM_RTS;
        (void)::ioctl(fd_, s.dtr ? TIOCMBIS : TIOCMBIC, &dtr);
        (void)::ioctl(fd_, s.rts ? TIOCMBIS : TIOCMBIC, &rts);
        if (!verify || !ok) return ok;
        // tcsetattr succeeds when any part of the change was made: read back.
        termios got{};
        if (::tcgetattr(fd_, &got) != 0) return false;
        return cfgetispeed(&got) == sp && cfgetospeed(&got) == sp && (got.c_cflag & CSIZE) == CS8 &&
               (got.c_cflag & (PARENB | CSTOPB | CRTSCTS)) == 0 && (got.c_iflag & (IXON | IXOFF)) == 0;
    }

    long read(std::uint8_t* buf, std::size_t max) override {
        for (;;) {
            const ssize_t n = ::read(fd_, buf, max);
            if (n >= 0) return static_cast<long>(n);
            if (errno == EINTR) continue;
            if (errno == EAGAIN || errno == EWOULDBLOCK) return 0;
            return -1;
        }
    }

    long write(const std::uint8_t* buf, std::size_t count) override {
        for (;;) {
            const ssize_t n = ::write(fd_, buf, count);
            if (n >= 0) return static_cast<long>(n);
            if (errno == EINTR) continue;
            if (errno == EAGAIN || errno == EWOULDBLOCK) return 0;
            return -1;
        }
    }

    Wait waitReadable(TimePoint deadline) override { return waitFor(fd_, POLLIN, deadline); }
    Wait waitWritable(TimePoint deadline) override { return waitFor(fd_, POLLOUT, deadline); }
    bool flushInput() override { return ::tcflush(fd_, TCIFLUSH) == 0; }

private:
    int fd_;
};

}  // namespace

std::unique_ptr<Port> openPosixPort(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return nullptr;
    // A regular file or FIFO named by the environment is never written to.
    // flock keeps out every other opener that locks, root included; TIOCEXCL
    // also keeps out non-root openers that do not lock.
    if (!::isatty(fd) || ::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        ::close(fd);
        return nullptr;
    }
    (void)::ioctl(fd, TIOCEXCL);
    // Many USB serial drivers hold short replies for a latency timer unless
    // asked not to; ports without the call (a pseudo-terminal) refuse it.
    serial_struct ss{};
    if (::ioctl(fd, TIOCGSERIAL, &ss) == 0) {
        ss.flags |= ASYNC_LOW_LATENCY;
        (void)::ioctl(fd, TIOCSSERIAL, &ss);
    }
    return std::make_unique<PosixPort>(fd);
}

TimePoint SystemClock::now() { return std::chrono::steady_clock::now(); }

void SystemClock::sleepUntil(TimePoint t) {
    const timespec ts = toTimespec(t);
    while (::clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &ts, nullptr) == EINTR) {
    }
}

}  // namespace cipher
