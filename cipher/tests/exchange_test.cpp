// Frames and replies through the simulated cradle: reply faults on the line,
// late replies and the purge that keeps them from answering the next frame,
// the long read, and a cradle that goes away while the port is open.
#include <ctime>

#include <cstring>

#include "pty_fixture.h"

namespace cipher_pty {
namespace {

double threadCpuMs() {
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return static_cast<double>(ts.tv_sec) * 1e3 + static_cast<double>(ts.tv_nsec) / 1e6;
}

const Bytes kCount5 = {0x04, 0x30, 0x35, 0x3C};  // count the records of file 5

class Exchange : public CradleTest {
protected:
    void SetUp() override {
        CradleTest::SetUp();
        cradlesim::SimOptions opt;
        opt.paced = true;  // 115200 after the open: the line time is small
        start(opt, 0);
        ASSERT_EQ(vbOpenIrCom(1, 115200), 1);
        txAtOpen = sim->log().count(EventKind::Tx);  // the probe's echo
    }
    bool send(const Bytes& b) { return WriteIrCom(b.data(), static_cast<std::int32_t>(b.size())) == 1; }
    // Waits until the cradle has sent `n` replies since the open.
    bool waitForTx(std::size_t n) {
        const std::size_t want = txAtOpen + n;
        return sim->waitFor([want](const cradlesim::Log& l) { return l.count(EventKind::Tx) >= want; }, 2s);
    }
    std::size_t txAtOpen = 0;
};

struct FaultCase {
    const char* name;
    cradlesim::ReplyFault fault;
    std::int32_t count;
    const char* text;
};

cradlesim::ReplyFault fault(cradlesim::ReplyFault::Kind k) {
    cradlesim::ReplyFault f;
    f.kind = k;
    return f;
}

TEST_F(Exchange, ReplyFaultsGiveATimeOutOrTheBytesAsTheyCame) {
    using K = cradlesim::ReplyFault::Kind;
    auto shortOne = fault(K::Short);
    shortOne.keep = 3;
    auto dropCr = fault(K::DropByte);
    dropCr.index = 4;
    auto dropFirst = fault(K::DropByte);
    dropFirst.index = 0;
    auto garbageCr = fault(K::Garbage);
    garbageCr.garbage = {0x80, 0x0D, 0xFE, 0x0D};
    auto late = fault(K::Late);
    late.delayMs = 700;
    const std::vector<FaultCase> cases = {
        {"silence", fault(K::Silence), -1, nullptr},
        {"garbage without a terminator", fault(K::Garbage), -1, nullptr},
        {"garbage ending in CR is a reply", garbageCr, 4, "\x80\r\xFE\r"},
        {"short reply", shortOne, -1, nullptr},
        {"late reply", late, -1, nullptr},
        {"terminator dropped", dropCr, -1, nullptr},
        {"first byte dropped", dropFirst, 4, "rue\r"},
    };
    device->setDefaultReply(cradlesim::lineReply("True"));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        sim->injectReplyFault(c.fault);
        ASSERT_TRUE(send(kCount5));
        char buf[256];
        std::memset(buf, ' ', sizeof buf);
        const auto t0 = std::chrono::steady_clock::now();
        const std::int32_t n = vbReadIrCom(buf);
        EXPECT_EQ(n, c.count);
        if (n < 0) {
            EXPECT_GE(msSince(t0), 500.0);
            EXPECT_LT(msSince(t0), 1000.0);
            EXPECT_EQ(buf[0], ' ');  // untouched
            EXPECT_EQ(buf[255], ' ');
        } else {
            EXPECT_EQ(std::string(buf, static_cast<std::size_t>(n)), c.text);
            EXPECT_EQ(buf[n], '\0');
        }
        // Whatever is left or still under way must not answer the next frame.
        if (c.fault.kind == K::Late) {
            ASSERT_TRUE(sim->waitFor(
                [](const cradlesim::Log& l) { return l.events.back().kind == EventKind::Tx; }, 2s));
        }
        EXPECT_EQ(PurgeIrCom(), 1);
    }
    // The line still works.
    ASSERT_TRUE(send(kCount5));
    char buf[256];
    EXPECT_EQ(vbReadIrCom(buf), 5);
    EXPECT_STREQ(buf, "True\r");
}

TEST_F(Exchange, LateReplyAnswersTheNextReadUnlessPurged) {
    device->pushReply(cradlesim::lineReply("17", 600));
    ASSERT_TRUE(send(kCount5));
    char buf[256];
    EXPECT_EQ(vbReadIrCom(buf), -1);
    ASSERT_TRUE(waitForTx(1));
    const auto t0 = std::chrono::steady_clock::now();
    EXPECT_EQ(vbReadIrCom(buf), 3);  // the stale reply, at once
    EXPECT_LT(msSince(t0), 300.0);  // not another wait for a reply
    EXPECT_STREQ(buf, "17\r");

    device->pushReply(cradlesim::lineReply("17", 600));
    ASSERT_TRUE(send(kCount5));
    EXPECT_EQ(vbReadIrCom(buf), -1);
    ASSERT_TRUE(waitForTx(2));
    const std::size_t purgesBefore = sim->log().count(EventKind::Purge);
    EXPECT_EQ(PurgeIrCom(), 1);
    EXPECT_TRUE(sim->waitFor([&](const cradlesim::Log& l) { return l.count(EventKind::Purge) > purgesBefore; }, 2s));
    std::memset(buf, ' ', sizeof buf);
    EXPECT_EQ(vbReadIrCom(buf), -1);
    EXPECT_EQ(buf[0], ' ');
}

TEST_F(Exchange, ChunkedRepliesAndTheKeptMaximum) {
    // A CR inside a chunk does not end the reply; 300 bytes keep 255.
    device->pushReply({{{'A', 'B', 0x0D, 'C', 'D'}, 0}, {{'E', 0x0D}, 30}});
    std::string big(299, 'x');
    device->pushReply(cradlesim::lineReply(big));
    char buf[256];
    ASSERT_TRUE(send(kCount5));
    EXPECT_EQ(vbReadIrCom(buf), 7);
    EXPECT_STREQ(buf, "AB\rCDE\r");
    ASSERT_TRUE(send(kCount5));
    EXPECT_EQ(vbReadIrCom(buf), 255);
    EXPECT_EQ(std::string(buf), std::string(255, 'x'));
}

// The long read takes a reply past the short limit; its 5 s time-out is
// checked on the fake clock (LinkSeam).
TEST_F(Exchange, LongReadTakesAReplyPastTheShortLimit) {
    device->pushReply(cradlesim::lineReply("True", 1000));
    ASSERT_TRUE(send(kCount5));
    const char* line = ReadIrCom();
    ASSERT_NE(line, nullptr);
    EXPECT_STREQ(line, "True\r");
    EXPECT_TRUE(shown().empty());
}

TEST_F(Exchange, CradleGoneWhileOpenNeitherHangsNorSpins) {
    sim.reset();
    char buf[256];
    const double cpu0 = threadCpuMs();
    const auto t0 = std::chrono::steady_clock::now();
    EXPECT_EQ(vbReadIrCom(buf), -1);
    EXPECT_GE(msSince(t0), 500.0);
    EXPECT_LT(msSince(t0), 1500.0);
    EXPECT_LT(threadCpuMs() - cpu0, 100.0);  // a spinning read would burn about 500 ms
    EXPECT_EQ(WriteIrCom(kCount5.data(), 4), 0);
    CloseIrCom();
}

}  // namespace
}  // namespace cipher_pty
