// The scanner behind the cradle, driven directly through its device slot:
// framing by length, the commands and its files, what it refuses, sync mode,
// faults by ordinal, and the fixture text.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cradlesim/cp1252.h"
#include "cradlesim/scanner_device.h"
#include "cradlesim/scanner_fixture.h"

namespace cradlesim {
namespace {

using Bytes = std::vector<std::uint8_t>;
using namespace std::chrono_literals;

struct Sent {
    std::string bytes;
    double delayMs;
};

// Stands in for the serial side: it records sends, wake requests and notes instead of acting on
// them, and its clock moves only when a test changes t, so pauses are exact.
class FakeIo final : public DeviceIo {
public:
    void send(std::vector<std::uint8_t> bytes, Millis delay, Chunking) override {
        sent.push_back({std::string(bytes.begin(), bytes.end()), delay.count()});
    }
    void wakeAt(TimePoint t) override { wakes.push_back(t); }
    TimePoint now() const override { return t; }
    std::uint32_t rate() const override { return 9600; }
    void note(std::string text) override { notes.push_back(std::move(text)); }

    // The replies sent so far, joined; then forgets them.
    std::string takeReplies() {
        std::string out;
        for (const auto& s : sent) out += s.bytes;
        sent.clear();
        return out;
    }

    TimePoint t = SimClock::now();
    std::vector<Sent> sent;
    std::vector<TimePoint> wakes;
    std::vector<std::string> notes;
};

// A frame of the program's form: length byte (one short for command 2),
// payload, checksum making the sum 0xA5.
Bytes frame(const std::string& payload) {
    // Counts the length byte and checksum too: "05" gives 04 30 35, which sums to 0x69, so the
    // checksum is 0xA5 - 0x69 = 0x3C. The total must fit one byte, which limits a payload to 253
    // bytes.
    const std::size_t total = payload.size() + 2;
    Bytes b{static_cast<std::uint8_t>(payload[0] == '2' ? total - 1 : total)};
    b.insert(b.end(), payload.begin(), payload.end());
    std::uint8_t sum = 0;
    for (std::uint8_t x : b) sum = static_cast<std::uint8_t>(sum + x);
    b.push_back(static_cast<std::uint8_t>(0xA5 - sum));
    return b;
}

const Bytes kResync = {0xFF, 0xFF, 0xFF, 0xFF};

// Opening the port in SetUp puts the default device in sync mode, without which it answers
// nothing. A failed test also prints the device's dump.
class Scanner : public ::testing::Test {
protected:
    void SetUp() override { dev.portOpened(io); }
    void TearDown() override {
        if (HasFailure()) ADD_FAILURE() << "scanner log:\n" << dev.dump();
    }
    // Feeds bytes as one piece and returns what the scanner answered.
    std::string exchange(const Bytes& b) {
        // The replies can be taken at once because the device sends from within received(). Their
        // delays are dropped here, so tests of timing look at io.sent instead.
        dev.received(io, b, io.t);
        return io.takeReplies();
    }
    std::string exchange(const std::string& payload) { return exchange(frame(payload)); }

