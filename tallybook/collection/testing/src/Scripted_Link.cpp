/*
 * Plays the far end of a scanner link for tests, with time kept in clockMs. A write asks the
 * responder for a reply and files its chunks in pending_ by arrival time; read and purge take them
 * out again. Calls are logged in trace as they happen, so a test can check their order as well as
 * their effect.
 */
#include "collection/testing/Scripted_Link.h"

#include <algorithm>

namespace tb::testing {

namespace {
constexpr std::int64_t kReadLimitMs = 500;
constexpr qsizetype kMaxReply = 255;

std::string Visible(const QByteArray& bytes) {
    std::string out;
    for (char c : bytes) out += c == '\r' ? std::string("\\r") : std::string(1, c);
    return out;
}
}  // namespace

std::string Hex(const QByteArray& bytes) { return bytes.toHex(' ').toUpper().toStdString(); }

ScriptedLink::ScriptedLink() {
    responder = [this](const QByteArray&) -> std::optional<Reply> {
        // Resynchronisation bursts take a reply from this queue too, unless answerResyncs is put
        // in front.
        if (replies.empty()) return std::nullopt;
        // Swapped out rather than moved: GCC 12 at -O3 takes a moved
        // optional vector for uninitialised.
        std::optional<Reply> r;
        r.swap(replies.front());
        replies.pop_front();
        return r;
    };
}

ScriptedLink::Reply ScriptedLink::line(const QByteArray& text, std::int64_t afterMs) {
    return {Chunk{text + '\r', afterMs}};
}

ScriptedLink::Responder ScriptedLink::answerResyncs(Responder next) {
    // Holds its own copy of the next responder, so a link's responder can be wrapped and assigned
    // back to the same link without calling itself.
    return [next = std::move(next)](const QByteArray& frame) -> std::optional<Reply> {
        if (isResync(frame)) return line("True");
        return next(frame);
    };
}

bool ScriptedLink::write(const QByteArray& frame) {
    writes.push_back(frame);
    trace.push_back("W " + Hex(frame));
    // The reply is filed even when writeSucceeds is false; that flag affects the return value
    // alone.
    if (std::optional<Reply> reply = responder(frame)) {
        for (const Chunk& c : *reply) pending_.push_back({clockMs + c.afterMs, c.bytes});
        // Stable, so chunks due at the same millisecond keep the order in which they were written.
        std::stable_sort(pending_.begin(), pending_.end(),
                         [](const Arrival& a, const Arrival& b) { return a.atMs < b.atMs; });
    }
    return writeSucceeds;
}

std::optional<QByteArray> ScriptedLink::read() {
    const std::int64_t limit = clockMs + kReadLimitMs;
    QByteArray kept;
    while (!pending_.empty() && pending_.front().atMs <= limit) {
        const Arrival a = pending_.front();
        pending_.erase(pending_.begin());
        // Bytes over the limit are dropped, but the end is judged on the whole chunk: a 300-byte
        // chunk ending in CR completes the reply with 255 bytes and no CR. A CR inside a chunk
        // does not end the reply.
        kept += a.bytes.left(std::max<qsizetype>(0, kMaxReply - kept.size()));
        if (!a.bytes.isEmpty() && a.bytes.back() == '\r') {
            // A chunk that was waiting before the read began must not turn the clock back.
            clockMs = std::max(clockMs, a.atMs);
            trace.push_back("R " + Visible(kept));
            return kept;
        }
    }
    clockMs = limit;
    trace.push_back("R -");
    return std::nullopt;
}

void ScriptedLink::purge() {
    trace.push_back("P");
    // Removes what has arrived by now. A chunk still on its way survives and can answer a later
    // read, as a late reply would.
    pending_.erase(std::remove_if(pending_.begin(), pending_.end(),
                                  [this](const Arrival& a) { return a.atMs <= clockMs; }),
                   pending_.end());
}

void ScriptedLink::yield() {
    trace.push_back("Y");
    if (onYield) onYield();
}

void ScriptedLink::waitWithEvents(std::int64_t deadlineMs) {
    trace.push_back("D " + std::to_string(deadlineMs));
    // Runs before the clock moves, so the callback sees the time at which the wait began. A
    // deadline already past leaves the clock where it is.
    if (onYield) onYield();
    clockMs = std::max(clockMs, deadlineMs);
}

std::vector<QByteArray> ScriptedLink::frames() const {
    std::vector<QByteArray> out;
    for (const QByteArray& w : writes)
        if (!isResync(w)) out.push_back(w);
    return out;
}

int ScriptedLink::bursts() const {
    return static_cast<int>(std::count_if(writes.begin(), writes.end(), isResync));
}

int ScriptedLink::count(char step) const {
    return static_cast<int>(
        std::count_if(trace.begin(), trace.end(), [step](const std::string& s) { return !s.empty() && s[0] == step; }));
}

}  // namespace tb::testing
