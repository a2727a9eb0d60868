// The read-out of the scanner and the catalogue upload, headless, against
// the simulator's scanner behind a scripted link on a fake clock.
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "collection/Process_Post.h"
#include "collection/Scanner_Readout.h"
#include "collection/Scanner_Upload.h"
#include "collection/testing/Scanner_On_Link.h"
#include "collection/testing/Scripted_Link.h"
#include "db/Statement.h"
#include "stock/Common.h"
#include "stock/Stock_Codes.h"
#include "Query_Rows.h"
#include "stock/testing/Workspace_Test.h"

namespace tb {
namespace {

using cradlesim::ScanFile;
using cradlesim::ScannerFault;
using testing::Rows;
using Texts = std::vector<std::string>;

// The window as the read-out and the upload see it.
class Test_Host final : public Sync_Host {
public:
    explicit Test_Host(ScannerLink& link) : link_(link) {}

    // Every kind is ticked, so a read-out goes through all the scanner files.
    bool Process_Item_Ticked(int) const override { return true; }
    QString Process_Item_Caption(int kind) const override { return File_Type_Caption(kind); }
    void Display_Status_Message(const QString& text) override {
        statuses.push_back(text.toStdString());
        // Called once the text is recorded, in the middle of the running operation. This is how a
        // test raises Abort at an exact record.
        if (onStatus) onStatus(text);
    }
    void Update_Status(const QString& text, std::int32_t current, std::int32_t total) override {
        progress.emplace_back(current, total);
        // Goes through the plain status call, so progress texts land in the same list and reach
        // onStatus too.
        Display_Status_Message(text);
    }
    bool Open_Comm_Port() override {
        ++opens;
        // The attempt is counted even when it fails, so a test can tell a port that refused from
        // one that was not asked for.
        return portOpens;
    }
    void Close_Comm_Port() override { ++closes; }
    ScannerLink& Scanner_Link() override { return link_; }

    std::vector<std::string> statuses;
    std::vector<std::pair<std::int32_t, std::int32_t>> progress;
    std::function<void(const QString&)> onStatus;
    bool portOpens = true;
    int opens = 0;
    int closes = 0;

private:
    ScannerLink& link_;
};

// Gives each test a fresh stock database, a simulated scanner on the scripted link and a recording
// host. Tests fill the scanner files and tables, run one operation, then compare the files, the
// rows and the command characters sent.
class Sync : public testing::Workspace_Test {
protected:
    void SetUp() override {
        Workspace_Test::SetUp();
        Common().App_Title = QStringLiteral("Tallybook");
        d = &Open_New_Stock_Database();
    }
    void TearDown() override {
        // Adds the simulator's state to a failed test, before the base class takes the workspace
        // down.
        if (HasFailure()) ADD_FAILURE() << "scanner:\n" << scanner.device().dump();
        Workspace_Test::TearDown();
    }

    struct Item {
        const char* number;
        db::Value description, vendor, location, qty;
        // Prices are held in ten-thousandths: 129900 is 12.99 and reaches the scanner as "12.990".
        std::int64_t standard_raw = 0;
        bool active = true;
    };
    void item(const Item& i) {
        db::Statement s = d->prepare(
            "INSERT INTO Inventory (Item_Number, Description, Vendor_Code, Location, Qty, Standard_Price, Active) "
            "VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7)");
        s.bind(1, i.number).bind(2, i.description).bind(3, i.vendor).bind(4, i.location).bind(5, i.qty);
        s.bind(6, db::Currency::fromRaw(i.standard_raw)).bind(7, i.active);
        s.run();
    }
    // Plants a row as an earlier run would have left it. A kind of -1 stands for a row without
    // file type, and a missing note is stored as NULL.
    void stage(int kind, const char* number, const db::Value& qty, const char* note = nullptr) {
        db::Statement s =
            d->prepare("INSERT INTO Scanner_Data (File_Type, Item_Number, Qty, Notes) VALUES (?1, ?2, ?3, ?4)");
        s.bind(1, kind == -1 ? db::Value() : db::Value(kind)).bind(2, number).bind(3, qty).bind(4, note);
        s.run();
    }
    Rows rows(const std::string& select) { return testing::Query_Rows(*d, select); }
    Rows staged() {
        // Ordering by the row's ID gives the order of insertion, which the expected rows rely on.
        return rows("SELECT File_Type, Item_Number, Qty, Description, Notes FROM Scanner_Data ORDER BY Scanner_Data_ID");
    }
    ScanFile file(int n) { return scanner.device().file(n); }
    void expectBox(const QString& text) {
        // Has to be called before the operation that shows the box, because the prompt is answered
        // from what was announced.
        prompts.expectMessage({.title = QStringLiteral("Tallybook"), .text = text, .icon = forms::Icon::None});
    }