    FakeIo io;
    ScannerDevice dev;
};

// Record i holds "I<i>" and "5", so a reply of "I100~5" proves that record 100 was read, counting
// from zero.
ScanFile numberedScans(int n) {
    ScanFile f;
    for (int i = 0; i < n; ++i) f.push_back({"I" + std::to_string(i), "5"});
    return f;
}

TEST_F(Scanner, FramesAreParsedByLengthWhateverTheirBytes) {
    struct Case {
        const char* name;
        Bytes bytes;
        std::string reply;
    };
    Bytes blankLine2 = {0x15, 0x34, 0x30, 0x32};
    blankLine2.insert(blankLine2.end(), 16, 0x20);
    blankLine2.push_back(0xFA);
    // The last byte of each frame is the checksum even where it looks like text. In the index
    // write the final 0x30 is one, so the fields are "10" and "1": 3 characters plus 16 bytes of
    // overhead take 2000000 down to 1999981. Its length byte is a line feed, which must not end
    // anything.
    const std::vector<Case> cases = {
        {"read record 100 of file 1 (length byte 07)", {0x07, 0x32, 0x31, 0x31, 0x30, 0x30, 0x7E, 0x2C}, "I100~5\r"},
        {"display with checksum FF",
         {0x15, 0x34, 0x30, 0x33, 0x41, 0x64, 0x64, 0x20, 0x74, 0x6F, 0x20, 0x49, 0x6E, 0x76, 0x65, 0x6E, 0x74, 0x6F,
          0x72, 0x79, 0xFF},
         "True\r"},
        {"blank line 2", blankLine2, "True\r"},
        {"write index to file 6 (length byte LF)", {0x0A, 0x33, 0x36, 0x30, 0x20, 0x31, 0x30, 0x20, 0x31, 0x30},
         "1999981\r"},
        {"write scan to file 0",
         {0x0E, 0x33, 0x30, 0x30, 0x20, 0x41, 0x42, 0x43, 0x31, 0x32, 0x33, 0x20, 0x34, 0x34}, "1999977\r"},
        {"leave sync mode", {0x03, 0x35, 0x6D}, "True\r"},
        {"count file 5", {0x04, 0x30, 0x35, 0x3C}, "2\r"},
        {"clear file 3", {0x04, 0x31, 0x33, 0x3D}, "True\r"},
        {"read record 12 of file 3, past its end", {0x06, 0x32, 0x33, 0x31, 0x32, 0x7E, 0x59}, "FALSE\r"},
        {"resync burst", kResync, "True\r"},
    };
    // Serial reads may split a frame anywhere, so both ways of feeding must give the same answer.
    // The clock stands still between the single bytes, so no pause can drop the frame.
    for (bool byteByByte : {false, true}) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(c.name) + (byteByByte ? ", byte by byte" : ""));
            FakeIo io2;
            ScannerDevice d;
            d.setFile(1, numberedScans(101));
            d.setFile(5, {{"A"}, {"B"}});
            d.portOpened(io2);
            // The preloaded records took 101 * (4..6 + 16) and 2 * 17 bytes.
            d.setFreeMemory(2'000'000);
            if (byteByByte) {
                for (std::uint8_t b : c.bytes) d.received(io2, Bytes{b}, io2.t);
            } else {
                d.received(io2, c.bytes, io2.t);
            }
            EXPECT_EQ(io2.takeReplies(), c.reply);
            EXPECT_TRUE(d.violations().empty()) << d.dump();
        }
    }
}

TEST_F(Scanner, WritesAppendAndReadsAnswerInReadOrder) {
    // An item record as command 3 sends it: item, desc, vendor, std, cost, qty, location, list.
    EXPECT_EQ(exchange("350 AB-1 Blue~Mug ACME 12.990 7.500 25 ~ 15"), "1999953\r");
    // A '~' inside a written field stands for a space and a lone '~' for an empty field, since
    // spaces separate the fields. The eight stored fields hold 31 characters, which with 16 of
    // overhead makes the 47 bytes missing from 2000000.
    EXPECT_EQ(dev.file(5).front(), (ScanFields{"AB-1", "Blue Mug", "ACME", "12.990", "7.500", "25", "", "15"}));
    // Read back: both prices and the quantity come before the vendor.
    EXPECT_EQ(exchange("250~"), "AB-1~Blue Mug~12.990~7.500~25~ACME~~15\r");
    EXPECT_EQ(exchange("251~"), "FALSE\r");
    EXPECT_EQ(exchange("05"), "1\r");

    // The record number of a write is ignored: every write appends.
    EXPECT_EQ(exchange("300 X 1"), "1999935\r");
    EXPECT_EQ(exchange("307 Y 2"), "1999917\r");
    EXPECT_EQ(dev.file(0), (ScanFile{{"X", "1"}, {"Y", "2"}}));
    EXPECT_EQ(exchange("201~"), "Y~2\r");

    // A clear gives the memory back.
    EXPECT_EQ(exchange("10"), "True\r");
    // The two records of file 0 cost 18 bytes each, so clearing it goes from 1999917 back to
    // 1999953; the item in file 5 still counts.
    EXPECT_EQ(dev.freeMemory(), 1'999'953);
    EXPECT_EQ(exchange("00"), "0\r");
    EXPECT_TRUE(dev.violations().empty());
}

