// A simulated infrared cradle on a pseudo-terminal: the adapter side of the
// link byte for byte, a device slot behind it, line pacing and fault
// injection. The program under test opens slavePath() as its serial port.
//
// One loop thread does all the work; the calling thread talks to it through
// the methods below (each safe to call from any thread).
#pragma once

#include <atomic>
#include <cstdint>
#include <cstdio>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <termios.h>
#include <thread>
#include <vector>

#include "cradlesim/adapter.h"
#include "cradlesim/device.h"
#include "cradlesim/log.h"
#include "cradlesim/pty_master.h"
#include "cradlesim/scripted_device.h"

namespace cradlesim {

struct SimOptions {
    std::uint32_t adapterRate = 9600;  // the rate the adapter listens on at start
    bool adapterPresent = true;        // false: nothing answers, ever
    bool paced = false;                // emulate line time (10 bits per byte)
    double latencyMs = 0;              // before every device reply
    bool checkSpeed = true;            // false behind a relay that does not pass the speed on
    std::FILE* echoLog = nullptr;      // also print every log event here
};

// A fault applied by the line to the next reply the device sends.
struct ReplyFault {
    enum class Kind { Silence, Garbage, Short, Late, DropByte };
    Kind kind = Kind::Silence;
    std::vector<std::uint8_t> garbage;  // Garbage: sent instead (empty: E3 9C 00 7F FF 41)
    std::size_t keep = 1;     // Short: only the first `keep` bytes are sent
    double delayMs = 600;     // Late: sent this much later
    std::size_t index = 0;    // DropByte: this byte goes missing
};

class SimCore;

class CradleSim {
public:
    explicit CradleSim(SimOptions options = {}, std::unique_ptr<Device> device = std::make_unique<ScriptedDevice>());
    // Stops the loop and closes the master: the program's port hangs up.
    ~CradleSim();
    CradleSim(const CradleSim&) = delete;
    CradleSim& operator=(const CradleSim&) = delete;

    const std::string& slavePath() const;
    // Runs `fn` on the loop thread (in order, soon).
    void post(std::function<void(SimCore&)> fn);
    void setAdapterFaults(AdapterFaults f);
    void injectReplyFault(ReplyFault f);
    // Sends bytes to the program now, as the device would.
    void sendNow(std::vector<std::uint8_t> bytes);

    Log log() const;
    bool waitFor(const std::function<bool(const Log&)>& pred, std::chrono::milliseconds timeout) const;
    std::uint32_t adapterRate() const;
    Phase phase() const;
    termios slaveTermios() const;
    // The device given at construction (use only its thread-safe methods).
    Device& device();

private:
    std::unique_ptr<SimCore> core_;
    std::thread thread_;
};

// The loop's state. Reached from tests only through CradleSim::post.
class SimCore final : private AdapterHost, private DeviceIo {
public:
    SimCore(SimOptions options, std::unique_ptr<Device> device);
    ~SimCore() override;

    void run();
    void stop();
    void post(std::function<void(SimCore&)> fn);

    Device& device() { return *device_; }
    DeviceIo& io() { return *this; }
    Adapter& adapter() { return adapter_; }
    void setReplyFault(ReplyFault f) { replyFaults_.push_back(std::move(f)); }
    void sendNow(std::vector<std::uint8_t> bytes) { queueOutput(std::move(bytes), now()); }

    const PtyMaster& pty() const { return pty_; }
    LogBook& logBook() { return log_; }
    std::uint32_t rateSeen() const { return rateSeen_.load(); }
    Phase phaseSeen() const { return phaseSeen_.load(); }

private:
    // AdapterHost
    void adapterSend(std::vector<std::uint8_t> bytes, Millis delay, int lineBytes) override;
    void toDevice(std::span<const std::uint8_t> bytes, TimePoint at) override;
    void adapterEvent(bool violation, std::string text) override;
    // DeviceIo
    void send(std::vector<std::uint8_t> bytes, Millis delay, Chunking chunking) override;
    void wakeAt(TimePoint t) override { timers_.insert(t); }
    TimePoint now() const override { return SimClock::now(); }
    std::uint32_t rate() const override { return adapter_.rate(); }
    void note(std::string text) override { event(EventKind::Note, 0, {}, std::move(text)); }

    void event(EventKind k, std::uint32_t speed, std::vector<std::uint8_t> bytes, std::string text = {});
    SimClock::duration lineTime(std::size_t bytes) const;
    void queueOutput(std::vector<std::uint8_t> bytes, TimePoint due);
    void opened();
    void closed();
    void readMaster();
    void handleInput(std::vector<std::uint8_t> bytes);
    void runDue();
    void checkFallback();
    void handleInotify();
    void publish();

    SimOptions opt_;
    PtyMaster pty_;
    LogBook log_;
    Adapter adapter_;
    std::unique_ptr<Device> device_;
    int eventFd_ = -1;
    int inotifyFd_ = -1;
    int openCount_ = 0;
    bool open_ = false;
    TimePoint start_;
    TimePoint openedAt_;
    TimePoint rxFree_;
    TimePoint masterPause_{};
    std::multimap<TimePoint, std::vector<std::uint8_t>> outputs_;
    struct Delivery {
        TimePoint due;
        std::vector<std::uint8_t> bytes;
    };
    std::deque<Delivery> deliveries_;
    std::multiset<TimePoint> timers_;
    std::deque<ReplyFault> replyFaults_;
    std::mutex postMu_;
    std::vector<std::function<void(SimCore&)>> posts_;
    std::atomic<bool> stop_{false};
    std::atomic<std::uint32_t> rateSeen_{0};
    std::atomic<Phase> phaseSeen_{Phase::Closed};
};

}  // namespace cradlesim
