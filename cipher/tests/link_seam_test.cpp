// The link's logic over a scripted port and a fake clock: reply assembly at
// the time-limit boundaries (the long read's too), the write bound, the
// opening timeline and its failure messages.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "link.h"
#include "scripted_port.h"

namespace cipher::testing {
namespace {

using std::chrono::milliseconds;
using Bytes = std::vector<std::uint8_t>;

// One recorded message box; the tests compare its three fields with what the link should have
// shown.
struct Shown {
    std::string title, text;
    std::int32_t icon;
};
// recordSink gets no context argument, so its record has to be a global. It outlives each test,
// and for that reason SetUp empties it.
std::vector<Shown> g_shown;
void recordSink(const char* title, const char* text, std::int32_t icon) { g_shown.push_back({title, text, icon}); }

Bytes bytesOf(const std::string& s) { return Bytes(s.begin(), s.end()); }

class LinkSeam : public ::testing::Test {
protected:
    void SetUp() override {
        g_shown.clear();
        messages.setSink(recordSink);
        unsetenv("CIPHER_COM1");
        unsetenv("CIPHER_COM2");
    }
    // Each attempt is recorded in paths and opens before failOpen is looked at, so refused opens
    // are counted as well. The ports it makes all work on the fixture's one PortState, which is
    // how a test can script input and inspect output across a reopen.
    PortOpener opener() {
        return [this](const std::string& path) -> std::unique_ptr<Port> {
            paths.push_back(path);
            ++opens;
            if (failOpen) return nullptr;
            return std::make_unique<ScriptedPort>(clock, st);
        };
    }
    // Opens without the adapter dance: an adapter at 9600 answers the first probe.
    void openQuick() {
        // 9600 is the first rate the link probes, so a single probe succeeds. What the opening
        // wrote and flushed is then wiped, and a test counts only its own traffic. A failing
        // ASSERT_EQ here leaves just this helper, not the test that called it.
        st.adapterRate = 9600;
        ASSERT_EQ(link.open(1, 9600), 1);
        st.written.clear();
        st.flushes = 0;
    }
    // Counts from the fake clock's present time. Opening moves that clock, so call this after
    // openQuick, or the arrival times will be too early.
    TimePoint at(int ms) { return clock.now() + milliseconds(ms); }

