/*
 * Interprets the program's bytes one at a time as a small state machine. Opening the port enters
 * Command, where 0x0F is echoed, 0x07 makes the next byte a rate code, and 0x51 applies the stored
 * rate and enters Transparent. From then on bytes pass to the host's toDevice until the port
 * closes. Closing drops a pending rate but keeps the current one for the next connection.
 */
#include "cradlesim/adapter.h"

#include <cstdio>

namespace cradlesim {

namespace {

std::optional<std::uint32_t> rateOfCode(std::uint8_t code) {
    switch (code) {
        case 0x32: return 9600;
        case 0x33: return 19200;
        case 0x34: return 38400;
        case 0x35: return 57600;
        case 0x36: return 115200;
        default: return std::nullopt;
    }
}

std::string hex(std::uint8_t b) {
    char s[8];
    std::snprintf(s, sizeof s, "%02X", b);
    return s;
}

}  // namespace

const char* phaseName(Phase p) {
    switch (p) {
        case Phase::Closed: return "closed";
        case Phase::Command: return "command";
        case Phase::AwaitCode: return "await-code";
        case Phase::Transparent: return "transparent";
    }
    return "?";
}

Adapter::Adapter(AdapterHost& host, std::uint32_t rate, bool present) : host_(host), rate_(rate), present_(present) {}

void Adapter::setPhase(Phase p) {
    if (p == phase_) return;
    phase_ = p;
    host_.adapterEvent(false, std::string("phase ") + phaseName(p) + " at " + std::to_string(rate_));
}

void Adapter::portOpened() {
    pending_.reset();
    setPhase(Phase::Command);
}

void Adapter::portClosed() {
    pending_.reset();
    setPhase(Phase::Closed);
}

void Adapter::received(std::span<const std::uint8_t> bytes, bool heard, TimePoint at) {
    if (phase_ == Phase::Closed || bytes.empty()) return;
    if (!heard) {
        // Lost on the line; a real receiver may make garbage of it.
        if (phase_ != Phase::Transparent && present_ && faults_.garbageOnForeignProbe > 0) {
            std::vector<std::uint8_t> junk;
            for (int i = 0; i < faults_.garbageOnForeignProbe; ++i) junk.push_back(i % 2 == 0 ? 0xE0 : 0x0F);
            host_.adapterSend(std::move(junk), Millis(0), 1);
        }
        return;
    }
    // One read can hold both commands and data: in 07 34 51 41 42 the first three bytes are
    // consumed as commands and 41 42 go on to the device.
    std::size_t i = 0;
    while (i < bytes.size() && phase_ != Phase::Transparent) command(bytes[i++]);
    if (i < bytes.size()) host_.toDevice(bytes.subspan(i), at);
}

void Adapter::command(std::uint8_t b) {
    // An absent adapter ignores every command, so it stays in Command and the device gets nothing.
    if (!present_) return;
    if (phase_ == Phase::AwaitCode) {
        if (auto r = rateOfCode(b)) {
            pending_ = *r;
        } else {
            host_.adapterEvent(true, "rate code " + hex(b) + " unknown");
        }
        // Either way the code byte is used up; an unknown one leaves an earlier pending rate in
        // place.
        setPhase(Phase::Command);
        return;
    }
    switch (b) {
        case 0x0F:
            for (int k = 0; k < faults_.echoCount; ++k) host_.adapterSend({0x0F}, Millis(faults_.echoDelayMs), 2);
            break;
        case 0x07:
            setPhase(Phase::AwaitCode);
            break;
        case 0x51:
            // The rate must change before the phase, because setPhase reports it: 07 36 51 logs
            // "phase transparent at 115200".
            if (pending_) rate_ = *pending_;
            pending_.reset();
            setPhase(Phase::Transparent);
            if (!faults_.chatterAfterProgramming.empty())
                host_.adapterSend(faults_.chatterAfterProgramming, Millis(20), 0);
            break;
        default:
            host_.adapterEvent(true, "command byte " + hex(b) + " ignored");
            break;
    }
}

}  // namespace cradlesim
