#pragma once
// A scanner link for tests: a scripted scanner behind a fake clock. Each
// write is answered by the responder (by default: the next reply pushed,
// else silence); a reply is chunks that arrive some milliseconds after the
// write. A read behaves as Cipher's: chunks are taken in arrival order, the
// reply is complete at a chunk ending in CR within 500 ms of the read's
// start (at most 255 bytes kept), else the read times out after 500 ms and
// what arrived in that time is gone. Time moves only when a read waits, a
// wait with events runs, or a test moves it.
//
//     tb::testing::ScriptedLink link;
//     link.pushReply("5");                         // answers the next write: "5\r"
//     link.responder = tb::testing::ScriptedLink::answerResyncs(link.responder);
//     cls_Serial_IR ir(link);

#include <QByteArray>
#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "collection/Scanner_Link.h"

namespace tb::testing {

class ScriptedLink final : public ScannerLink {
public:
    struct Chunk {
        QByteArray bytes;
        std::int64_t afterMs = 0;  // after the write
    };
    using Reply = std::vector<Chunk>;
    using Responder = std::function<std::optional<Reply>(const QByteArray& frame)>;

    ScriptedLink();

    // `text` and a CR in one chunk.
    static Reply line(const QByteArray& text, std::int64_t afterMs = 0);
    static bool isResync(const QByteArray& frame) { return frame == QByteArray(4, '\xFF'); }
    // A responder that answers every resynchronisation burst "True" and
    // passes every other frame to `next`.
    static Responder answerResyncs(Responder next);

    // The default responder's queue: one reply (nullopt: silence) a write.
    void pushReply(const QByteArray& text, std::int64_t afterMs = 0) { replies.push_back(line(text, afterMs)); }
    void pushSilence() { replies.push_back(std::nullopt); }

    // Moves the clock on.
    void advance(std::int64_t ms) { clockMs += ms; }

    // ScannerLink
    bool write(const QByteArray& frame) override;
    std::optional<QByteArray> read() override;
    void purge() override;
    void yield() override;
    void waitWithEvents(std::int64_t deadlineMs) override;
    std::int64_t nowMs() override { return clockMs; }

    // --- script ---
    Responder responder;                       // answers each write
    std::deque<std::optional<Reply>> replies;  // the default responder's queue
    std::function<void()> onYield;             // at every yield and wait (e.g. press Abort)
    bool writeSucceeds = true;
    std::int64_t clockMs = 1'000'000;

    // --- record ---
    std::vector<QByteArray> writes;  // every frame, bursts included
    // One step a call: "W <hex>", "Y", "P", "R <reply>" (CR as \r) or "R -"
    // for a time-out, "D <deadline>".
    std::vector<std::string> trace;
    // The frames that were not resynchronisation bursts.
    std::vector<QByteArray> frames() const;
    int bursts() const;
    int count(char step) const;  // trace steps of one kind ('W', 'R', 'P', 'Y', 'D')

private:
    struct Arrival {
        std::int64_t atMs;
        QByteArray bytes;
    };
    std::vector<Arrival> pending_;  // in arrival order
};

// The bytes as upper-case hex pairs separated by spaces ("04 30 35 3C").
std::string Hex(const QByteArray& bytes);

}  // namespace tb::testing
