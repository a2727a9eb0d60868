/*
 * Creates the pseudo-terminal pair and wraps its master descriptor in non-blocking reads and
 * writes. The constructor makes the line raw at 9600 and turns on packet mode, in which each read
 * starts with a status byte; readPacket removes that byte and sorts the result. The slave's
 * settings are read through the same descriptor.
 */
#include "cradlesim/pty_master.h"

#include <cerrno>
#include <fcntl.h>
#include <stdlib.h>
#include <sys/ioctl.h>
#include <system_error>
#include <unistd.h>

namespace cradlesim {

std::uint32_t bitsPerSecond(speed_t s) {
    switch (s) {
        case B1200: return 1200;
        case B2400: return 2400;
        case B4800: return 4800;
        case B9600: return 9600;
        case B19200: return 19200;
        case B38400: return 38400;
        case B57600: return 57600;
        case B115200: return 115200;
        case B230400: return 230400;
        default: return 0;
    }
}

PtyMaster::PtyMaster() {
    fd_ = ::posix_openpt(O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd_ < 0) throw std::system_error(errno, std::generic_category(), "posix_openpt");
    char name[128];
    if (::grantpt(fd_) != 0 || ::unlockpt(fd_) != 0 || ::ptsname_r(fd_, name, sizeof name) != 0) {
        // Saved because close may overwrite errno. The descriptor is closed by hand here, since
        // the destructor does not run when a constructor throws.
        const int e = errno;
        ::close(fd_);
        throw std::system_error(e, std::generic_category(), "pty slave");
    }
    slavePath_ = name;
    // Settings made through the master apply to the slave.
    termios t{};
    if (::tcgetattr(fd_, &t) == 0) {
        cfmakeraw(&t);
        t.c_cflag |= CLOCAL | CREAD;
        // With both at 0, a read on the slave returns at once with whatever is there, until the
        // program chooses otherwise.
        t.c_cc[VMIN] = 0;
        t.c_cc[VTIME] = 0;
        cfsetispeed(&t, B9600);
        cfsetospeed(&t, B9600);
        ::tcsetattr(fd_, TCSANOW, &t);
    }
    int on = 1;
    if (::ioctl(fd_, TIOCPKT, &on) != 0) {
        const int e = errno;
        ::close(fd_);
        throw std::system_error(e, std::generic_category(), "TIOCPKT");
    }
}

PtyMaster::~PtyMaster() {
    if (fd_ >= 0) ::close(fd_);
}

termios PtyMaster::slaveTermios() const {
    termios t{};
    ::tcgetattr(fd_, &t);
    return t;
}

std::uint32_t PtyMaster::slaveSpeed() const {
    termios t{};
    if (::tcgetattr(fd_, &t) != 0) return 0;
    return bitsPerSecond(cfgetospeed(&t));
}

PtyMaster::ReadKind PtyMaster::readPacket(std::vector<std::uint8_t>& out, std::uint8_t& status) {
    // One status byte and up to 4096 bytes of data.
    std::uint8_t buf[4097];
    for (;;) {
        const ssize_t n = ::read(fd_, buf, sizeof buf);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return ReadKind::Empty;
        // Linux fails the read with EIO once the slave is closed; other errors end up here too.
        if (n <= 0) return ReadKind::Closed;
        if (buf[0] != TIOCPKT_DATA) {
            status = buf[0];
            return ReadKind::Control;
        }
        // A read of 5 bytes gives 4 of data; a status byte alone counts as Empty.
        out.assign(buf + 1, buf + n);
        return out.empty() ? ReadKind::Empty : ReadKind::Data;
    }
}

long PtyMaster::write(const std::uint8_t* bytes, std::size_t n) {
    for (;;) {
        const ssize_t w = ::write(fd_, bytes, n);
        if (w >= 0) return static_cast<long>(w);
        if (errno == EINTR) continue;
        // Returning 0 lets the caller keep the bytes and try again, while -1 makes it give them
        // up.
        if (errno == EAGAIN || errno == EWOULDBLOCK) return 0;
        return -1;
    }
}

}  // namespace cradlesim