TEST_F(Scanner, AWrongFieldCountIsStoredAndLogged) {
    EXPECT_EQ(exchange("300 X 1 extra"), "1999977\r");
    EXPECT_EQ(dev.file(0).front(), (ScanFields{"X", "1", "extra"}));
    EXPECT_EQ(exchange("350 ONLY"), "1999957\r");
    // Read back, the item file always answers all eight fields.
    EXPECT_EQ(exchange("250~"), "ONLY~~~~~~~\r");
    // Both writes are logged, though both were stored and answered with the remaining memory: a
    // wrong count is a violation, not a refusal.
    ASSERT_EQ(dev.violations().size(), 2u);
    EXPECT_NE(dev.violations()[0].text.find("3 fields, 2 expected"), std::string::npos);
}

TEST_F(Scanner, AWriteThatDoesNotFitIsRefusedWithZero) {
    // The first write needs 26 bytes and is refused. The second needs 24 and leaves 1, which also
    // shows that the refused one took nothing.
    dev.setFreeMemory(25);
    EXPECT_EQ(exchange("300 ABCDEFGH 10"), "0\r");  // costs 10 + 16
    EXPECT_TRUE(dev.file(0).empty());
    EXPECT_EQ(exchange("300 ABCDEFG 1"), "1\r");  // costs 8 + 16, leaves 1
    EXPECT_EQ(dev.file(0).size(), 1u);
}

TEST_F(Scanner, DisplayOverlaysTextAtTheColumnAndKeepsOverlongText) {
    EXPECT_EQ(exchange("403Add to Inventory"), "True\r");
    EXPECT_EQ(exchange("453XYZ"), "True\r");
    EXPECT_EQ(exchange("414Rec:1/250 and more text"), "True\r");
    EXPECT_EQ(dev.display()[2], "Add tXYZnventory");
    EXPECT_EQ(dev.display()[3], " Rec:1/250 and more text");
    EXPECT_EQ(dev.display()[0], "");
    EXPECT_EQ(exchange("67"), "True\r");
    EXPECT_EQ(dev.diagnosticLevel(), "7");
}

TEST_F(Scanner, WhatIsNotAWellFormedFrameGetsNoReply) {
    struct Case {
        const char* name;
        Bytes bytes;
        const char* violation;
    };
    Bytes badSum = frame("05");
    // Flips the lowest bit of the checksum, 0x3C to 0x3D, so the frame keeps its length and only
    // the sum is wrong.
    badSum.back() ^= 1;
    const std::vector<Case> cases = {
        {"bad checksum", badSum, "bad checksum"},
        {"unknown command", frame("9"), "unknown command"},
        {"file 7", frame("07"), "a file digit expected"},
        {"count with two digits", frame("012"), "a file digit expected"},
        {"read without '~'", frame("2312"), "'~' expected"},
        {"write without a space", frame("30X"), "a space expected"},
        {"display on line 7", frame("407x"), "line digit 1-6"},
        {"leave sync with a payload", frame("5x"), "no payload"},
        {"length byte 1", {0x01, 0x30}, "too small"},
    };
    // Each case gets its own device, so exactly one violation can be demanded. The good frame sent
    // afterwards shows that nothing of the bad one is left over; a stray 0x30 from the last case
    // would otherwise be taken as a length of 48.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        FakeIo io2;
        ScannerDevice d;
        d.portOpened(io2);
        d.received(io2, c.bytes, io2.t);
        EXPECT_EQ(io2.takeReplies(), "");
        ASSERT_EQ(d.violations().size(), 1u);
        EXPECT_NE(d.violations()[0].text.find(c.violation), std::string::npos) << d.violations()[0].text;
        // The next frame is understood.
        d.received(io2, frame("05"), io2.t);
        EXPECT_EQ(io2.takeReplies(), "0\r");
    }
}