    db::Database* d = nullptr;
    // Declared ahead of scanner and host, which are both built on this link and keep using it.
    tb::testing::ScriptedLink link;
    tb::testing::Scanner_On_Link scanner{link};
    Test_Host host{link};
};

bool Has(const Texts& texts, const std::string& text) {
    return std::find(texts.begin(), texts.end(), text) != texts.end();
}

// --- read-out ---

TEST_F(Sync, ScansOfOneItemInOneFileAreSummedAndTheScanFilesCleared) {
    // The two scans of A in this file become one row of 2 + 3.5 = 5.5. The A in file 1 gets its
    // own row, as sums do not cross files.
    scanner.device().setFile(0, {{"A", "2"}, {"B", "1"}, {"A", "3.5"}});
    scanner.device().setFile(1, {{"A", "1"}});
    scanner.device().setFile(2, {{"C", "4", "Two words"}});
    scanner.device().setFile(5, {});

    Save_Record(host, true);

    EXPECT_EQ(staged(), (Rows{"0|A|5.5||NULL", "0|B|1.0||NULL", "1|A|1.0||NULL", "2|C|4.0|Two words|NULL"}));
    // Files 3 and 4 held nothing and are cleared all the same, while file 5, the item file, is
    // only counted.
    for (int f = 0; f <= 4; ++f) EXPECT_TRUE(file(f).empty()) << f;
    // Per file: six blank lines, "Sending" and the caption, the count, the
    // reads ("Rec:j/n" before the first and every tenth), the clear.
    EXPECT_EQ(scanner.commandsSince(), "44444444" "0" "42" "2" "2" "1"
                                       "44444444" "0" "42" "1"
                                       "44444444" "0" "42" "1"
                                       "44444444" "0" "1"
                                       "44444444" "0" "1"
                                       "44444444" "0");
    EXPECT_TRUE(Has(host.statuses, "Reading \r\nAdd to Inventory"));
    EXPECT_TRUE(Has(host.statuses, "Add to Inventory\r\nRec: 3 / 3"));
    EXPECT_EQ(host.statuses.back(), "Read from Scanner - Complete");
    EXPECT_TRUE(scanner.device().violations().empty());
}

TEST_F(Sync, UnpostedRowsOfAnEarlierRunStayAndTakeNoNewScans) {
    // Only the Add and Replace rows outlive the next read-out. Compare and pricing rows and the
    // one without a file type are dropped before the new scans come in.
    stage(File_Type_Add, "A", 4.0, "Unable to locate Record");
    stage(File_Type_Replace, "R", 2.0);  // an old replacement: summed again, it would double
    stage(File_Type_Compare, "C", 1.0);
    stage(File_Type_Update_Pricing, "U", db::Value());
    stage(-1, "N", 1.0);
    scanner.device().setFile(0, {{"A", "1"}});
    scanner.device().setFile(3, {{"R", "5"}});

    Save_Record(host, false);

    // The new scans of A and R get rows of their own behind the old ones: A stays at 4 with its
    // note, and the new 1 is not added to it.
    EXPECT_EQ(staged(), (Rows{"0|A|4.0|NULL|Unable to locate Record", "3|R|2.0|NULL|NULL", "0|A|1.0||NULL",
                              "3|R|5.0||NULL"}));
    // With false as its second argument the read-out leaves out the closing status that it shows
    // when called with true.
    EXPECT_NE(host.statuses.back(), "Read from Scanner - Complete");
}

TEST_F(Sync, AnAbortInAFileLeavesThatFileAndTheRestOnTheScanner) {
    scanner.device().setFile(0, {{"A", "1"}});
    scanner.device().setFile(1, {{"B", "1"}});
    scanner.device().setFile(2, {{"C", "1"}, {"D", "1"}});
    scanner.device().setFile(3, {{"E", "1"}});
    // Raises Abort at the first of the two records of file 2, when files 0 and 1 are already
    // staged and cleared.
    host.onStatus = [](const QString& text) {
        if (text == QStringLiteral("Compare Inventory\r\nRec: 1 / 2")) Common().Abort_Process = true;
    };

    Save_Record(host, true);

    // A file is staged as a whole or not at all, so nothing of file 2 shows up here. As it was not
    // cleared either, its scans can be read again without counting twice.
    EXPECT_EQ(staged(), (Rows{"0|A|1.0||NULL", "1|B|1.0||NULL"}));
    EXPECT_TRUE(file(0).empty());
    EXPECT_TRUE(file(1).empty());
    EXPECT_EQ(file(2).size(), 2u);
    EXPECT_EQ(file(3).size(), 1u);
    EXPECT_EQ(host.statuses.back(), "Read from Scanner - Aborted");
}

TEST_F(Sync, FilesNotTakenWholeStayOnTheScannerAndTheUserIsTold) {
    scanner.device().setFile(0, {{"A", "1"}});
    scanner.device().setFile(1, {{"B", "1"}});
    scanner.device().setFile(3, {{"E", "1"}, {"F", "1"}});
    scanner.device().setFile(4, {{"G", "1"}});
    // The number is the position among frames with that command character, retries included, and
    // three in a row defeat all attempts. Count 1 is file 0, so 2 to 4 are file 1. Reads 1 and 2
    // fetch A and E, so 3 to 5 are F. Clears 1 and 2 go to files 0 and 2, so 3 to 5 are file 4.
    for (int attempt = 0; attempt < 3; ++attempt) {
        scanner.device().setFault('0', 2 + attempt, ScannerFault::ignore());     // file 1's count
        scanner.device().setFault('2', 3 + attempt, ScannerFault::ignore());     // file 3's second record
        scanner.device().setFault('1', 3 + attempt, ScannerFault::dropReply());  // file 4's clear
    }
    // One box at the end covers all three files and keeps two outcomes apart: left on the scanner,
    // or taken but perhaps still there.
    expectBox(QStringLiteral("Not all scanner files could be taken:\r\n"
                             "Subtract Inventory: left on the scanner; it will be read again.\r\n"
                             "Replace Inventory: left on the scanner; it will be read again.\r\n"
                             "Add New Item: taken, but not cleared on the scanner; its scans will be read again."));

    Save_Record(host, false);

    // E had been read when F failed, yet it is not staged, since the file remains on the scanner
    // and will be read whole again. G is staged although its clear was not confirmed.
    EXPECT_EQ(staged(), (Rows{"0|A|1.0||NULL", "4|G|1.0||NULL"}));
    EXPECT_TRUE(file(0).empty());
    EXPECT_EQ(file(1).size(), 1u);
    EXPECT_EQ(file(3).size(), 2u);
    EXPECT_TRUE(file(4).empty());  // cleared; only the reply was lost
}

TEST_F(Sync, TheItemFileStagesOnlyWhatChangedOnTheScanner) {
    // The quantity on the scanner differs, 4 against 10, but does not count as a change, so this
    // item is not staged.
    item({"SAME", "Blue Mug", "ACME", "A12", 10.0, 129900});
    item({"CUT", "A description longer than 16", {}, {}, 3.0, 12345});  // cut and rounded on the scanner
    item({"NEWDESC", "Old", "VEN", {}, 1.0});
    item({"ABCDEFGHIJKLMNOPQR", "Long", {}, {}, 2.0});  // its number is cut on the scanner
    // These two numbers are the same in their first 16 characters, so the scanner's cut number
    // fits both. The record cannot be assigned to either and is not staged.
    item({"ZZZZZZZZZZZZZZZZX1", "One", {}, {}, 0.0});
    item({"ZZZZZZZZZZZZZZZZX2", "Two", {}, {}, 0.0});
    // Fields in write order: item, desc, vendor, std, cost, qty, location, list.
    scanner.device().setFile(5, {{"SAME", "Blue Mug", "ACME", "12.990", "0", "4", "A12", "0"},
                                 {"CUT", "A description lo", "", "1.235", "0", "3", "", "0"},
                                 {"NEWDESC", "New", "VEN", "0", "0", "1", "", "0"},
                                 {"ABCDEFGHIJKLMNOP", "Longer", "", "0", "0", "2", "", "0"},
                                 {"ZZZZZZZZZZZZZZZZ", "Which?", "", "0", "0", "0", "", "0"},
                                 {"UNKNOWN", "Made on scanner", "V", "1", "2", "5", "L", "3"}});

    Save_Record(host, false);

    // Changes are found by comparing with the catalogue as it would be sent: 1.2345 becomes
    // "1.235" and long texts are cut, so CUT counts as unchanged. A cut number is staged under its
    // full catalogue form. Quantity stays NULL in every row, even for the new item that had 5.
    EXPECT_EQ(rows("SELECT Item_Number, Description, Vendor_Code, Location, Qty, Standard_Price, Current_Cost, "
                   "List_Price FROM Scanner_Data ORDER BY Scanner_Data_ID"),
              (Rows{"NEWDESC|New|VEN|NULL|NULL|0|NULL|NULL", "ABCDEFGHIJKLMNOPQR|Longer|NULL|NULL|NULL|0|NULL|NULL",
                    "UNKNOWN|Made on scanner|V|L|NULL|10000|20000|30000"}));
    EXPECT_EQ(file(5).size(), 6u);  // never cleared

    bool include_compare = false;
    Process_Post(host, include_compare);
    // Posting changes descriptions but no stock: known items keep their quantity and the new one
    // starts at 0. That is also why the history stays empty.
    EXPECT_EQ(rows("SELECT Item_Number, Description, Qty, Active FROM Inventory ORDER BY Inventory_ID"),
              (Rows{"SAME|Blue Mug|10.0|1", "CUT|A description longer than 16|3.0|1", "NEWDESC|New|1.0|1",
                    "ABCDEFGHIJKLMNOPQR|Longer|2.0|1", "ZZZZZZZZZZZZZZZZX1|One|0.0|1", "ZZZZZZZZZZZZZZZZX2|Two|0.0|1",
                    "UNKNOWN|Made on scanner|0.0|1"}));
    EXPECT_TRUE(rows("SELECT * FROM History").empty());
}

// --- upload ---

TEST_F(Sync, TheCatalogueGoesInItemOrderWithItsPrefixIndex) {
    // Inserted out of order on purpose. The upload sorts item numbers as text, so "10A" and "10B"
    // come before "2".
    item({"2", "Two words here and more", {}, {}, 3.0, 129900});
    item({"10B", {}, {}, {}, {}, 0, false});  // inactive, empty fields
    item({"1", "One", "V 1", "Loc", 2.5});
    item({"21", "x", {}, {}, 1.0});
    item({"10A", "x", {}, {}, 1.0});
    item({"20X", "x", {}, {}, 1.0});
    scanner.device().setFile(5, {{"OLD", "", "", "0", "0", "0", "", "0"}});
    scanner.device().setFile(6, {{"OL", "0"}});
    Common().Abort_Process = true;  // left over from an earlier run

    Update_Inventory(host, false);

    // Inactive items are sent as well, and empty fields arrive as empty texts or "0". The old
    // entry is gone, because the file is cleared before the first item.
    EXPECT_EQ(file(5), (ScanFile{{"1", "One", "V 1", "0", "0", "2.500", "Loc", "0"},
                                 {"10A", "x", "", "0", "0", "1", "", "0"},
                                 {"10B", "", "", "0", "0", "0", "", "0"},
                                 {"2", "Two words here a", "", "12.990", "0", "3", "", "0"},
                                 {"20X", "x", "", "0", "0", "1", "", "0"},
                                 {"21", "x", "", "0", "0", "1", "", "0"}}));
    // Each entry pairs the first two characters of an item number, or its only one, with the
    // zero-based position where they first occur. 10A and 10B share "10" at position 1, so "2"
    // follows at position 3.
    EXPECT_EQ(file(6), (ScanFile{{"1", "0"}, {"10", "1"}, {"2", "3"}, {"20", "4"}, {"21", "5"}}));
    // Clear file 5, six blank lines, two texts, then the items: the first two writes are each
    // followed by a progress display, the other four are not. After another blanking, file 6 is
    // cleared and each of the five index entries gets its own display.
    EXPECT_EQ(scanner.commandsSince(), "1" "444444" "44" "34" "34" "3333" "444444" "1" "44" "3434343434");
    // Free memory after the first item: the old index (3 bytes) and the item
    // (18 bytes), 16 more each.
    EXPECT_EQ(host.statuses.front(), "Sending Items\r\nRec: 0 / 6\r\nFree: " + std::to_string(2'000'000 - 19 - 34));
    // Positions count from zero here, so the last of five entries reads 4 / 4.
    EXPECT_TRUE(Has(host.statuses, "Uploading Indexes\r\nRec: 4 / 4"));
    EXPECT_EQ(host.statuses[host.statuses.size() - 2], "");
    EXPECT_EQ(host.statuses.back(), "Processing - Complete");
    EXPECT_EQ(host.progress.front(), std::make_pair(0, 6));
    // A final 0 of 0 resets the progress display, along with the empty text before the closing
    // status.
    EXPECT_EQ(host.progress.back(), std::make_pair(0, 0));
    EXPECT_EQ(scanner.device().display()[3], "Rec:4/4         ");
    // With false as its second argument the upload neither opens nor closes the port; that is left
    // to the caller.
    EXPECT_EQ(host.opens + host.closes, 0);
}

struct Stop_Case {
    const char* name;
    ScannerFault fault;
    int attempts;  // frames of the third write that get the fault
    ScanFile items;
    ScanFile index;
};

class Upload_Stops : public Sync, public ::testing::WithParamInterface<Stop_Case> {};

TEST_P(Upload_Stops, AtLowMemoryOrAFailedWriteAndStillSendsTheIndex) {
    for (const char* n : {"AA1", "AA2", "AB1", "AB2", "AC1"}) item({n, {}, {}, {}, 1.0});
    // Covers the frames from the third write on. A lost write needs all three attempts spoiled,
    // while one low figure is enough because it is a valid reply. The index writes come after
    // these frames and go through.
    for (int a = 0; a < GetParam().attempts; ++a) scanner.device().setFault('3', 3 + a, GetParam().fault);
    expectBox(QStringLiteral("Memory in the Scanner is running low or\r\ncradle connection is bad.\r\nPlease try again."));

    Update_Inventory(host, false);

    ScanFile sent;
    // Only the item number of each record is kept, so the cases need not list all eight fields.
    for (const auto& r : file(5)) sent.push_back({r[0]});
    EXPECT_EQ(sent, GetParam().items);
    EXPECT_EQ(file(6), GetParam().index);
    EXPECT_EQ(host.statuses.back(), "Processing - Complete");
}

// With the low figure the third item has already been stored, so the index includes AB at position
// 2. With the lost write only AA1 and AA2 arrived, and the index stops at AA.
INSTANTIATE_TEST_SUITE_P(
    Cases, Upload_Stops,
    ::testing::Values(Stop_Case{"LowMemory", ScannerFault::replace("74999\r"), 1, {{"AA1"}, {"AA2"}, {"AB1"}},
                                {{"AA", "0"}, {"AB", "2"}}},
                      Stop_Case{"LostWrite", ScannerFault::ignore(), 3, {{"AA1"}, {"AA2"}}, {{"AA", "0"}}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Sync, AnEmptyCatalogueSendsNoItemAndNoIndex) {
    scanner.device().setFile(5, {{"OLD", "", "", "0", "0", "0", "", "0"}});
    scanner.device().setFile(6, {{"OL", "0"}});

    Update_Inventory(host, false);

    EXPECT_TRUE(file(5).empty());
    // With no items sent, the upload ends before it clears file 6, so the earlier index is still
    // there.
    EXPECT_EQ(file(6), (ScanFile{{"OL", "0"}}));
    EXPECT_EQ(scanner.commandsSince(), "1" "444444" "44");
    EXPECT_EQ(host.statuses.back(), "Processing - Complete");
}

TEST_F(Sync, AnAbortDuringTheItemsKeepsTheOldIndex) {
    for (const char* n : {"A", "B", "C"}) item({n, {}, {}, {}, 1.0});
    scanner.device().setFile(6, {{"OL", "0"}});
    host.onStatus = [](const QString& text) {
        // The position counts from zero and is shown once the item has been written, so two items
        // are on the scanner when Abort is raised.
        if (text.startsWith(QStringLiteral("Sending Items\r\nRec: 1 /"))) Common().Abort_Process = true;
    };

    Update_Inventory(host, false);

    EXPECT_EQ(file(5).size(), 2u);
    // An abort skips the index stage altogether, unlike a stop for low memory, which still sends
    // an index for the items that arrived.
    EXPECT_EQ(file(6), (ScanFile{{"OL", "0"}}));
    EXPECT_EQ(host.statuses.back(), "Processing - Aborted");
}

struct Standalone_Case {
    const char* name;
    bool portOpens;
    std::optional<forms::Answer> cradle;  // nullopt: no box
    const char* commands;
    int closes;
    const char* last_status;
};

class Standalone_Upload : public Sync, public ::testing::WithParamInterface<Standalone_Case> {};

TEST_P(Standalone_Upload, OpensTheCradleAndLeavesSyncMode) {
    const Standalone_Case& c = GetParam();
    item({"A", {}, {}, {}, 1.0});
    host.portOpens = c.portOpens;
    // When the port does not open, the user is not asked to place the scanner, so no box is
    // announced.
    if (c.cradle)
        prompts.expectMessage({.title = QStringLiteral("Tallybook"),
                               .text = QStringLiteral("1. Place Scanner in Cradle.\r\n2. On the Scanner, Press 6 "
                                                      "followed by the Blue button.\r\n3. Then Press OK."),
                               .buttons = forms::Buttons::OkCancel,
                               .defaultButton = forms::Answer::Ok,
                               .reply = *c.cradle,
                               .icon = forms::Icon::None});

    // With true the upload manages the connection itself: it opens the port, asks for the cradle,
    // and at the end takes the scanner out of sync mode and closes the port.
    Update_Inventory(host, true);

    EXPECT_EQ(scanner.commandsSince(), c.commands);
    EXPECT_EQ(host.opens, 1);
    EXPECT_EQ(host.closes, c.closes);
    // back() on an empty list is undefined, and the failed port leaves no status at all.
    EXPECT_EQ(host.statuses.empty() ? "" : host.statuses.back(), c.last_status);
    EXPECT_EQ(file(5).size(), c.cradle == forms::Answer::Ok ? 1u : 0u);
}

// Cancel still sends command 5 and closes the port once, because by then it was open. A port that
// failed to open gets no command and no close.
INSTANTIATE_TEST_SUITE_P(
    Cases, Standalone_Upload,
    ::testing::Values(
        Standalone_Case{"Ok", true, forms::Answer::Ok, "1" "444444" "44" "34" "444444" "1" "44" "34" "5", 1,
                        "Processing - Complete"},
        Standalone_Case{"Cancel", true, forms::Answer::Cancel, "5", 1, "Processing - Aborted"},
        Standalone_Case{"PortFails", false, std::nullopt, "", 0, ""}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace tb
