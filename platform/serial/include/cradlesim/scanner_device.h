// The batch scanner behind the simulated cradle: it parses the program's
// frames by their length byte, answers the commands "0" to "6" and the
// resynchronisation burst, keeps its seven files across closes, and can be
// told to misbehave frame by frame.
//
// Every method runs on the simulator's loop thread (or on a test's own thread
// when the device is driven without a simulator). Tests of a running
// simulator reach it through ScannerControl.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "cradlesim/device.h"
#include "cradlesim/scripted_device.h"

namespace cradlesim {

// Files 0-4 are the scan files ({item, qty[, description]}), 5 the item file
// ({item, desc, vendor, std, cost, qty, location, list}), 6 the prefix index
// ({prefix, position}). A record's fields are the bytes as received
// (Windows-1252), in the order command "3" sends them.
inline constexpr int kScannerFiles = 7;
inline constexpr int kDisplayLines = 6;
using ScanFields = std::vector<std::string>;
using ScanFile = std::vector<ScanFields>;
using ScanFiles = std::array<ScanFile, kScannerFiles>;

struct ScannerOptions {
    bool syncOnOpen = true;             // false: the user never pressed "6" and Blue
    std::int64_t freeStart = 2'000'000; // free memory of an empty scanner
    std::int64_t recordOverhead = 16;   // a record costs its field bytes plus this
    double frameGapMs = 150;            // a longer pause inside a frame drops it
};

// What the scanner does with one received frame instead of answering it.
struct ScannerFault {
    enum class Action { Ignore, DropReply, Delay, Chunks, Replace };
    Action action = Action::Ignore;
    double delayMs = 600;      // Delay: the reply leaves this much later
    Reply chunks;              // Chunks: sent instead of the reply
    std::string replacement;   // Replace: sent instead of the reply (CR included)

    static ScannerFault ignore();                          // not executed, no reply
    static ScannerFault dropReply();                       // executed, no reply
    static ScannerFault delay(double ms = 600);            // executed, late reply
    static ScannerFault inChunks(Reply chunks);            // executed, reply replaced
    static ScannerFault replace(std::string bytes);        // executed, reply replaced
};
const char* actionName(ScannerFault::Action a);

// One decoded frame, as the scanner handled it.
struct ScannerFrame {
    double tMs = 0;           // since the device was made
    std::uint32_t rate = 0;   // the line's rate
    char command = 0;         // '0'..'6', or 'R' for a resynchronisation burst
    int file = -1;            // commands 0-3
    std::int64_t record = -1; // commands 2 and 3
    int line = -1;            // command 4
    int column = -1;          // command 4
    ScanFields fields;        // command 3, as stored
    std::string text;         // command 4's text, command 6's level
    std::string reply;        // the bytes sent back ("" for none)
    std::string fault;        // the fault applied, or "not in sync mode"; "" for none
    std::vector<std::uint8_t> bytes;  // the frame as received
};

struct ScannerViolation {
    double tMs = 0;
    std::string text;
    std::vector<std::uint8_t> bytes;
};

// One line per frame and violation, for failure messages.
std::string formatFrame(const ScannerFrame& f);

class ScannerDevice final : public Device {
public:
    explicit ScannerDevice(ScannerOptions options = {});

    // Device
    void portOpened(DeviceIo& io) override;
    void portClosed() override;
    void received(DeviceIo& io, std::span<const std::uint8_t> bytes, TimePoint at) override;
    void timer(DeviceIo& io, TimePoint now) override;

    // --- control (loop thread) ---
    const ScannerOptions& options() const { return opt_; }
    void setOptions(const ScannerOptions& o) { opt_ = o; }
    // Replaces a file's records; free memory follows (their cost is taken).
    void setFile(int file, ScanFile records);
    const ScanFile& file(int file) const { return files_.at(static_cast<std::size_t>(file)); }
    const ScanFiles& files() const { return files_; }
    std::int64_t freeMemory() const { return free_; }
    void setFreeMemory(std::int64_t bytes) { free_ = bytes; }
    bool syncMode() const { return syncMode_; }
    void setSyncMode(bool on) { syncMode_ = on; }
    // Lines 1 to 6 (index 0 is line 1), as Windows-1252 bytes.
    const std::array<std::string, kDisplayLines>& display() const { return display_; }
    const std::string& diagnosticLevel() const { return level_; }

    // Applies `f` to the `ordinal`-th (1-based, retries counted) frame of
    // `command` ('0'..'6', 'R' for resynchronisation bursts, '*' for any of
    // them); with `onward`, to that one and every later one. A fault for one
    // ordinal wins over an onward one, a command's over '*'.
    void setFault(char command, int ordinal, ScannerFault f, bool onward = false);
    void clearFaults();
    // How many frames of `command` (or '*') were received so far.
    int receivedCount(char command) const;

    const std::vector<ScannerFrame>& frames() const { return frames_; }
    const std::vector<ScannerViolation>& violations() const { return violations_; }
    std::string dump() const;

private:
    void feed(DeviceIo& io, std::uint8_t b, TimePoint at);
    void dropPartial(DeviceIo& io, const char* why);
    void frameDone(DeviceIo& io, TimePoint at);
    void resync(DeviceIo& io, TimePoint at);
    // Fills `f` from the frame's payload; false (and a violation) when malformed.
    bool decode(DeviceIo& io, ScannerFrame& f, TimePoint at);
    // Runs the frame's command; returns the reply.
    std::string execute(ScannerFrame& f);
    void handle(DeviceIo& io, ScannerFrame f);
    const ScannerFault* faultFor(char command, int ordinal, int anyOrdinal) const;
    void violation(DeviceIo& io, TimePoint at, std::string text, std::vector<std::uint8_t> bytes);
    double msSinceStart(TimePoint t) const;
    static std::int64_t cost(const ScanFields& fields, std::int64_t overhead);

    ScannerOptions opt_;
    TimePoint start_;
    ScanFiles files_;
    std::int64_t free_;
    bool syncMode_ = false;
    std::array<std::string, kDisplayLines> display_;
    std::string level_;

    std::vector<std::uint8_t> partial_;  // the frame being received
    int burst_ = 0;                      // 0xFF bytes of a resynchronisation so far
    TimePoint lastRx_{};

    std::map<std::pair<char, int>, ScannerFault> faults_;
    std::map<std::pair<char, int>, ScannerFault> onwardFaults_;
    std::map<char, int> counts_;

    std::vector<ScannerFrame> frames_;
    std::vector<ScannerViolation> violations_;
};

}  // namespace cradlesim
