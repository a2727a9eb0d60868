/*
 * Gathers input into bursts and answers each from the queue, or with the default reply when the
 * queue is empty. received stores the bytes and asks for a wake-up one gap later, and timer ends
 * the burst if the line has been quiet that long. The mutex guards state shared with the threads
 * that add replies or read bursts, and is released before calls into DeviceIo.
 */
#include "cradlesim/scripted_device.h"

namespace cradlesim {

Reply lineReply(const std::string& text, double offsetMs) {
    std::vector<std::uint8_t> b(text.begin(), text.end());
    b.push_back(0x0D);
    return {ReplyChunk{std::move(b), offsetMs}};
}

ScriptedDevice::ScriptedDevice(double burstGapMs) : gapMs_(burstGapMs) {}

void ScriptedDevice::pushReply(Reply r) {
    std::lock_guard lock(mu_);
    queue_.push_back(std::move(r));
}

void ScriptedDevice::setDefaultReply(std::optional<Reply> r) {
    std::lock_guard lock(mu_);
    default_ = std::move(r);
}

std::vector<std::vector<std::uint8_t>> ScriptedDevice::bursts() const {
    std::lock_guard lock(mu_);
    return bursts_;
}

void ScriptedDevice::portClosed() {
    std::lock_guard lock(mu_);
    current_.clear();
}

void ScriptedDevice::received(DeviceIo& io, std::span<const std::uint8_t> bytes, TimePoint at) {
    {
        std::lock_guard lock(mu_);
        current_.insert(current_.end(), bytes.begin(), bytes.end());
        lastRx_ = at;
    }
    if (gapMs_ <= 0) {
        finishBurst(io);
        return;
    }
    io.wakeAt(at + std::chrono::duration_cast<SimClock::duration>(Millis(gapMs_)));
}

void ScriptedDevice::timer(DeviceIo& io, TimePoint now) {
    bool due = false;
    {
        std::lock_guard lock(mu_);
        // Each piece sets its own wake-up. With a 20 ms gap and pieces at 0 and 15 ms, the one at
        // 20 sees only 5 ms of quiet and the one at 35 ends the burst. The empty test keeps
        // leftover wake-ups from recording empty bursts.
        due = !current_.empty() && now - lastRx_ >= std::chrono::duration_cast<SimClock::duration>(Millis(gapMs_));
    }
    if (due) finishBurst(io);
}

void ScriptedDevice::finishBurst(DeviceIo& io) {
    std::optional<Reply> reply;
    {
        std::lock_guard lock(mu_);
        bursts_.push_back(std::move(current_));
        current_.clear();
        if (!queue_.empty()) {
            reply = std::move(queue_.front());
            queue_.pop_front();
        } else {
            // Copied, not moved, so the default can answer again.
            reply = default_;
        }
    }
    if (!reply) return;
    for (auto& chunk : *reply) io.send(chunk.bytes, Millis(chunk.offsetMs));
}

}  // namespace cradlesim
