/*
 * Connects the simulated scanner to a ScriptedLink by acting as its responder. A frame written to
 * the link goes straight to the device, whose answers are collected in Io and returned as chunks
 * for the link to deliver. Both sides use the link's fake clock, so delays cost no real time.
 */
#include "collection/testing/Scanner_On_Link.h"

#include <chrono>
#include <cmath>

namespace tb::testing {

class Scanner_On_Link::Io final : public cradlesim::DeviceIo {
public:
    explicit Io(ScriptedLink& link) : link_(link), start_(cradlesim::SimClock::now()) {}

    void send(std::vector<std::uint8_t> bytes, cradlesim::Millis delay, cradlesim::Chunking) override {
        const QByteArray chunk(reinterpret_cast<const char*>(bytes.data()), static_cast<qsizetype>(bytes.size()));
        // Rounded up to whole milliseconds, so a reply does not arrive early: 1.2 ms becomes 2.
        reply.push_back({chunk, static_cast<std::int64_t>(std::ceil(delay.count()))});
    }
    void wakeAt(cradlesim::TimePoint) override {}  // frames arrive whole: no pause inside one
    // Real time is read once, at construction; after that the device's time moves with the link's
    // clock.
    cradlesim::TimePoint now() const override {
        return start_ + std::chrono::duration_cast<cradlesim::SimClock::duration>(
                            std::chrono::milliseconds(link_.clockMs));
    }
    std::uint32_t rate() const override { return 115200; }
    void note(std::string) override {}

    ScriptedLink::Reply reply;

private:
    ScriptedLink& link_;
    cradlesim::TimePoint start_;
};

Scanner_On_Link::Scanner_On_Link(ScriptedLink& link, cradlesim::ScannerOptions options)
    : io_(std::make_unique<Io>(link)), device_(options) {
    device_.portOpened(*io_);
    // The responder holds a pointer to this object, so the link must not be written to after its
    // destruction.
    link.responder = [this](const QByteArray& frame) -> std::optional<ScriptedLink::Reply> {
        // Leaves out whatever the device sent before this frame, including at the opening of the
        // port.
        io_->reply.clear();
        const auto* bytes = reinterpret_cast<const std::uint8_t*>(frame.constData());
        device_.received(*io_, std::span<const std::uint8_t>(bytes, static_cast<std::size_t>(frame.size())),
                         io_->now());
        if (io_->reply.empty()) return std::nullopt;
        return io_->reply;
    };
}

// Defined here because destroying the unique_ptr needs the complete Io class.
Scanner_On_Link::~Scanner_On_Link() = default;

std::string Scanner_On_Link::commandsSince(std::size_t mark) const {
    std::string out;
    const auto& frames = device_.frames();
    for (std::size_t i = mark; i < frames.size(); ++i) out.push_back(frames[i].command);
    return out;
}

}  // namespace tb::testing
