// Opening the port against the simulated cradle: adapter discovery at every
// rate, programming, the final line settings, failures and their messages,
// exclusive use, and probe faults that must not give a false answer.
#include <fcntl.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <fstream>
#include <sstream>

#include "pty_fixture.h"

namespace cipher_pty {
namespace {

// The final rate is held twice because cfgetospeed returns a termios constant such as B9600, while
// the simulator reports a plain number.
struct RateCase {
    std::uint32_t adapterRate;
    std::int32_t requested;
    int probe;  // 1-based probe that answers
    std::uint8_t code;
    std::uint32_t finalRate;
    speed_t finalSpeed;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// RateCase; without it a failing case would be printed as raw bytes.
void PrintTo(const RateCase& c, std::ostream* os) {
    *os << "adapter at " << c.adapterRate << ", asked " << c.requested;
}

class OpenAcrossRates : public CradleTest, public ::testing::WithParamInterface<RateCase> {};

TEST_P(OpenAcrossRates, FindsProgramsAndExchanges) {
    const RateCase c = GetParam();
    cradlesim::SimOptions opt;
    opt.adapterRate = c.adapterRate;
    start(opt);
    device->setDefaultReply(cradlesim::lineReply("True"));
    const std::uint32_t order[] = {9600, 38400, 115200, 57600, 19200};

    const auto t0 = std::chrono::steady_clock::now();
    ASSERT_EQ(vbOpenIrCom(1, c.requested), 1);
    const double ms = msSince(t0);
    // Real sleeps can run long but not short, so the lower bound is the exact timeline: an adapter
    // found by probe 5 takes at least 600 + 300 * 5 = 2100 ms. Only the upper bound has slack.
    EXPECT_GE(ms, 600.0 + 300.0 * c.probe);
    EXPECT_LT(ms, 600.0 + 300.0 * c.probe + 1000.0);  // generous: loaded machines
    EXPECT_TRUE(shown().empty());
    EXPECT_EQ(sim->adapterRate(), c.finalRate);
    EXPECT_EQ(sim->phase(), cradlesim::Phase::Transparent);

    const cradlesim::Log log = sim->log();
    // The probes: foreign speeds are noise, the adapter's own is heard once.
    const auto noise = log.of(EventKind::Noise);
    // Every probe before the hit goes out at a speed the adapter does not listen on. For 115200,
    // the third in order, that is one byte at 9600 and one at 38400.
    ASSERT_EQ(noise.size(), static_cast<std::size_t>(c.probe - 1));
    for (int i = 0; i < c.probe - 1; ++i) {
        EXPECT_EQ(noise[i].speed, order[i]);
        EXPECT_EQ(noise[i].bytes, Bytes{0x0F});
    }
    // The bytes are joined before comparing, because how they are split over Rx events depends on
    // timing. Their order is what counts: the answered probe, then the three programming bytes,
    // all at the adapter's old rate.
    Bytes heard;
    for (const auto& e : log.of(EventKind::Rx)) {
        EXPECT_EQ(e.speed, c.adapterRate);
        heard.insert(heard.end(), e.bytes.begin(), e.bytes.end());
    }
    EXPECT_EQ(heard, (Bytes{0x0F, 0x07, c.code, 0x51}));
    // A single echo shows that probing stopped at the first hit and that the programming bytes
    // were not echoed.
    ASSERT_EQ(log.of(EventKind::Tx).size(), 1u);
    EXPECT_EQ(log.of(EventKind::Tx)[0].bytes, Bytes{0x0F});
    // One purge before each probe and one after the programming.
    EXPECT_TRUE(sim->waitFor([&](const cradlesim::Log& l) { return l.count(EventKind::Purge) == static_cast<std::size_t>(c.probe + 1); }, 2s));

    // The line as left for frames: raw 8N1 at the programmed speed.
    const termios t = sim->slaveTermios();
    EXPECT_EQ(cfgetospeed(&t), c.finalSpeed);
    EXPECT_EQ(cfgetispeed(&t), c.finalSpeed);
    EXPECT_EQ(t.c_cflag & CSIZE, static_cast<tcflag_t>(CS8));
    EXPECT_EQ(t.c_cflag & (PARENB | CSTOPB | CRTSCTS), 0u);
    EXPECT_EQ(t.c_iflag & (ICRNL | INLCR | IGNCR | IXON | IXOFF | ISTRIP), 0u);
    EXPECT_EQ(t.c_oflag & OPOST, 0u);
    EXPECT_EQ(t.c_lflag & (ECHO | ICANON | ISIG), 0u);

    // A frame with a 0x0A and a 0x0D inside passes unchanged; the reply arrives.
    const Bytes frame = {0x0A, 0x33, 0x0D, 0x0F, 0x51, 0xFF, 0x07, 0x20, 0x31, 0x10};
    // The frame also holds 0x0F, 0x07 and 0x51, the bytes used to probe and program. In the
    // transparent phase they are plain data and must reach the device like any others.
    ASSERT_EQ(WriteIrCom(frame.data(), static_cast<std::int32_t>(frame.size())), 1);
    char buf[256];
    ASSERT_EQ(vbReadIrCom(buf), 5);
    EXPECT_STREQ(buf, "True\r");
    // One burst means that the frame arrived in one piece, without a gap that the device would
    // take for the end of a frame.
    ASSERT_EQ(device->bursts().size(), 1u);
    EXPECT_EQ(device->bursts()[0], frame);
}

// Each adapter rate and each programming code occurs once, so all five probe positions and all
// five codes are covered in five openings. The row asking for 12345 covers the fallback to 9600.
INSTANTIATE_TEST_SUITE_P(Rates, OpenAcrossRates,
                         ::testing::Values(RateCase{9600, 115200, 1, '6', 115200, B115200},
                                           RateCase{38400, 57600, 2, '5', 57600, B57600},
                                           RateCase{115200, 19200, 3, '3', 19200, B19200},
                                           RateCase{57600, 12345, 4, '2', 9600, B9600},
                                           RateCase{19200, 38400, 5, '4', 38400, B38400}),
                         [](const auto& info) {
                             // GoogleTest allows only letters, digits and underscores in these
                             // names, for example adapter9600_asked115200.
                             return "adapter" + std::to_string(info.param.adapterRate) + "_asked" +
                                    std::to_string(info.param.requested);
                         });

class OpenFailure : public CradleTest, public ::testing::WithParamInterface<bool> {};

TEST_P(OpenFailure, ResultsAndMessages) {
    const bool messagesOn = GetParam();
    ShowErrorMessage(messagesOn ? 1 : 0);
    // Call it once after each failing open. It expects a single message, or none when silent, and
    // empties the list so that the next block starts from zero.
    auto expectShown = [&](const char* text, std::int32_t icon) {
        if (!messagesOn) {
            EXPECT_TRUE(shown().empty());
        } else {
            ASSERT_EQ(shown().size(), 1u);
            EXPECT_EQ(shown()[0].title, "Error");
            EXPECT_EQ(shown()[0].text, text);
            EXPECT_EQ(shown()[0].icon, icon);
        }
        shown().clear();
    };

    {
        SCOPED_TRACE("no adapter");
        cradlesim::SimOptions opt;
        opt.adapterPresent = false;
        start(opt);
        const auto t0 = std::chrono::steady_clock::now();
        EXPECT_EQ(vbOpenIrCom(1, 9600), -1);
        // Without an adapter no probe ends the search early, so all five are sent before the open
        // gives up.
        EXPECT_GE(msSince(t0), 1600.0);
        EXPECT_LT(msSince(t0), 2600.0);
        expectShown("Can not configure the IR device!!", 1);
        EXPECT_TRUE(waitForCloses(1));
        EXPECT_EQ(WriteIrCom("x", 1), 0);  // no port kept
    }
    {
        SCOPED_TRACE("missing path");
        setenv("CIPHER_COM1", "/nonexistent/cradle", 1);
        EXPECT_EQ(OpenIrCom(1, 9600), nullptr);
        expectShown("Can not open the COM port!!", 1);
        struct stat st {};
        // A failed open must not create the path it was given.
        EXPECT_NE(stat("/nonexistent/cradle", &st), 0);
    }
    {
        SCOPED_TRACE("a regular file");
        char path[] = "/tmp/cipher-not-a-tty-XXXXXX";
        const int fd = mkstemp(path);
        ASSERT_GE(fd, 0);
        ASSERT_EQ(write(fd, "keep", 4), 4);
        close(fd);
        setenv("CIPHER_COM1", path, 1);
        EXPECT_EQ(vbOpenIrCom(1, 9600), 0);
        expectShown("Can not open the COM port!!", 1);
        std::ifstream in(path);
        std::stringstream ss;
        ss << in.rdbuf();
        // The first probe would already have written a byte, so unchanged contents show that the
        // file was turned down before any output.
        EXPECT_EQ(ss.str(), "keep");
        unlink(path);
    }
    for (std::int32_t port : {9, -1}) {
        SCOPED_TRACE("port " + std::to_string(port));
        EXPECT_EQ(vbOpenIrCom(port, 9600), 0);
        expectShown("Can not open the COM port!!", 1);
    }
    {
        SCOPED_TRACE("port held by another process");
        start();
        // A second open in this process is enough to play the other one: flock belongs to the open
        // file description, so two separate opens conflict even within one process.
        const int held = open(sim->slavePath().c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
        ASSERT_GE(held, 0);
        ASSERT_EQ(flock(held, LOCK_EX | LOCK_NB), 0);
        EXPECT_EQ(vbOpenIrCom(1, 9600), 0);
        expectShown("Can not open the COM port!!", 1);
        close(held);
    }
}

INSTANTIATE_TEST_SUITE_P(Messages, OpenFailure, ::testing::Values(true, false),
                         [](const auto& info) { return info.param ? "shown" : "silent"; });

TEST_F(CradleTest, ExclusiveWhileOpenAndReopenAfterClose) {
    start();
    ASSERT_EQ(vbOpenIrCom(1, 9600), 1);
    {
        const int other = open(sim->slavePath().c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
        ASSERT_GE(other, 0);  // root passes TIOCEXCL; the lock still holds
        // The lock is refused because the library's descriptor holds it; the flag read back below
        // is the second barrier, set by TIOCEXCL.
        EXPECT_NE(flock(other, LOCK_EX | LOCK_NB), 0);
        int excl = 0;
        ASSERT_EQ(ioctl(other, TIOCGEXCL, &excl), 0);
        EXPECT_EQ(excl, 1);
        close(other);
    }
    // Let the simulator see that close before the library closes its own:
    // two closes in the same instant reach it as one.
    ASSERT_TRUE(sim->waitFor([](const cradlesim::Log& l) {
        // Collects the notes on the number of openers. The library's open gives 1, the extra
        // handle 2 and its close 1 again, so the wait ends once there are at least three notes and
        // the last two are 2 and 1.
        std::vector<std::string> seen;
        for (const auto& e : l.events)
            if (e.kind == EventKind::Note && e.text.rfind("openers ", 0) == 0) seen.push_back(e.text);
        return seen.size() >= 3 && seen[seen.size() - 2] == "openers 2" && seen.back() == "openers 1";
    }, 2s));
    // A second open of the same port first closes the one held.
    void* handle = OpenIrCom(1, 9600);
    EXPECT_NE(handle, nullptr);
    CloseIrCom();
    CloseIrCom();
    ASSERT_TRUE(waitForCloses(2));
    {
        const int other = open(sim->slavePath().c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
        ASSERT_GE(other, 0);
        // Starts at -1 so that a 0 can come only from the ioctl. The flag has to be cleared
        // explicitly, since the simulator keeps its side of the pseudo-terminal open and the flag
        // would outlive the close.
        int excl = -1;
        ASSERT_EQ(ioctl(other, TIOCGEXCL, &excl), 0);
        EXPECT_EQ(excl, 0);
        EXPECT_EQ(flock(other, LOCK_EX | LOCK_NB), 0);
        close(other);
    }
    // Works only because the handle above is closed again: its flock would otherwise refuse the
    // library.
    EXPECT_EQ(vbOpenIrCom(1, 9600), 1);
    EXPECT_TRUE(shown().empty());
}

// The garbage contains the probe byte itself. A check that accepted 0x0F anywhere in the answer
// would stop at the first probe, at 9600, and program an adapter that listens at 115200.
TEST_F(CradleTest, GarbageAfterForeignProbesIsNotTakenForAnEcho) {
    cradlesim::SimOptions opt;
    opt.adapterRate = 115200;
    start(opt);
    cradlesim::AdapterFaults f;
    f.garbageOnForeignProbe = 3;  // E0 0F E0 after each probe at a foreign speed
    sim->setAdapterFaults(f);
    ASSERT_EQ(vbOpenIrCom(1, 38400), 1);
    EXPECT_EQ(sim->adapterRate(), 38400u);
    const auto rx = sim->log().of(EventKind::Rx);
    ASSERT_FALSE(rx.empty());
    EXPECT_EQ(rx.back().speed, 115200u);  // programmed at the rate it listens on
}

TEST_F(CradleTest, LateEchoGivesACleanFailure) {
    start();  // adapter at 9600, its echo 150 ms late: every probe misses it
    cradlesim::AdapterFaults f;
    // The echo comes 150 ms after its probe, while probes are 300 ms apart, so the purge before
    // the next probe removes it. Taken as the answer to that next probe, it would lead to
    // programming at the wrong rate.
    f.echoDelayMs = 150;
    sim->setAdapterFaults(f);
    EXPECT_EQ(vbOpenIrCom(1, 115200), -1);
    ASSERT_EQ(shown().size(), 1u);
    EXPECT_EQ(shown()[0].text, "Can not configure the IR device!!");
    EXPECT_TRUE(waitForCloses(1));
    const Bytes got = sim->log().received();
    // Five probe bytes and nothing else; a 0x07 after them would mean that programming had begun.
    // The parentheses matter, as braces would make a list of the two values 5 and 0x0F.
    EXPECT_EQ(got, Bytes(5, 0x0F));  // never programmed
    EXPECT_EQ(sim->adapterRate(), 9600u);
}

TEST_F(CradleTest, DoubleEchoAndChatterDoNotReachTheFirstReply) {
    start();
    cradlesim::AdapterFaults f;
    f.echoCount = 2;
    // The chatter ends in CR, so a read would accept it as a complete reply of 6 bytes. Only the
    // purge after the programming keeps it, and the second echo, from being returned in place of
    // "42".
    f.chatterAfterProgramming = {'R', 'E', 'A', 'D', 'Y', 0x0D};
    sim->setAdapterFaults(f);
    device->pushReply(cradlesim::lineReply("42"));
    ASSERT_EQ(vbOpenIrCom(1, 19200), 1);
    EXPECT_EQ(sim->adapterRate(), 19200u);
    ASSERT_EQ(WriteIrCom("\x04\x30\x35\x3C", 4), 1);
    char buf[256];
    ASSERT_EQ(vbReadIrCom(buf), 3);
    EXPECT_STREQ(buf, "42\r");
}

}  // namespace
}  // namespace cipher_pty