    FakeClock clock;
    PortState st;
    Messages messages;
    std::vector<std::string> paths;
    int opens = 0;
    bool failOpen = false;
    // Must stay the last member: members are built in declaration order, and the link takes the
    // clock, the messages and an opener that uses paths, opens, failOpen and st. It is also
    // destroyed first, while those still exist.
    Link link{clock, opener(), messages};
};

struct ReplyCase {
    const char* name;
    std::vector<std::pair<int, Bytes>> chunks;  // arrival ms after the read starts; {} = failed read
    std::int32_t count;                         // -1 = time-out
    // Compared only when count is not negative.
    std::string kept;
    // Chunks still queued in st.input after the read. A chunk at 501 ms is taken by the read that
    // times out, while one at 700 ms is left.
    std::size_t leftoverChunks;
};

TEST_F(LinkSeam, ReplyAssembly) {
    std::string big(300, 'x');
    // 299 'x' and a final CR. The reply is complete only at byte 300, yet 255 bytes are kept, so
    // the CR is not among them and the NUL stands at index 255.
    big.back() = '\r';
    Bytes b(big.begin(), big.end());
    const std::vector<ReplyCase> cases = {
        {"CR inside a chunk does not end it", {{10, bytesOf("AB\rCD")}, {20, bytesOf("E\r")}}, 7, "AB\rCDE\r", 0},
        {"300 bytes keep 255 without the CR",
         {{5, Bytes(b.begin(), b.begin() + 100)}, {6, Bytes(b.begin() + 100, b.begin() + 200)}, {7, Bytes(b.begin() + 200, b.end())}},
         255, std::string(255, 'x'), 0},
        {"complete at 500 ms counts", {{100, bytesOf("OK")}, {500, bytesOf("\r")}}, 3, "OK\r", 0},
        {"complete at 501 ms is a time-out", {{100, bytesOf("OK")}, {501, bytesOf("\r")}}, -1, "", 0},
        {"failed reads in between change nothing", {{10, bytesOf("AB")}, {20, {}}, {30, bytesOf("\r")}}, 3, "AB\r", 0},
        {"a reply that never ends", {{10, bytesOf("ABC")}}, -1, "", 0},
        {"silence", {}, -1, "", 0},
        {"late bytes stay for the next read", {{700, bytesOf("LATE\r")}}, -1, "", 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one link, so each gets a fresh port and an emptied queue. The start time
        // is taken afterwards, because opening uses up fake time.
        openQuick();
        st.input.clear();
        const TimePoint start = clock.now();
        // An empty chunk sets the third field, which scripts a failed read at that moment instead
        // of data.
        for (const auto& [ms, bytes] : c.chunks) st.input.push_back({start + milliseconds(ms), bytes, bytes.empty()});
        const std::int32_t n = link.readReply(Link::kReplyLimit);
        EXPECT_EQ(n, c.count);
        if (n >= 0) {
            EXPECT_EQ(std::string(link.line(), static_cast<std::size_t>(n)), c.kept);
            EXPECT_EQ(link.line()[n], '\0');
        } else {
            const double ms = std::chrono::duration<double, std::milli>(clock.now() - start).count();
            // Exactly 500 ms is still inside the limit, so a time-out has to end later than that,
            // but by no more than 2 ms.
            EXPECT_GT(ms, 500.0);
            EXPECT_LE(ms, 502.0);
        }
        EXPECT_EQ(st.input.size(), c.leftoverChunks);
    }
}

TEST_F(LinkSeam, TheLongReadWaitsFiveSecondsThenSaysTimeOut) {
    openQuick();
    // One millisecond inside the five-second limit, so the reply must be returned and no box
    // shown.
    st.input.push_back({at(4999), bytesOf("True\r")});
    const char* line = link.readLongReply();
    ASSERT_NE(line, nullptr);
    EXPECT_STREQ(line, "True\r");
    EXPECT_TRUE(g_shown.empty());

    const TimePoint start = clock.now();
    EXPECT_EQ(link.readLongReply(), nullptr);   // silence
    const double ms = std::chrono::duration<double, std::milli>(clock.now() - start).count();
    EXPECT_GT(ms, 5000.0);
    EXPECT_LE(ms, 5002.0);
    ASSERT_EQ(g_shown.size(), 1u);
    EXPECT_EQ(g_shown[0].title, "Error");
    EXPECT_EQ(g_shown[0].text, "Time out!");
    EXPECT_EQ(g_shown[0].icon, 0);

    link.close();
    // Emptied so that the size check below counts only the box shown for the closed port.
    g_shown.clear();
    const TimePoint closed = clock.now();
    EXPECT_EQ(link.readLongReply(), nullptr);   // no port: the same box, no wait
    EXPECT_EQ(clock.now(), closed);
    ASSERT_EQ(g_shown.size(), 1u);
}

TEST_F(LinkSeam, LateReplyIsReadByTheNextCallUnlessPurged) {
    openQuick();
    // The first read gives up by 502 ms, before this chunk arrives at 520. Advancing 30 ms
    // afterwards carries the clock past the arrival, so the next read finds the bytes waiting.
    st.input.push_back({at(520), bytesOf("LATE\r")});
    EXPECT_EQ(link.readReply(Link::kReplyLimit), -1);
    clock.advance(milliseconds(30));  // the caller moves on; the reply lands meanwhile
    const TimePoint next = clock.now();
    EXPECT_EQ(link.readReply(Link::kReplyLimit), 5);
    EXPECT_STREQ(link.line(), "LATE\r");
    EXPECT_EQ(clock.now(), next);  // at once

    st.input.push_back({at(520), bytesOf("LATE\r")});
    EXPECT_EQ(link.readReply(Link::kReplyLimit), -1);
    clock.advance(milliseconds(30));
    // Same timing as above, but the purge drops the landed bytes, so the read after it runs into
    // its time-out instead of returning 5.
    EXPECT_EQ(link.purge(), 1);
    EXPECT_EQ(link.readReply(Link::kReplyLimit), -1);
}

TEST_F(LinkSeam, HangUpSleepsInsteadOfSpinning) {
    openQuick();
    st.hungUp = true;
    const TimePoint start = clock.now();
    EXPECT_EQ(link.readReply(Link::kReplyLimit), -1);
    // With the port hung up, the fake clock must still move past the limit, so the read loop has
    // to let time pass between attempts. A loop that merely retried would never reach its
    // time-out.
    EXPECT_GE(clock.now() - start, milliseconds(501));
    EXPECT_LE(clock.now() - start, milliseconds(502));
}

struct WriteCase {
    const char* name;
    // Bytes the driver takes before it accepts no more; -1 means no limit.
    long acceptLimit;
    bool error;
    std::int32_t count;
    bool nullBytes;
    std::int32_t result;
    // Bytes that reached the port, which may be more than none even when the result is 0: the full
    // driver has taken 3 of 10.
    std::size_t written;
};

TEST_F(LinkSeam, WriteBound) {
    const std::vector<WriteCase> cases = {
        {"all accepted", -1, false, 255, false, 1, 255},
        {"one byte", -1, false, 1, false, 1, 1},
        {"nothing to write", -1, false, 0, false, 1, 0},
        {"driver full after 3 bytes", 3, false, 10, false, 0, 3},
        {"write error", -1, true, 10, false, 0, 0},
        {"negative count", -1, false, -1, false, 0, 0},
        {"null bytes", -1, false, 4, true, 0, 0},
    };
    const Bytes data(255, 0x41);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        openQuick();
        // Set after openQuick and reset at the end of the loop, because opening writes bytes too
        // and would fail under these limits.
        st.acceptLimit = c.acceptLimit;
        st.writeError = c.error;
        const TimePoint start = clock.now();
        EXPECT_EQ(link.write(c.nullBytes ? nullptr : data.data(), c.count), c.result);
        EXPECT_EQ(st.written.size(), c.written);
        // The bound is 50 ms plus 5 ms per byte: 100 ms for 10 bytes, 1325 ms for 255. The max
        // keeps a negative count from shrinking it below 50 ms.
        EXPECT_LE(clock.now() - start, milliseconds(50 + 5 * std::max(0, c.count)));
        st.acceptLimit = -1;
        st.writeError = false;
    }
    link.close();
    EXPECT_EQ(link.write(data.data(), 1), 0);
}

struct OpenCase {
    std::uint32_t adapterRate;
    std::int32_t requested;
    std::uint8_t code;
    // Speed of the last settings applied. Requests outside the listed rates, here 12345 and 0, end
    // at 9600.
    std::uint32_t finalSpeed;
};

TEST_F(LinkSeam, OpeningTimelineAcrossRates) {
    const std::uint32_t order[] = {9600, 38400, 115200, 57600, 19200};
    const std::vector<OpenCase> cases = {
        {9600, 115200, '6', 115200}, {38400, 57600, '5', 57600}, {115200, 38400, '4', 38400},
        {57600, 19200, '3', 19200},  {19200, 9600, '2', 9600},   {9600, 12345, '2', 9600},
        {38400, 0, '2', 9600},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.adapterRate) + " asked " + std::to_string(c.requested));
        // A new state drops the bytes, settings and flushes of the case before, which the index
        // checks below rely on.
        st = PortState{};
        st.adapterRate = c.adapterRate;
        const TimePoint start = clock.now();
        ASSERT_EQ(link.open(1, c.requested), 1);
        int k = 0;
        while (order[k] != c.adapterRate) ++k;
        // k is now the number of probes sent, the successful one included. An adapter at 57600 is
        // fourth in the order, so k is 4, the opening takes 600 + 1200 = 1800 ms and 7 bytes are
        // written.
        ++k;
        EXPECT_EQ(clock.now() - start, milliseconds(600 + 300 * k));
        ASSERT_EQ(st.written.size(), static_cast<std::size_t>(k + 3));
        for (int i = 0; i < k; ++i) {
            EXPECT_EQ(st.written[i].byte, 0x0F);
            EXPECT_EQ(st.written[i].speed, order[i]);
        }
        EXPECT_EQ(st.written[k].byte, 0x07);
        EXPECT_EQ(st.written[k + 1].byte, c.code);
        EXPECT_EQ(st.written[k + 2].byte, 0x51);
        // The three programming bytes go out at the rate where the adapter answered; the requested
        // speed is applied only after them.
        for (int i = k; i < k + 3; ++i) EXPECT_EQ(st.written[i].speed, c.adapterRate);
        // 100 ms between the programming bytes
        EXPECT_EQ(st.written[k + 1].at - st.written[k].at, milliseconds(100));
        EXPECT_EQ(st.written[k + 2].at - st.written[k + 1].at, milliseconds(100));
        EXPECT_EQ(st.applied.back().speed, c.finalSpeed);
        EXPECT_TRUE(st.applied.back().rts);
        EXPECT_TRUE(st.applied.back().dtr);
        EXPECT_EQ(st.flushes, k + 1);  // one before each probe, one after the open
        EXPECT_TRUE(g_shown.empty());
    }
}

