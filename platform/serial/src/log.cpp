/*
 * Formats events as text and keeps the shared log under one mutex. The loop thread appends through
 * add and countBytes, while other threads copy the log with snapshot or block in waitFor until add
 * wakes them. The query methods of Log take no lock, so they belong on a snapshot or inside a
 * waitFor predicate.
 */
#include "cradlesim/log.h"

#include <cstdio>

namespace cradlesim {

const char* kindName(EventKind k) {
    switch (k) {
        case EventKind::Open: return "open";
        case EventKind::Close: return "close";
        case EventKind::Rx: return "rx";
        case EventKind::Noise: return "noise";
        case EventKind::Tx: return "tx";
        case EventKind::Purge: return "purge";
        case EventKind::Phase: return "phase";
        case EventKind::Violation: return "violation";
        case EventKind::Note: return "note";
    }
    return "?";
}

std::string formatEvent(const Event& e) {
    char head[96];
    std::snprintf(head, sizeof head, "%10.3f %10.3f %-9s %6u", e.tMs, e.sinceOpenMs, kindName(e.kind), e.speed);
    std::string line = head;
    for (std::uint8_t b : e.bytes) {
        char hex[4];
        // Space, two digits and the terminator fill the four bytes exactly.
        std::snprintf(hex, sizeof hex, " %02X", b);
        line += hex;
    }
    if (!e.text.empty()) line += "  " + e.text;
    return line;
}

std::vector<Event> Log::of(EventKind k) const {
    std::vector<Event> out;
    for (const auto& e : events)
        if (e.kind == k) out.push_back(e);
    return out;
}

std::size_t Log::count(EventKind k) const {
    std::size_t n = 0;
    for (const auto& e : events) n += (e.kind == k);
    return n;
}

std::vector<std::uint8_t> Log::received() const {
    std::vector<std::uint8_t> out;
    for (const auto& e : events)
        if (e.kind == EventKind::Rx || e.kind == EventKind::Noise) out.insert(out.end(), e.bytes.begin(), e.bytes.end());
    return out;
}

std::string Log::dump() const {
    std::string out;
    for (const auto& e : events) out += formatEvent(e) + "\n";
    return out;
}

void LogBook::add(Event e) {
    {
        std::lock_guard lock(mu_);
        if (echo_ != nullptr) {
            std::fprintf(echo_, "%s\n", formatEvent(e).c_str());
            std::fflush(echo_);
        }
        log_.events.push_back(std::move(e));
    }
    // Notified after the lock is released, so a woken waiter can take it at once.
    cv_.notify_all();
}

void LogBook::countBytes(std::uint64_t rx, std::uint64_t tx) {
    // Wakes nobody: a predicate on the totals is tested again at the next add. The simulator
    // counts before it logs, so the totals then include that event's bytes.
    std::lock_guard lock(mu_);
    log_.rxBytes += rx;
    log_.txBytes += tx;
}

Log LogBook::snapshot() const {
    std::lock_guard lock(mu_);
    return log_;
}

bool LogBook::waitFor(const std::function<bool(const Log&)>& pred, std::chrono::milliseconds timeout) const {
    std::unique_lock lock(mu_);
    // The predicate is tested before any waiting and runs with mu_ held, so it must not call
    // snapshot or waitFor on this book, which would deadlock.
    return cv_.wait_for(lock, timeout, [&] { return pred(log_); });
}

}  // namespace cradlesim
