// The link to the infrared cradle adapter: opening with adapter discovery and
// programming, frame writes and carriage-return-terminated reads within their
// time limits. One Link holds at most one open port.
#pragma once

#include <array>
#include <chrono>
#include <cstdint>
#include <memory>

#include "messages.h"
#include "port.h"

namespace cipher {

// The rate the port uses after the adapter was programmed for `requested`,
// and the code byte that programs it: 115200 '6', 57600 '5', 38400 '4',
// 19200 '3', anything else '2' at 9600.
struct RateCode {
    std::uint32_t rate;
    std::uint8_t code;
};
RateCode rateCodeFor(std::int32_t requested);

class Link {
public:
    static constexpr std::chrono::milliseconds kReplyLimit{500};
    static constexpr std::chrono::milliseconds kLongReplyLimit{5000};
    static constexpr std::size_t kMaxKept = 255;

    // The clock and messages must outlive the link; `opener` opens a device
    // path for exclusive use.
    Link(Clock& clock, PortOpener opener, const Messages& messages);
    ~Link();
    Link(const Link&) = delete;
    Link& operator=(const Link&) = delete;

    // Opens the caller's port number, finds the adapter and programs it.
    // Returns 1 when open; 0 when the port could not be opened; -1 when no
    // adapter answered or the final settings were refused (port closed).
    // A port already open is closed first. Shows the matching message.
    std::int32_t open(std::int32_t port, std::int32_t rate);
    bool isOpen() const { return port_ != nullptr; }
    void close();

    // Returns 1 when all bytes were accepted within 50 + 5 * count ms, else 0.
    std::int32_t write(const void* bytes, std::int32_t count);

    // Reads one reply within `limit`. Returns the count kept (the final CR
    // included, at most 255; line() then holds the bytes and a NUL), or -1 on
    // time-out or with no port.
    std::int32_t readReply(Duration limit);
    const char* line() const { return reinterpret_cast<const char*>(line_.data()); }

    // Reads one reply within kLongReplyLimit. Returns line(), or nullptr
    // after showing "Time out!" on time-out or with no port.
    const char* readLongReply();

    // Discards pending input. Returns 1 when done, 0 with no port or a refusal.
    std::int32_t purge();

private:
    bool configure(std::int32_t requested, LineSettings& s);
    bool probe(std::uint32_t rate, LineSettings& s);
    void delay100ms();
    void sendByte(std::uint8_t b);

    Clock& clock_;
    PortOpener opener_;
    const Messages& messages_;
    std::unique_ptr<Port> port_;
    std::array<std::uint8_t, 256> line_{};
    std::array<std::uint8_t, 256> chunk_{};
};

}  // namespace cipher
