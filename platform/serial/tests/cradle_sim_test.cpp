// The simulated cradle driven by a bare termios client (not the library it is
// meant to test): command mode, programming, transparent frames, closes and
// reopens, purges, bursts and line pacing.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <vector>

#include "cradlesim/cradle_sim.h"

namespace cradlesim {
namespace {

using namespace std::chrono_literals;
using Bytes = std::vector<std::uint8_t>;

// Owns one descriptor until closeNow or the destructor, whichever comes first. The port is
// non-blocking, so receive can do its waiting in poll with a deadline, and O_NOCTTY keeps the port
// from becoming the test's controlling terminal.
class Client {
public:
    explicit Client(const std::string& path) : fd_(::open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC)) {}
    ~Client() { closeNow(); }
    bool ok() const { return fd_ >= 0; }
    void closeNow() {
        if (fd_ >= 0) ::close(fd_);
        fd_ = -1;
    }
    // The zeroed termios is raw mode: no echo, no line buffering and no carriage return
    // translation, so 0x0D and the command bytes pass unchanged. TCSADRAIN lets bytes already
    // written leave before the speed changes.
    void speed(speed_t s) {
        termios t{};
        t.c_cflag = CS8 | CREAD | CLOCAL;
        cfsetispeed(&t, s);
        cfsetospeed(&t, s);
        ASSERT_EQ(tcsetattr(fd_, TCSADRAIN, &t), 0);
    }
    void send(const Bytes& b) { ASSERT_EQ(::write(fd_, b.data(), b.size()), static_cast<ssize_t>(b.size())); }
    // Reads until `n` bytes came or `ms` passed.
    Bytes receive(std::size_t n, int ms) {
        Bytes out;
        const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
        // The deadline is fixed once, so bytes trickling in do not extend it. A read takes up to
        // 512 bytes, so the result can be longer than n; exact comparisons in the tests then also
        // catch surplus bytes that came along.
        while (out.size() < n) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - std::chrono::steady_clock::now());
            if (left.count() <= 0) break;
            pollfd p{fd_, POLLIN, 0};
            if (::poll(&p, 1, static_cast<int>(left.count())) <= 0) break;
            std::uint8_t buf[512];
            const ssize_t r = ::read(fd_, buf, sizeof buf);
            if (r > 0) out.insert(out.end(), buf, buf + r);
        }
        return out;
    }
    void purge() { ASSERT_EQ(tcflush(fd_, TCIFLUSH), 0); }

private:
    int fd_;
};

// The simulator follows opens, closes and commands in its own time, so the phase is polled: 200
// rounds of 5 ms, about a second. The last read decides the result.
bool waitPhase(CradleSim& sim, Phase p) {
    for (int i = 0; i < 200 && sim.phase() != p; ++i) std::this_thread::sleep_for(5ms);
    return sim.phase() == p;
}

