// The master side of a pseudo-terminal pair, in packet mode. The slave is the
// program's serial port; the simulator never opens it.
#pragma once

#include <cstdint>
#include <string>
#include <termios.h>
#include <vector>

namespace cradlesim {

class PtyMaster {
public:
    // Opens a new pair and sets the slave raw (a fresh slave echoes and
    // buffers lines). Throws std::system_error when the system refuses.
    PtyMaster();
    ~PtyMaster();
    PtyMaster(const PtyMaster&) = delete;
    PtyMaster& operator=(const PtyMaster&) = delete;

    int fd() const { return fd_; }
    const std::string& slavePath() const { return slavePath_; }
    // The slave's settings as the program left them.
    termios slaveTermios() const;
    // The program's current speed in bits per second, 0 when unknown.
    std::uint32_t slaveSpeed() const;

    enum class ReadKind { Data, Control, Empty, Closed };
    // Reads one packet: Data fills `out`; Control sets `status` (TIOCPKT_*
    // bits, e.g. the program purged its input); Empty = nothing there;
    // Closed = the slave is not open.
    ReadKind readPacket(std::vector<std::uint8_t>& out, std::uint8_t& status);
    // Returns the count written, 0 when full, -1 on an error.
    long write(const std::uint8_t* bytes, std::size_t n);

private:
    int fd_ = -1;
    std::string slavePath_;
};

// B9600 ... B115200 (and the other standard constants) to bits per second;
// 0 for anything else.
std::uint32_t bitsPerSecond(speed_t s);

}  // namespace cradlesim