TEST_F(LinkSeam, OpenFailuresAndTheirMessages) {
    struct Case {
        const char* name;
        std::int32_t port;
        bool failOpen;
        bool adapter;
        bool refuse;
        std::int32_t result;
        const char* text;
        std::int32_t icon;
        // Exact fake time used. With no adapter all five rates are tried, 5 x 300 + 100 = 1600 ms;
        // refused final settings come after one successful probe, 600 + 300 = 900 ms. A port that
        // cannot be opened costs no time.
        int elapsedMs;
    };
    const std::vector<Case> cases = {
        {"port 9", 9, false, true, false, 0, "Can not open the COM port!!", 1, 0},
        {"port -1", -1, false, true, false, 0, "Can not open the COM port!!", 1, 0},
        {"device cannot be opened", 1, true, true, false, 0, "Can not open the COM port!!", 1, 0},
        {"no adapter", 1, false, false, false, -1, "Can not configure the IR device!!", 1, 1600},
        {"final settings refused", 1, false, true, true, -1, "Can not initialize the COM port!!", 0, 900},
    };
    // Switching the messages off may change only the box: results and timing must be the same in
    // both passes.
    for (bool enabled : {true, false}) {
        messages.setEnabled(enabled);
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(c.name) + (enabled ? "" : " (silent)"));
            g_shown.clear();
            st = PortState{};
            if (c.adapter) st.adapterRate = 9600;
            st.refuseVerify = c.refuse;
            failOpen = c.failOpen;
            const TimePoint start = clock.now();
            EXPECT_EQ(link.open(c.port, 9600), c.result);
            // Holds for result -1 too, where the device had been opened: a failed configuration
            // must not leave the link open.
            EXPECT_FALSE(link.isOpen());
            EXPECT_EQ(clock.now() - start, milliseconds(c.elapsedMs));
            if (enabled) {
                ASSERT_EQ(g_shown.size(), 1u);
                EXPECT_EQ(g_shown[0].title, "Error");
                EXPECT_EQ(g_shown[0].text, c.text);
                EXPECT_EQ(g_shown[0].icon, c.icon);
            } else {
                EXPECT_TRUE(g_shown.empty());
            }
        }
    }
}