TEST(CradleSim, AdapterCommandModeProgrammingAndTransparentFrames) {
    SimOptions opt;
    opt.adapterRate = 38400;
    auto dev = std::make_unique<ScriptedDevice>(0);
    // The simulator takes ownership below; this pointer is usable only while sim lives.
    ScriptedDevice* device = dev.get();
    device->setDefaultReply(lineReply("True"));
    CradleSim sim(opt, std::move(dev));
    EXPECT_EQ(sim.phase(), Phase::Closed);

    Client c(sim.slavePath());
    ASSERT_TRUE(c.ok());
    ASSERT_TRUE(waitPhase(sim, Phase::Command));

    c.speed(B9600);
    // The client talks at 9600 and the adapter listens at 38400, so no answer comes. The log check
    // further down expects this byte as the one Noise entry.
    c.send({0x0F});
    EXPECT_TRUE(c.receive(1, 60).empty()) << "a probe at a foreign speed is lost";
    c.speed(B38400);
    c.send({0x0F});
    EXPECT_EQ(c.receive(1, 200), Bytes{0x0F});
    c.send({0x99});  // not a command
    c.send({0x07});
    std::this_thread::sleep_for(20ms);
    c.send({0x36});
    std::this_thread::sleep_for(20ms);
    c.send({0x51});
    ASSERT_TRUE(waitPhase(sim, Phase::Transparent));
    // The bytes 0x07, 0x36 and 0x51, sent apart, have moved the adapter from 38400 to 115200 and
    // out of command mode; the client must change its own speed before the frame.
    EXPECT_EQ(sim.adapterRate(), 115200u);

    // Frame bytes that are command bytes pass through once transparent.
    c.speed(B115200);
    const Bytes frame = {0x07, 0x32, 0x35, 0x31, 0x30, 0x30, 0x7E, 0x0F};
    c.send(frame);
    EXPECT_EQ(c.receive(5, 500), (Bytes{'T', 'r', 'u', 'e', 0x0D}));
    ASSERT_EQ(device->bursts().size(), 1u);
    EXPECT_EQ(device->bursts()[0], frame);
    c.purge();
    ASSERT_TRUE(sim.waitFor([](const Log& l) { return l.count(EventKind::Purge) >= 1; }, 2s));

    const Log log = sim.log();
    ASSERT_EQ(log.of(EventKind::Noise).size(), 1u);
    EXPECT_EQ(log.of(EventKind::Noise)[0].speed, 9600u);
    ASSERT_EQ(log.of(EventKind::Violation).size(), 1u);
    EXPECT_NE(log.of(EventKind::Violation)[0].text.find("99"), std::string::npos);

    // Closing ends transparent mode; the programmed rate stays.
    c.closeNow();
    ASSERT_TRUE(waitPhase(sim, Phase::Closed));
    Client again(sim.slavePath());
    ASSERT_TRUE(again.ok());
    ASSERT_TRUE(waitPhase(sim, Phase::Command));
    again.speed(B38400);
    again.send({0x0F});
    EXPECT_TRUE(again.receive(1, 60).empty());
    again.speed(B115200);
    again.send({0x0F});
    EXPECT_EQ(again.receive(1, 200), Bytes{0x0F});
    EXPECT_EQ(sim.log().count(EventKind::Open), 2u);
    // The second client is still open here, hence two opens and one close.
    EXPECT_EQ(sim.log().count(EventKind::Close), 1u);
}

TEST(CradleSim, BurstsEndAtAGapAndRepliesComeInScriptOrder) {
    auto dev = std::make_unique<ScriptedDevice>(20);
    ScriptedDevice* device = dev.get();
    device->pushReply(lineReply("one"));
    // The second reply comes in two parts: "tw" at once, then "o" and 0x0D at an offset of 40 ms.
    device->pushReply({{{'t', 'w'}, 0}, {{'o', 0x0D}, 40}});
    CradleSim sim({}, std::move(dev));
    Client c(sim.slavePath());
    ASSERT_TRUE(waitPhase(sim, Phase::Command));
    c.speed(B9600);
    c.send({0x51});
    ASSERT_TRUE(waitPhase(sim, Phase::Transparent));

    c.send({'A', 'B'});
    // 5 ms is well below the device's 20 ms gap, so AB and CD count as one burst and use up one
    // scripted reply.
    std::this_thread::sleep_for(5ms);
    c.send({'C', 'D'});
    EXPECT_EQ(c.receive(4, 500), (Bytes{'o', 'n', 'e', 0x0D}));
    c.send({'E'});
    const auto t0 = std::chrono::steady_clock::now();
    EXPECT_EQ(c.receive(4, 500), (Bytes{'t', 'w', 'o', 0x0D}));
    // The clock starts just after the write, so the bound sits 5 ms under the nominal 60.
    EXPECT_GE(std::chrono::steady_clock::now() - t0, 55ms);  // 20 ms gap + 40 ms offset
    EXPECT_EQ(device->bursts(), (std::vector<Bytes>{{'A', 'B', 'C', 'D'}, {'E'}}));
    EXPECT_TRUE(c.receive(1, 60).empty()) << "nothing scripted for a third burst";
}

