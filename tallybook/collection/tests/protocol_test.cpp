// The scanner protocol over a scripted link and a fake clock: the bytes of
// every frame, the text and number rules, how replies are judged and taken,
// the retries with their resynchronisations and purges, Abort, the delay.
#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <functional>
#include <limits>
#include <locale>
#include <optional>

#include "collection/Scanner_Protocol_Error.h"
#include "collection/Scanner_Wire.h"
#include "collection/cls_Serial_IR.h"
#include "collection/testing/Scripted_Link.h"
#include "stock/Common.h"

namespace tb {
namespace {

using testing::Hex;
using testing::ScriptedLink;

// Shared record slot of the process-wide common state. The tests fill it before a write and look
// in it after a read, so whatever one test leaves here is visible to the next until Reset_Common
// runs.
Scanner_Record_Type& Record() { return Common().Scanner_Record; }

// Fixture for the tests that need a single conversation: ir talks to link, link records what was
// written, and each test scripts the replies. Tests that loop over cases build their own link and
// protocol object instead, so counts and traces start from zero per case.
class Protocol : public ::testing::Test {
protected:
    void SetUp() override {
        Reset_Common();
        // Wraps the link's own responder so that resynchronisation bursts are answered apart from
        // the scripted queue. A test can then push one entry per command frame: a silence followed
        // by "7" means first attempt lost, second attempt answered, although a burst goes out in
        // between.
        link.responder = ScriptedLink::answerResyncs(link.responder);
    }
    void TearDown() override {
        if (HasFailure()) {
            // The trace is put together only after a failure, since it shows the order of writes,
            // yields, reads and purges that a failed count or comparison does not.
            std::string t;
            for (const auto& s : link.trace) t += s + "\n";
            ADD_FAILURE() << "link trace:\n" << t;
        }
        Reset_Common();
    }
    ScriptedLink link;
    cls_Serial_IR ir{link};
};

TEST_F(Protocol, EveryCommandAndRecordKindHasItsFrame) {
    struct Case {
        const char* name;
        std::function<void(cls_Serial_IR&)> run;
        const char* reply;
        const char* frame;
    };
    auto record = [](std::int16_t kind, Scanner_Record_Type r) {
        // The kind decides which fields of the record are sent, so both are set together just
        // before the write.
        Common().Scanner_Record_Kind = kind;
        Record() = std::move(r);
    };
    // Frames are a length byte, the command character, its arguments and a checksum that brings
    // the sum of all bytes to A5 modulo 256. For "count file 5": 04 + 30 + 35 = 69, and 69 + 3C =
    // A5. The length byte counts itself and the checksum, except in the read frames, where it is
    // one less than the bytes sent.
    const std::vector<Case> cases = {
        {"leave sync mode", [](cls_Serial_IR& s) { s.Exit_Sync_Mode(); }, "True", "03 35 6D"},
        {"count file 5",
         [](cls_Serial_IR& s) {
             s.File_Name_Index(5);
             s.Record_Count();
         },
         "2", "04 30 35 3C"},
        {"clear file 3", [](cls_Serial_IR& s) { s.Delete_File(3); }, "True", "04 31 33 3D"},
        {"read record 12 of file 3 (length byte one short)",
         [](cls_Serial_IR& s) {
             s.File_Name_Index(3);
             // The record number travels as decimal digits closed by a tilde, so the frame grows
             // with it: 12 gives seven bytes under length 06, 100 gives eight under length 07.
             s.DataBase_Index(12);
             s.Read_Record_Set();
         },
         "A~1", "06 32 33 31 32 7E 59"},
        {"read record 100 of file 1 (length byte 07)",
         [](cls_Serial_IR& s) {
             s.File_Name_Index(1);
             s.DataBase_Index(100);
             s.Read_Record_Set();
         },
         "A~1", "07 32 31 31 30 30 7E 2C"},
        {"display on line 3, column first, checksum FF",
         [](cls_Serial_IR& s) { s.Display_Message(3, 0, QStringLiteral("Add to Inventory")); }, "True",
         "15 34 30 33 41 64 64 20 74 6F 20 49 6E 76 65 6E 74 6F 72 79 FF"},
        {"display text of 18 characters unchanged",
         [](cls_Serial_IR& s) { s.Display_Message(2, 0, QStringLiteral("Scanning 18 chars!")); }, "True",
         "17 34 30 32 53 63 61 6E 6E 69 6E 67 20 31 38 20 63 68 61 72 73 21 EC"},
        {"write an index entry to file 6 (length byte LF)",
         [&](cls_Serial_IR& s) {
             // The payload is "360 10 1": command 3, file 6, a 0, then the fields, each after a
             // blank. Ten bytes in all make the length byte 0A, which must go out as it is
             // although it is also a line feed.
             record(Prefix_Index_Record_Kind, {.Item_Number = "10", .Qty = 1});
             s.File_Name_Index(6);
             s.Write_Record_Set();
         },
         "1999", "0A 33 36 30 20 31 30 20 31 30"},
        {"write a scan to file 0",
         [&](cls_Serial_IR& s) {
             record(Scan_Record_Kind, {.Item_Number = "ABC123", .Qty = 4});
             s.File_Name_Index(0);
             s.Write_Record_Set();
         },
         "1999", "0E 33 30 30 20 41 42 43 31 32 33 20 34 34"},
        {"write an item: vendor third, texts by the text rule",
         [&](cls_Serial_IR& s) {
             // Spells out as "350 AB-1 Blue~Mug ACME 12.990 7.500 25 ~ 15". Blanks separate the
             // fields, so a blank inside a text becomes a tilde, and the empty location is sent as
             // a lone tilde to keep its place.
             record(Item_Record_Kind, {.Item_Number = "AB-1",
                                       .Description = "Blue Mug",
                                       .Standard_Price = 12.99,
                                       .Current_Cost = 7.5,
                                       .Qty = 25,
                                       .Vendor_Code = "ACME",
                                       .Location = "",
                                       .List_Price = 15});
             s.File_Name_Index(5);
             s.Write_Record_Set();
         },
         "1999",
         "2D 33 35 30 20 41 42 2D 31 20 42 6C 75 65 7E 4D 75 67 20 41 43 4D 45 20 31 32 2E 39 39 30 20 37 2E 35 30 "
         "30 20 32 35 20 7E 20 31 35 42"},
        {"write another kind: no fields",
         [&](cls_Serial_IR& s) {
             // Item number and quantity are set to show that they are not sent: the frame stops
             // after the header "350 " with its closing blank.
             record(7, {.Item_Number = "X", .Qty = 1});
             s.File_Name_Index(5);
             s.Write_Record_Set();
         },
         "1999", "06 33 35 30 20 E7"},
        {"diagnostic level", [](cls_Serial_IR& s) { s.Set_Diagnostic_Level(QStringLiteral("3")); }, "True",
         "04 36 33 38"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Reset_Common();
        ScriptedLink l;
        l.pushReply(c.reply);
        cls_Serial_IR s(l);
        c.run(s);
        // One write also proves that the scripted reply was accepted, because a reply judged a
        // failure would bring a burst and a second frame. That is why the write cases answer with
        // a number and the clear with "True".
        ASSERT_EQ(l.writes.size(), 1u);
        EXPECT_EQ(Hex(l.writes[0]), c.frame);
        EXPECT_TRUE(s.Last_Command_Succeeded());
    }
}

TEST_F(Protocol, ClearingTheDisplayBlanksSixLines) {
    // One reply for each of the six display commands, as every line is blanked by a frame of its
    // own.
    for (int i = 0; i < 6; ++i) link.pushReply("True");
    ir.Clear_Scanner_Display();
    ASSERT_EQ(link.writes.size(), 6u);
    for (int n = 1; n <= 6; ++n) {
        QByteArray want = QByteArray::fromHex("153430") + char('0' + n) + QByteArray(16, ' ');
        want += char(0xFB - (n - 1));
        EXPECT_EQ(Hex(link.writes[static_cast<std::size_t>(n - 1)]), Hex(want)) << "line " << n;
    }
}

TEST_F(Protocol, WhatCannotBeFramedRaises) {
    // With 260 characters the frame would be 265 bytes long, more than the single length byte can
    // state.
    EXPECT_THROW(ir.Display_Message(1, 0, QString(260, QLatin1Char('x'))), ScannerProtocolError);
    Common().Scanner_Record_Kind = Scan_Record_Kind;
    // Infinity has no decimal form for the quantity field, so the error arises while the frame is
    // being built.
    Record().Qty = std::numeric_limits<double>::infinity();
    try {
        ir.Write_Record_Set();
        ADD_FAILURE() << "no error";
    } catch (const ScannerProtocolError& e) {
        EXPECT_STREQ(e.what(), "Overflow");
    }
    // Both errors come before anything reaches the link: no partial frame is sent, no retry is
    // made, and the command still counts as failed.
    EXPECT_TRUE(link.writes.empty());
    EXPECT_FALSE(ir.Last_Command_Succeeded());
}

TEST(Scanner_Wire, TextRule) {
    struct Case {
        QString text;
        QByteArray wire;
    };
    // Field texts are cut to the width, here 16, their blanks turned into tildes, and encoded as
    // Windows-1252. An empty text becomes one tilde, and a character outside the code page, such
    // as the Greek capital, becomes a question mark. A tilde in the text passes unchanged, so on
    // the wire it looks the same as a blank.
    const std::vector<Case> cases = {
        {QStringLiteral("Four word text abc"), "Four~word~text~a"},  // 18 characters, three spaces
        {QString(), "~"},
        {QStringLiteral("  "), "~~"},
        {QStringLiteral("ABCDEFGHIJKLMNOP"), "ABCDEFGHIJKLMNOP"},
        {QStringLiteral("ABCDEFGHIJKLMNOPQ"), "ABCDEFGHIJKLMNOP"},
        {QStringLiteral("a~b"), "a~b"},
        {QStringLiteral("Caf\u00E9 cr\u00E8me"), "Caf\xE9~cr\xE8me"},
        {QStringLiteral("5 \u20AC"), "5~\x80"},
        {QStringLiteral("\u03A9 ok"), "?~ok"},
        // One character beyond the 16-bit range counts once.
        {QString::fromUcs4(U"\U0001F600123456789012345X"), "?123456789012345"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Hex(Format_Text_Field(c.text, 16)), Hex(c.wire)) << c.text.toStdString();
}

TEST(Scanner_Wire, BytesDecodeAsWindows1252) {
    // 81 has no printable character in Windows-1252 and decodes to the control character U+0081,
    // while 80 and 9F give the euro sign and a Y with diaeresis.
    EXPECT_EQ(From_Scanner_Bytes("Caf\xE9 \x80\x81\x9F"), QStringLiteral("Caf\u00E9 \u20AC\u0081\u0178"));
    QByteArray all;
    for (int b = 0; b < 256; ++b) all.append(static_cast<char>(b));
    // Decoding and encoding must be exact inverses over all 256 values, including zero and the
    // unassigned ones; otherwise a text read from the scanner could change when it is sent back.
    EXPECT_EQ(To_Scanner_Bytes(From_Scanner_Bytes(all)), all);
}

// A decimal comma for the C++ locale, whatever the C library's is.
struct Comma : std::numpunct<char> {
    char do_decimal_point() const override { return ','; }
};

TEST(Scanner_Wire, NumberRuleOnDecimalDigitsWhateverTheLocale) {
    struct Case {
        double value;
        const char* wire;
    };
    // Values are rounded to three decimals first, and only then is it decided whether any decimals
    // are shown. So 4.9999 rounds to 5.000 and is sent as "5", while 2.25 keeps all three digits
    // as "2.250". A negative value that rounds to nothing loses its sign: -0.0004 gives "0".
    const std::vector<Case> cases = {
        {3, "3"},
        {2.25, "2.250"},
        {0.0001, "0"},
        {5, "5"},
        {4.9999, "5"},
        {2.5, "2.500"},
        {12.99, "12.990"},
        {1.23456, "1.235"},
        {0.30000000000000004, "0.300"},
        // Halves at the fourth decimal go away from zero, also where the
        // double lies just below the half.
        {1.0005, "1.001"},
        {2.0015, "2.002"},
        {0.0005, "0.001"},
        {2.9995, "3"},
        {999.9996, "1000"},
        {-3, "-3"},
        {-2.5, "-2.500"},
        {-0.0005, "-0.001"},
        {-0.0004, "0"},
        {-0.0, "0"},
        {1e-300, "0"},
        {1e12, "1000000000000"},
        {3000000000.5, "3000000000.500"},
    };
    auto check = [&](const char* where) {
        for (const auto& c : cases) EXPECT_EQ(Format_Number_Field(c.value), QByteArray(c.wire)) << c.value << where;
    };
    check("");
    // The locale object takes over the new facet and deletes it. A locale combined with a facet of
    // one's own has no name, so making it global leaves the C library's locale alone; that one is
    // switched separately.
    const std::locale before = std::locale::global(std::locale(std::locale::classic(), new Comma));
    // setlocale returns null where the German locale is not installed. The check then still runs
    // under the C++ comma locale, and the label in the message tells which of the two was in
    // force.
    const bool german = std::setlocale(LC_ALL, "de_DE.UTF-8") != nullptr;
    check(german ? " under de_DE.UTF-8" : " under a comma locale");
    // Both locales belong to the whole process and must be put back, or later tests would format
    // under a comma. The checks use EXPECT, so a mismatch does not skip these lines.
    std::setlocale(LC_ALL, "C");
    std::locale::global(before);
    EXPECT_THROW(Format_Number_Field(std::nan("")), ScannerProtocolError);
}

// Each case: a command, the reply the scanner gives to every attempt (nullopt:
// none), and what comes of it.
struct Judging {
    const char* name;
    // Returns whether the command counted as successful; commands that answer with a number report
    // through Last_Command_Succeeded instead.
    std::function<bool(cls_Serial_IR&)> run;
    std::optional<QByteArray> reply;  // without the CR
    bool ok;
    const char* error;  // a ScannerProtocolError's text, or nullptr
    // Runs after the common assertions and may be left out, as the failing cases do.
    std::function<void(cls_Serial_IR&)> check = nullptr;
};

TEST_F(Protocol, RepliesAreJudgedPerCommand) {
    // A clear succeeds when "True" occurs anywhere in the reply, in exactly this case. Other text
    // or silence is a plain failure, which is retried, and not an error that is raised.
    auto clear = [](cls_Serial_IR& s) { return s.Delete_File(2); };
    auto leave = [](cls_Serial_IR& s) { return s.Exit_Sync_Mode(); };
    // An empty count reply is a failure and is retried, but a reply that is no number, or is
    // beyond 32 bits, raises at once.
    auto count = [](cls_Serial_IR& s) {
        s.Record_Count();
        return s.Last_Command_Succeeded();
    };
    // A write is judged by the first character that is not blank: "x5" starts with no digit and
    // fails. "5x" passes that test and then raises, because the whole text must convert to the
    // free memory.
    auto write = [](cls_Serial_IR& s) {
        Common().Scanner_Record_Kind = Scan_Record_Kind;
        s.Write_Record_Set();
        return s.Last_Command_Succeeded();
    };
    // For a read, "false" in any case and at any place means failure, even within a description.
    // Any other reply is split at the tildes, and missing or unreadable numbers raise.
    auto readAs = [](std::int16_t kind) {
        return [kind](cls_Serial_IR& s) {
            Common().Scanner_Record_Kind = kind;
            return s.Read_Record_Set();
        };
    };
    auto countIs = [](std::int32_t n) { return [n](cls_Serial_IR& s) { EXPECT_EQ(s.Record_Count(), n); }; };
    auto freeIs = [](std::int32_t n) { return [n](cls_Serial_IR& s) { EXPECT_EQ(s.FreeMemory(), n); }; };
    auto scanIs = [](QString item, double qty, QString desc) {
        return [=](cls_Serial_IR&) {
            EXPECT_EQ(Record().Item_Number, item);
            EXPECT_EQ(Record().Qty, qty);
            EXPECT_EQ(Record().Description, desc);
            EXPECT_EQ(Record().Standard_Price, 0);
            EXPECT_EQ(Record().Vendor_Code, QString());
            EXPECT_EQ(Record().Location, QString());
        };
    };
    // Only the first 255 bytes of a reply are kept. With 280 blanks in front, "True" lies outside
    // them and the clear counts as failed.
    const QByteArray longReply = QByteArray(280, ' ') + "True";
    const std::vector<Judging> cases = {
        {"clear: True", clear, "True", true, nullptr},
        {"clear: True inside", clear, "It is True!", true, nullptr},
        {"clear: true", clear, "true", false, nullptr},
        {"clear: FALSE", clear, "FALSE", false, nullptr},
        {"clear: no reply", clear, std::nullopt, false, nullptr},
        {"clear: True beyond the 255 kept bytes", clear, longReply, false, nullptr},
        {"leave sync: True", leave, "True", true, nullptr},
        {"count: trailing blank", count, "5 ", true, nullptr, countIs(5)},
        {"count: beyond 16 bits", count, "40000", true, nullptr, countIs(40000)},
        {"count: empty", count, "", false, nullptr},
        {"count: letter first", count, "x5", false, "Type mismatch"},
        {"count: True", count, "True", false, "Type mismatch"},
        {"count: beyond 32 bits", count, "3000000000", false, "Overflow"},
        {"write: free memory", write, "123", true, nullptr, freeIs(123)},
        {"write: leading blank", write, " 7", true, nullptr, freeIs(7)},
        {"write: letter first", write, "x5", false, nullptr},
        {"write: digit then letter", write, "5x", false, "Type mismatch"},
        {"write: no reply", write, std::nullopt, false, nullptr},
        {"scan: three fields", readAs(Scan_Record_Kind), "ABC~4~Two words", true, nullptr,
         scanIs("ABC", 4, "Two words")},
        {"scan: two fields", readAs(Scan_Record_Kind), "ABC~4", true, nullptr, scanIs("ABC", 4, "")},
        {"scan: FALSE", readAs(Scan_Record_Kind), "FALSE", false, nullptr},
        {"scan: false", readAs(Scan_Record_Kind), "false", false, nullptr},
        {"scan: FaLsE inside", readAs(Scan_Record_Kind), "X~1~not FaLsE", false, nullptr},
        {"scan: qty missing", readAs(Scan_Record_Kind), "ABC", false, "Type mismatch"},
        {"scan: qty no number", readAs(Scan_Record_Kind), "ABC~x", false, "Type mismatch"},
        {"scan: a stale True", readAs(Scan_Record_Kind), "True", false, "Type mismatch"},
        {"scan: cut at 255 bytes", readAs(Scan_Record_Kind), QByteArray(300, 'A'), false, "Type mismatch"},
        {"item: vendor sixth", readAs(Item_Record_Kind), "AB-1~Blue Mug~12.99~7.5~25~ACME~A12~15", true, nullptr,
         [](cls_Serial_IR&) {
             // The vendor comes sixth in a reply, whereas a write sends it third. Blanks arrive as
             // they are, since here the tilde is the separator.
             const Scanner_Record_Type& r = Record();
             EXPECT_EQ(r.Item_Number, "AB-1");
             EXPECT_EQ(r.Description, "Blue Mug");
             EXPECT_EQ(r.Standard_Price, 12.99);
             EXPECT_EQ(r.Current_Cost, 7.5);
             EXPECT_EQ(r.Qty, 25);
             EXPECT_EQ(r.Vendor_Code, "ACME");
             EXPECT_EQ(r.Location, "A12");
             EXPECT_EQ(r.List_Price, 15);
         }},
        {"item: list price missing", readAs(Item_Record_Kind), "AB-1~d~1~2~3~V~L", false, "Type mismatch"},
        {"another kind: taken, record kept", readAs(7), "anything", true, nullptr, scanIs("OLD", 9, "old")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Reset_Common();
        // Old values are planted so that a failed read can be seen to leave the record alone, and
        // a two-field scan to empty the description instead of keeping "old".
        Record() = {.Item_Number = "OLD", .Description = "old", .Qty = 9};
        ScriptedLink l;
        // Answers each attempt alike, so a failing case runs through all its retries. Bursts get
        // "True" at once, which limits each resynchronisation to a single pass.
        l.responder = [&](const QByteArray& frame) -> std::optional<ScriptedLink::Reply> {
            if (ScriptedLink::isResync(frame)) return ScriptedLink::line("True");
            if (!c.reply) return std::nullopt;
            return ScriptedLink::line(*c.reply);
        };
        cls_Serial_IR s(l);
        std::string error;
        bool ok = false;
        try {
            ok = c.run(s);
        } catch (const ScannerProtocolError& e) {
            error = e.what();
        }
        EXPECT_EQ(ok, c.ok);
        EXPECT_EQ(error, c.error ? c.error : "");
        EXPECT_EQ(s.Last_Command_Succeeded(), c.ok);
        // One frame when taken or raised; three, each with a resynchronisation, when failed.
        const bool failed = !c.ok && !c.error;
        EXPECT_EQ(l.frames().size(), failed ? 3u : 1u);
        EXPECT_EQ(l.bursts(), failed ? 3 : 0);
        if (!c.ok) {
            EXPECT_EQ(Record().Item_Number, "OLD");
        }
        // Must stay last: the check of a count sends the command again, which would add to the
        // frames counted above.
        if (c.check) c.check(s);
    }
}

TEST_F(Protocol, AFailedCommandKeepsTheValuesOfTheLastSuccess) {
    // The first write takes "500"; the three silences then use up all three attempts of the second
    // write. The later count finds nothing scripted and fails as well.
    link.pushReply("500");
    link.pushSilence();
    link.pushSilence();
    link.pushSilence();
    Common().Scanner_Record_Kind = Scan_Record_Kind;
    ir.Write_Record_Set();
    ASSERT_TRUE(ir.Last_Command_Succeeded());
    ir.Write_Record_Set();
    EXPECT_FALSE(ir.Last_Command_Succeeded());
    EXPECT_EQ(ir.FreeMemory(), 500);

    // A failed count answers 0, which only Last_Command_Succeeded tells from
    // an empty file.
    EXPECT_EQ(ir.Record_Count(), 0);
    EXPECT_FALSE(ir.Last_Command_Succeeded());

    link.pushReply("True");
    EXPECT_TRUE(ir.Delete_File(4));
    // Clearing a file also selects it, so the next count goes to file 4 without the index being
    // set again, as the last frame shows.
    EXPECT_EQ(ir.File_Name_Index(), 4);
    link.pushReply("3");
    EXPECT_EQ(ir.Record_Count(), 3);
    EXPECT_EQ(Hex(link.writes.back()), "04 30 34 3D");
}

TEST_F(Protocol, ASilentScannerCostsThreeFramesNineBurstsAndSixSeconds) {
    // Replaces the responder from SetUp, so that the bursts go unanswered too.
    link.responder = [](const QByteArray&) { return std::nullopt; };
    const std::int64_t start = link.clockMs;
    EXPECT_EQ(ir.Record_Count(), 0);
    EXPECT_FALSE(ir.Last_Command_Succeeded());
    EXPECT_EQ(link.frames().size(), 3u);
    EXPECT_EQ(link.bursts(), 9);
    // Three frames, each followed by three unanswered bursts, make 3 + 9 = 12 waits of 500 ms on
    // the fake clock.
    EXPECT_EQ(link.clockMs - start, 12 * 500);
    // A purge before each burst and before each re-send.
    EXPECT_EQ(link.count('P'), 12);
    // Reset sends bursts without a command: three more unanswered ones raise the total from 9 to
    // 12.
    EXPECT_FALSE(ir.Reset());
    EXPECT_EQ(link.bursts(), 12);
}

TEST_F(Protocol, ASecondAttemptAfterOneResyncPass) {
    link.pushSilence();
    link.pushReply("7");
    EXPECT_EQ(ir.Record_Count(), 7);
    // W is a write with its bytes, Y a yield, P a purge and R a read, with "-" when nothing came.
    // Comparing the full trace pins the order, which the counts in the other tests leave open.
    const std::vector<std::string> want = {
        "W 04 30 30 41", "Y", "R -",                                // the frame, no reply
        "P",             "W FF FF FF FF", "Y", "R True\\r",        // one resynchronisation pass
        "Y",             "P",                                       // then the stale input goes
        "W 04 30 30 41", "Y", "R 7\\r",
    };
    EXPECT_EQ(link.trace, want);
}

TEST_F(Protocol, AClearIsWrittenWithoutAYield) {
    link.pushReply("True");
    ASSERT_TRUE(ir.Delete_File(1));
    EXPECT_EQ(link.trace, (std::vector<std::string>{"W 04 31 31 3F", "R True\\r"}));
}

TEST_F(Protocol, AbortEndsTheRetries) {
    link.responder = [](const QByteArray&) { return std::nullopt; };
    // Set before: the first failure returns, no resynchronisation.
    Common().Abort_Process = true;
    EXPECT_FALSE(ir.Exit_Sync_Mode());
    EXPECT_EQ(link.frames().size(), 1u);
    EXPECT_EQ(link.bursts(), 0);

    // Pressed during the first burst: that pass is the last, the attempt
    // still counts, the next failure returns.
    Common().Abort_Process = false;
    // The counts are taken from the recorded writes, so emptying them starts the second half from
    // zero.
    link.writes.clear();
    link.onYield = [&] {
        // The yield after the first frame finds no burst yet; the flag is set at the next one,
        // right after the burst was written.
        if (link.bursts() == 1) Common().Abort_Process = true;
    };
    EXPECT_FALSE(ir.Exit_Sync_Mode());
    EXPECT_EQ(link.frames().size(), 2u);
    EXPECT_EQ(link.bursts(), 1);
}

TEST_F(Protocol, StaleInputIsPurgedBeforeAReSend) {
    // The scanner answers the burst twice; the second "True" lands while the
    // program is busy, and without the purge it would answer the re-sent read.
    int frames = 0;
    link.responder = [&](const QByteArray& frame) -> std::optional<ScriptedLink::Reply> {
        // The first "True" is there at once and ends the resynchronisation; the second follows 50
        // ms later and is the stale one.
        if (ScriptedLink::isResync(frame)) return ScriptedLink::Reply{{"True\r", 0}, {"True\r", 50}};
        if (frames++ == 0) return std::nullopt;
        return ScriptedLink::line("ABC~4");
    };
    // Each yield moves the clock by 100 ms, more than the 50 ms delay, so the late "True" has
    // arrived before the purge. Left in the input, it would be taken as a record without quantity
    // and raise.
    link.onYield = [&] { link.advance(100); };
    Common().Scanner_Record_Kind = Scan_Record_Kind;
    ASSERT_TRUE(ir.Read_Record_Set());
    EXPECT_EQ(Record().Item_Number, "ABC");
    EXPECT_EQ(Record().Qty, 4);
}

TEST_F(Protocol, TheCountDelayReadsOnceTheWholeSecondMovedOnByTwo) {
    struct Case {
        std::int64_t start;
        bool delay;
        std::optional<std::int64_t> deadline;
    };
    // The deadline is the start cut to the whole second plus 2000 ms. Both 1'000'000 and 1'000'999
    // lead to 1'002'000, so the real wait lies between just over one second and two.
    for (const Case& c : {Case{1'000'000, true, 1'002'000}, Case{1'000'999, true, 1'002'000},
                          Case{1'000'000, false, std::nullopt}}) {
        SCOPED_TRACE(c.start);
        ScriptedLink l;
        l.clockMs = c.start;
        l.pushReply("12");
        cls_Serial_IR s(l);
        s.Set_Record_Delay_Enabled(c.delay);
        s.File_Name_Index(5);
        EXPECT_EQ(s.Record_Count(), 12);
        // The delay belongs between sending the count and reading its reply, and appears in the
        // trace as D with its deadline.
        std::vector<std::string> want = {"W 04 30 35 3C", "Y"};
        if (c.deadline) want.push_back("D " + std::to_string(*c.deadline));
        want.push_back("R 12\\r");
        EXPECT_EQ(l.trace, want);
    }
    // Only the count waits.
    link.pushReply("A~1");
    ir.Set_Record_Delay_Enabled(true);
    ASSERT_TRUE(ir.Read_Record_Set());
    EXPECT_EQ(link.count('D'), 0);
}

}  // namespace
}  // namespace tb