TEST_F(Scanner, APauseInsideAFrameDropsIt) {
    const Bytes count = frame("05");
    dev.received(io, Bytes(count.begin(), count.begin() + 2), io.t);
    // The device has to ask for a timer itself, or a half frame would go unnoticed until more
    // bytes came.
    ASSERT_FALSE(io.wakes.empty());
    // The limit lies between 149 ms, when the two bytes must still be held, and 151 ms, when they
    // must be gone and logged.
    io.t += 149ms;
    dev.timer(io, io.t);
    EXPECT_TRUE(dev.violations().empty());
    io.t += 2ms;
    dev.timer(io, io.t);
    ASSERT_EQ(dev.violations().size(), 1u);
    // The rest of the dropped frame is not a frame of its own: its first byte
    // is taken as a length and the pause drops it too.
    dev.received(io, Bytes(count.begin() + 2, count.end()), io.t);
    // The timer is not run here, so received() has to notice the gap by itself. The leftover 0x35
    // announces 53 bytes, and without the check the count frame would be added to that frame and
    // get no answer.
    io.t += 200ms;
    EXPECT_EQ(exchange(count), "0\r");
    EXPECT_EQ(dev.violations().size(), 2u);
}

TEST_F(Scanner, ResyncBurstsAnswerTrueEachAndCutOnesAreLogged) {
    Bytes two = kResync;
    two.insert(two.end(), kResync.begin(), kResync.end());
    EXPECT_EQ(exchange(two), "True\rTrue\r");
    Bytes cut = {0xFF, 0xFF};
    const Bytes count = frame("05");
    // The byte after the two 0xFF is the length byte 0x04. It must end the burst and start the
    // count frame, which is still answered.
    cut.insert(cut.end(), count.begin(), count.end());
    EXPECT_EQ(exchange(cut), "0\r");
    ASSERT_EQ(dev.violations().size(), 1u);
    EXPECT_NE(dev.violations()[0].text.find("cut short after 2"), std::string::npos);
}

TEST_F(Scanner, OutOfSyncModeNothingIsAnsweredUntilTheNextOpen) {
    ScannerOptions o;
    o.syncOnOpen = false;
    ScannerDevice d(o);
    d.portOpened(io);
    d.received(io, frame("05"), io.t);
    d.received(io, kResync, io.t);
    EXPECT_EQ(io.takeReplies(), "");
    // Unanswered input is still recorded: the count frame and the resync burst make one entry
    // each.
    ASSERT_EQ(d.frames().size(), 2u);
    EXPECT_EQ(d.frames()[0].fault, "not in sync mode");

    // "5" leaves sync mode after its reply; the next open enters it again.
    EXPECT_EQ(exchange("5"), "True\r");
    EXPECT_FALSE(dev.syncMode());
    EXPECT_EQ(exchange("05"), "");
    dev.portClosed();
    dev.portOpened(io);
    EXPECT_EQ(exchange("05"), "0\r");
}

TEST_F(Scanner, FaultsHitTheirOrdinalRetriesCounted) {
    // The number is a 1-based ordinal among the frames of that command. Ignored frames count as
    // well, so the third write is past the fault and is stored.
    dev.setFault('3', 2, ScannerFault::ignore());
    dev.setFault('1', 1, ScannerFault::dropReply());
    dev.setFault('0', 1, ScannerFault::delay(600));
    dev.setFault('0', 2, ScannerFault::inChunks({{{'A', 'B', '\r', 'C', 'D'}, 0}, {{'E', '\r'}, 40}}));
    dev.setFault('2', 1, ScannerFault::replace("True\r"));

    EXPECT_EQ(exchange("300 A 1"), "1999982\r");
    EXPECT_EQ(exchange("300 B 1"), "");  // ignored: not stored
    EXPECT_EQ(exchange("300 C 1"), "1999964\r");
    EXPECT_EQ(dev.file(0), (ScanFile{{"A", "1"}, {"C", "1"}}));

    // Unlike an ignored frame, one with a dropped reply takes effect, so the file is empty
    // although the client heard nothing.
    EXPECT_EQ(exchange("10"), "");  // executed, reply lost
    EXPECT_TRUE(dev.file(0).empty());

    dev.received(io, frame("05"), io.t);
    ASSERT_EQ(io.sent.size(), 1u);
    EXPECT_EQ(io.sent[0].delayMs, 600);
    EXPECT_EQ(io.takeReplies(), "0\r");
    dev.received(io, frame("05"), io.t);
    // Each chunk is a send of its own with its own delay, and the carriage return inside the first
    // one does not split it.
    ASSERT_EQ(io.sent.size(), 2u);
    EXPECT_EQ(io.sent[1].delayMs, 40);
    EXPECT_EQ(io.takeReplies(), "AB\rCDE\r");
    EXPECT_EQ(exchange("05"), "0\r");

    // File 5 is empty, so the plain answer would be FALSE; the fault changes only the reply text.
    EXPECT_EQ(exchange("250~"), "True\r");
    EXPECT_EQ(dev.receivedCount('0'), 3);
    // '*' counts frames of every command: three writes, one clear, three counts and one read,
    // including those ignored or left without a reply.
    EXPECT_EQ(dev.receivedCount('*'), 8);
}