TEST_F(LinkSeam, PortNumbersMapToDevicePaths) {
    // Every open is refused, since only the path handed to the opener matters. Port n maps to
    // ttyS(n - 1), so 8 gives ttyS7, and 0 is treated like 1. The environment is consulted at each
    // open, not once.
    failOpen = true;
    messages.setEnabled(false);
    link.open(0, 9600);
    link.open(1, 9600);
    link.open(8, 9600);
    setenv("CIPHER_COM2", "/tmp/cradle-link", 1);
    link.open(2, 9600);
    setenv("CIPHER_COM2", "", 1);
    link.open(2, 9600);
    unsetenv("CIPHER_COM2");
    EXPECT_EQ(paths, (std::vector<std::string>{"/dev/ttyS0", "/dev/ttyS0", "/dev/ttyS7", "/tmp/cradle-link", "/dev/ttyS1"}));
}

TEST_F(LinkSeam, OpeningAgainClosesTheOpenPortFirst) {
    openQuick();
    st.input.push_back({at(0), bytesOf("STALE\r")});
    ASSERT_EQ(link.open(1, 9600), 1);
    EXPECT_EQ(opens, 2);
    EXPECT_TRUE(link.isOpen());
    link.close();
    // A second close must do no harm. On the closed link purge then reports 0 and a read -1.
    link.close();
    EXPECT_FALSE(link.isOpen());
    EXPECT_EQ(link.purge(), 0);
    EXPECT_EQ(link.readReply(Link::kReplyLimit), -1);
}

}  // namespace
}  // namespace cipher::testing