TEST(CradleSim, PacingTakesTheLineTime) {
    SimOptions opt;
    opt.paced = true;  // 9600 bit/s: 1.04 ms a byte
    auto dev = std::make_unique<ScriptedDevice>(0);
    dev->setDefaultReply(lineReply("123456789"));
    CradleSim sim(opt, std::move(dev));
    Client c(sim.slavePath());
    ASSERT_TRUE(waitPhase(sim, Phase::Command));
    c.speed(B9600);
    c.send({0x51});
    ASSERT_TRUE(waitPhase(sim, Phase::Transparent));
    for (int i = 0; i < 3; ++i) {
        const auto t0 = std::chrono::steady_clock::now();
        c.send(Bytes(10, 0x41));
        EXPECT_EQ(c.receive(10, 500).size(), 10u);
        const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
        // Ten bytes out and ten back, ten bits each: 200 bits at 9600 bit/s take about 20.8 ms.
        EXPECT_GE(ms, 20 * 10 * 1000.0 / 9600);
        EXPECT_LT(ms, 400.0);  // generous: only the lower bound is the pacing
    }
    // The totals are counted after each write returns: wait for the last one.
    EXPECT_TRUE(sim.waitFor([](const Log& l) { return l.txBytes >= 30u; }, 2s));
    const Log log = sim.log();
    // 31 is the single 0x51 plus three bursts of ten; the 0x51 drew no reply, so only the 30 reply
    // bytes count as sent.
    EXPECT_EQ(log.rxBytes, 31u);
    EXPECT_EQ(log.txBytes, 30u);
}

// Sends ten bytes per burst, one at a time at the line rate.
class Trickle final : public Device {
public:
    // Ignores the content of the burst; the chunking flag splits the reply into one write per
    // byte, which the test below counts.
    void received(DeviceIo& io, std::span<const std::uint8_t>, TimePoint) override {
        io.send(Bytes{'0', '1', '2', '3', '4', '5', '6', '7', '8', 0x0D}, Millis(0), Chunking{true});
    }
};

TEST(CradleSim, LatencyAndByteByByteReplies) {
    SimOptions opt;
    opt.paced = true;
    opt.latencyMs = 30;
    CradleSim sim(opt, std::make_unique<Trickle>());
    Client c(sim.slavePath());
    ASSERT_TRUE(waitPhase(sim, Phase::Command));
    c.speed(B9600);
    c.send({0x51});
    ASSERT_TRUE(waitPhase(sim, Phase::Transparent));
    const auto t0 = std::chrono::steady_clock::now();
    c.send({0x41});
    EXPECT_EQ(c.receive(10, 500).size(), 10u);
    const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
    // 30 ms latency plus eleven bytes on the line, one out and ten back: 110 bits at 9600 bit/s
    // are about 11.5 ms, so 41.5 ms in all.
    EXPECT_GE(ms, 30 + 11 * 10 * 1000.0 / 9600);
    EXPECT_TRUE(sim.waitFor([](const Log& l) { return l.of(EventKind::Tx).size() >= 10u; }, 2s));
    const Log log = sim.log();
    const auto tx = log.of(EventKind::Tx);
    // One write per byte. Their pacing shows in the elapsed time above: the
    // log's own time stamps are taken after each write and can bunch up
    // under load, so they are not compared.
    ASSERT_EQ(tx.size(), 10u);
}

TEST(CradleSim, WithoutSpeedCheckEverySpeedIsHeard) {
    SimOptions opt;
    opt.checkSpeed = false;  // as behind a relay that does not pass the speed on
    // With default options the adapter answers at 9600 in the tests above, so a reply at 57600
    // shows the check is off.
    CradleSim sim(opt);
    Client c(sim.slavePath());
    ASSERT_TRUE(waitPhase(sim, Phase::Command));
    c.speed(B57600);
    c.send({0x0F});
    EXPECT_EQ(c.receive(1, 200), Bytes{0x0F});
}

TEST(CradleSim, AbsentAdapterAnswersNothing) {
    SimOptions opt;
    opt.adapterPresent = false;
    CradleSim sim(opt);
    Client c(sim.slavePath());
    // The port opens and reaches the command phase without an adapter too; its absence shows only
    // as silence.
    ASSERT_TRUE(waitPhase(sim, Phase::Command));
    c.speed(B9600);
    c.send({0x0F});
    EXPECT_TRUE(c.receive(1, 100).empty());
}

}  // namespace
}  // namespace cradlesim