TEST_F(Scanner, AnOnwardFaultMakesADeadScannerAndAnOrdinalOneWins) {
    // '*' ordinals run over all commands and resync bursts. The burst is number 2, so the onward
    // fault starts at the second "05", number 3, and number 4 gets its own fault instead.
    dev.setFault('*', 3, ScannerFault::ignore(), true);
    dev.setFault('*', 4, ScannerFault::replace("x5\r"));
    EXPECT_EQ(exchange("05"), "0\r");
    EXPECT_EQ(exchange(kResync), "True\r");
    EXPECT_EQ(exchange("05"), "");
    EXPECT_EQ(exchange("05"), "x5\r");
    EXPECT_EQ(exchange(kResync), "");
    EXPECT_EQ(exchange("5"), "");
    EXPECT_TRUE(dev.syncMode());  // ignored frames are not executed
    dev.clearFaults();
    EXPECT_EQ(exchange("05"), "0\r");
}

TEST(ScannerFixture, RoundTripsTextInUtf8AndStoresWindows1252) {
    const std::string text =
        "# two scans and an item\n"
        "0: ABC123~4\n"
        "0: X~1~Two words\n"
        "\n"
        "5: C\xC3\xA9~Caf\xC3\xA9 \xE2\x82\xAC~V~1~2~3~~4\n"
        "6: \n";
    ScanFiles files;
    ASSERT_EQ(parseScannerFixture(text, files), "");
    EXPECT_EQ(files[0].size(), 2u);
    // The two-byte e-acute becomes 0xE9 and the three-byte euro sign 0x80, so a stored field has
    // one byte a character.
    EXPECT_EQ(files[5][0][1], "Caf\xE9 \x80");
    EXPECT_TRUE(files[6][0].empty());
    EXPECT_EQ(formatScannerFiles(files),
              "0: ABC123~4\n0: X~1~Two words\n5: C\xC3\xA9~Caf\xC3\xA9 \xE2\x82\xAC~V~1~2~3~~4\n6: \n");

    ScanFiles bad;
    EXPECT_EQ(parseScannerFixture("0: A~1\n7: B~2\n", bad), "line 2: \"<file 0-6>: fields\" expected");
}

TEST(ScannerCp1252, MapsEveryByteAndMarksWhatTheCodePageLacks) {
    std::string all;
    for (int b = 0; b < 256; ++b) all.push_back(static_cast<char>(b));
    // Bytes without a character in the code page must survive too: 0x81 passes through as U+0081,
    // the C2 81 of the next check.
    EXPECT_EQ(utf8ToCp1252(cp1252ToUtf8(all)), all);
    EXPECT_EQ(cp1252ToUtf8("\x80\x81\x9F"), "\xE2\x82\xAC\xC2\x81\xC5\xB8");
    // Omega, an emoji, a cut sequence, a lone continuation byte.
    EXPECT_EQ(utf8ToCp1252("\xCE\xA9|\xF0\x9F\x98\x80|\xC3|\x80"), "?|?|?|?");
}

}  // namespace
}  // namespace cradlesim
