#pragma once
// What the scanner protocol needs of the serial link and of its
// surroundings: frames out, replies in, stale input dropped, the event loop
// and a millisecond clock. CipherLink is the real one; tests use
// tb::testing::ScriptedLink with a fake clock.

#include <QByteArray>
#include <cstdint>
#include <optional>

namespace tb {

class ScannerLink {
public:
    virtual ~ScannerLink() = default;

    // Writes the whole frame. True when the link took every byte.
    virtual bool write(const QByteArray& frame) = 0;
    // One carriage-return-terminated reply (the CR included, at most 255
    // bytes) within 500 ms; nullopt when none completed in time.
    virtual std::optional<QByteArray> read() = 0;
    // Drops every byte received and not read yet.
    virtual void purge() = 0;
    // One turn of the event loop (an Abort click, a repaint).
    virtual void yield() = 0;
    // Runs the event loop until nowMs() reaches `deadlineMs`.
    virtual void waitWithEvents(std::int64_t deadlineMs) = 0;
    // A monotonic clock in milliseconds.
    virtual std::int64_t nowMs() = 0;
};

}  // namespace tb
