// The posting of staged scans on a stock database: every kind's rule, the
// notes, unticked kinds, Abort, and failures of a row or of its journal row.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "collection/Process_Post.h"
#include "db/Statement.h"
#include "forms/Desktop.h"
#include "stock/Common.h"
#include "stock/Stock_Codes.h"
#include "Query_Rows.h"
#include "stock/testing/Workspace_Test.h"

namespace tb {
namespace {

using testing::Rows;

// The window as the posting sees it: six boxes, the status texts shown.
class Recording_Host final : public Posting_Host {
public:
    // The staged File_Type number is the index into `ticked`; at() throws for a kind outside the
    // array instead of reading past it.
    bool Process_Item_Ticked(int kind) const override { return ticked.at(static_cast<std::size_t>(kind)); }
    QString Process_Item_Caption(int kind) const override { return File_Type_Caption(kind); }
    void Display_Status_Message(const QString& text) override {
        statuses.push_back(text.toStdString());
        // The hook runs inside the posting's own status call, after the text is recorded, so a
        // test can change shared state at an exact row while Process_Post is still under way.
        if (onStatus) onStatus(text);
        forms::yield();
    }

    // The six values are spelled out because aggregate initialisation fills missing ones with
    // false: a kind added to File_Type_Count would start unticked.
    std::array<bool, File_Type_Count> ticked{true, true, true, true, true, true};
    std::vector<std::string> statuses;
    std::function<void(const QString&)> onStatus;
};

// Each test fills the catalogue with item() and the scans with stage(), runs post() once, then
// reads back the stock, the rows still staged, the journal and the status texts.
class Posting : public testing::Workspace_Test {
protected:
    void SetUp() override {
        Workspace_Test::SetUp();
        Common().App_Title = QStringLiteral("Tallybook");
        d = &Open_New_Stock_Database();
    }

    // An item with a vendor, prices 1.25 / 0.5 / 2 and no location.
    void item(const char* number, std::optional<double> qty, bool active = true) {
        // Prices are raw ten-thousandths, so 12500 is 1.25. Location is not named in the insert
        // and stays NULL, which the journal later shows as an empty text.
        db::Statement s = d->prepare(
            "INSERT INTO Inventory (Item_Number, Description, Vendor_Code, Qty, Standard_Price, Current_Cost, "
            "List_Price, Active) VALUES (?1, 'Desc ' || ?1, 'VEN', ?2, 12500, 5000, 20000, ?3)");
        // An absent quantity is bound as NULL, which is a different starting point from a stock of
        // 0.
        s.bind(1, number).bind(2, qty ? db::Value(*qty) : db::Value()).bind(3, active);
        s.run();
    }
    // A staged row; prices in ten-thousandths.
    void stage(int kind, const db::Value& number, const db::Value& qty, const db::Value& description = {},
               const db::Value& vendor = {}, const db::Value& price = {}) {
        // Arguments left out are bound as NULL, so a scan without a price differs from one priced
        // at 0.
        db::Statement s = d->prepare(
            "INSERT INTO Scanner_Data (File_Type, Item_Number, Qty, Description, Vendor_Code, Standard_Price) "
            "VALUES (?1, ?2, ?3, ?4, ?5, ?6)");
        s.bind(1, kind).bind(2, number).bind(3, qty).bind(4, description).bind(5, vendor).bind(6, price);
        s.run();
    }
    Rows rows(const std::string& select) { return testing::Query_Rows(*d, select); }
    std::vector<std::string> staged() {
        // A posted row is gone from this list; one that was refused, skipped or failed is still in
        // it, in staging order.
        return rows("SELECT File_Type, Item_Number, Qty, Notes FROM Scanner_Data ORDER BY Scanner_Data_ID");
    }
    std::vector<std::string> journal() {
        return rows("SELECT Method, Item_Number, Qty, Vendor_Code, Description, Standard_Price, Location, "
                    "List_Price, Time_Stamp FROM History ORDER BY History_ID");
    }
    void post() {
        bool include_compare = false;
        Process_Post(host, include_compare);
    }

    db::Database* d = nullptr;
    Recording_Host host;
};


TEST_F(Posting, EveryKindPostsByItsRule) {
    item("A1", 10);
    item("B2", std::nullopt);  // an empty stock counts as 0
    item("C3", 5, false);      // inactive: posted to, left inactive
    item("D4", 2);
    item("E5", 8);
    item("abc", 1);
    stage(File_Type_Add, "A1", 3.0);
    stage(File_Type_Add, "a1", 2.0);  // case is ignored; BarcodeQty ends as the last one
    stage(File_Type_Add, "B2", 0.1);
    stage(File_Type_Add, "B2", 0.2);  // exact: 0.3, not 0.30000000000000004
    stage(File_Type_Add, "C3", 1.0);
    stage(File_Type_Add, "ZZ", 1.0);  // not in the catalogue
    stage(File_Type_Add, "  ", 1.0);  // no item number: untouched
    stage(File_Type_Subtract, "D4", 5.0);  // below zero
    stage(File_Type_Replace, "A1", 4.0);   // journals the stock before
    // The blanks around the number are trimmed before it is stored, which is why the next row's
    // "new1" collides with it.
    stage(File_Type_Add_New_Item, " NEW1 ", 7.0, "New one", {}, db::Currency::fromRaw(15000));
    stage(File_Type_Add_New_Item, "new1", 1.0);  // taken by the row before
    stage(File_Type_Add_New_Item, "ABC", 1.0);   // taken, whatever the case
    stage(File_Type_Add, "NEW1", 2.0);           // finds the item made in this run
    // The update writes what the row holds, NULLs included: E5 loses its vendor and its three
    // prices become 0, while its stock of 8 stays.
    stage(File_Type_Update_Pricing, "E5", db::Value(), "Updated", db::Value());  // no quantity: stock kept
    // The staged 3 does not become stock: an item made by an update starts at 0.
    stage(File_Type_Update_Pricing, "F6", 3.0, "Made by an update");              // a new item, stock 0
    stage(File_Type_Compare, "A1", 9.0);  // never posted here

    post();

    // A1 goes 10 + 3 + 2 = 15 and is then replaced by 4, while its BarcodeQty keeps the last
    // addition, 2. D4 goes 2 - 5 = -3, and NEW1 is created with 7 and then gets 2 more.
    EXPECT_EQ(rows("SELECT Item_Number, Qty, BarcodeQty, Active, Description, Vendor_Code, Standard_Price, "
                   "Current_Cost, List_Price, Location FROM Inventory ORDER BY Inventory_ID"),
              (Rows{"A1|4.0|2.0|1|Desc A1|VEN|12500|5000|20000|NULL",
                    "B2|0.3|0.2|1|Desc B2|VEN|12500|5000|20000|NULL",
                    "C3|6.0|1.0|0|Desc C3|VEN|12500|5000|20000|NULL",
                    "D4|-3.0|NULL|1|Desc D4|VEN|12500|5000|20000|NULL",
                    "E5|8.0|NULL|1|Updated|NULL|0|0|0|NULL",
                    "abc|1.0|NULL|1|Desc abc|VEN|12500|5000|20000|NULL",
                    "NEW1|9.0|2.0|1|New one||15000|0|0|",
                    "F6|0.0|NULL|1|Made by an update||0|0|0|"}));
    // SQLite compares the stored double itself here, since a value printed as 0.3 could have been
    // rounded on its way to text.
    EXPECT_EQ(rows("SELECT Qty = 0.3 FROM Inventory WHERE Item_Number = 'B2'"), Rows{"1"});
    // Additions, then subtractions, then replacements, each from the item as
    // stored before the change; texts through Nz_String, prices exact.
    const std::string when = "2007-02-03 14:05:09";
    // The replacement's row carries 15.0, the stock after both additions, and not the new quantity
    // 4.
    EXPECT_EQ(journal(), (Rows{"0|A1|3.0|VEN|Desc A1|12500||20000|" + when,
                               "0|A1|2.0|VEN|Desc A1|12500||20000|" + when,
                               "0|B2|0.1|VEN|Desc B2|12500||20000|" + when,
                               "0|B2|0.2|VEN|Desc B2|12500||20000|" + when,
                               "0|C3|1.0|VEN|Desc C3|12500||20000|" + when,
                               "0|NEW1|2.0||New one|15000||0|" + when,
                               "1|D4|5.0|VEN|Desc D4|12500||20000|" + when,
                               "3|A1|15.0|VEN|Desc A1|12500||20000|" + when}));
    // Only refused rows get a note. The blank number and the compare row stay without one, and
    // everything that posted has been deleted.
    EXPECT_EQ(staged(), (Rows{"0|ZZ|1.0|Unable to locate Record", "0|  |1.0|NULL",
                              "4|new1|1.0|Product Code is not unique", "4|ABC|1.0|Product Code is not unique",
                              "2|A1|9.0|NULL"}));
    // New items come first although additions were staged before them; this is what lets an
    // addition find an item made in the same run.
    EXPECT_EQ(host.statuses.front(), "Processing \r\nAdd New Item");
    // The total of 8 counts every staged addition, including the unknown "ZZ" and the blank
    // number, which is itself record 7.
    EXPECT_NE(std::find(host.statuses.begin(), host.statuses.end(), "Add to Inventory\r\nRec: 7 / 8"),
              host.statuses.end());
    EXPECT_EQ(host.statuses.back(), "Processing - Complete");
}

TEST_F(Posting, AnUntickedKindKeepsItsRowsAndNotes) {
    item("A1", 10);
    stage(File_Type_Add, "ZZ", 1.0);
    // Runs before the A1 row is staged, so only ZZ carries the note. A ticked Add would have
    // overwritten it with "Unable to locate Record".
    d->exec("UPDATE Scanner_Data SET Notes = 'kept'");
    stage(File_Type_Add, "A1", 1.0);
    stage(File_Type_Subtract, "A1", 4.0);
    host.ticked[File_Type_Add] = false;

    post();

    EXPECT_EQ(rows("SELECT Qty FROM Inventory"), Rows{"6.0"});
    EXPECT_EQ(staged(), (Rows{"0|ZZ|1.0|kept", "0|A1|1.0|NULL"}));
    for (const std::string& s : host.statuses) EXPECT_EQ(s.find("Add to Inventory"), std::string::npos) << s;
}

TEST_F(Posting, AbortEndsTheKindAfterTheRowInHandAndSkipsTheRest) {
    item("A1", 0);
    for (int i = 0; i < 3; ++i) stage(File_Type_Add, "A1", 1.0);
    stage(File_Type_Subtract, "A1", 1.0);
    stage(File_Type_Replace, "A1", 1.0);
    host.onStatus = [](const QString& text) {
        // The text must match exactly or the abort never happens. It is raised while record 2 is
        // announced, and that record still posts: 0 + 1 + 1 = 2.
        if (text == QStringLiteral("Add to Inventory\r\nRec: 2 / 3")) Common().Abort_Process = true;
    };

    post();

    EXPECT_EQ(rows("SELECT Qty FROM Inventory"), Rows{"2.0"});
    // The third addition remains, and the subtraction and replacement were never begun; none of
    // them gets a note.
    EXPECT_EQ(staged(), (Rows{"0|A1|1.0|NULL", "1|A1|1.0|NULL", "3|A1|1.0|NULL"}));
    EXPECT_EQ(host.statuses.back(), "Processing - Complete");
}

TEST_F(Posting, AFailingNewItemStaysStagedAndEndsItsKindOnly) {
    // The trigger rejects this one number, so the rows before and after it show how far the
    // failure reaches.
    d->exec("CREATE TRIGGER boom BEFORE INSERT ON Inventory WHEN NEW.Item_Number = 'BAD' "
            "BEGIN SELECT RAISE(ABORT, 'boom'); END");
    item("A1", 1);
    stage(File_Type_Add_New_Item, "OK1", 1.0);
    stage(File_Type_Add_New_Item, "BAD", 1.0);
    stage(File_Type_Add_New_Item, "OK2", 1.0);
    stage(File_Type_Add, "A1", 1.0);
    Expect_Log_Error(QStringLiteral("boom"), QStringLiteral("Process_Post_Individial_Item"));

    post();

    // OK1 was posted before the failure and stays. A1 at 1 + 1 = 2 shows that the additions still
    // ran afterwards.
    EXPECT_EQ(rows("SELECT Item_Number, Qty FROM Inventory ORDER BY Inventory_ID"), (Rows{"A1|2.0", "OK1|1.0"}));
    // OK2 is valid but comes after the failing row, so it waits for another posting. An error
    // leaves Notes empty, unlike a duplicate number.
    EXPECT_EQ(staged(), (Rows{"4|BAD|1.0|NULL", "4|OK2|1.0|NULL"}));
    EXPECT_EQ(host.statuses.back(), "Processing - Complete");
}

TEST_F(Posting, AFailedJournalRowIsReportedAndTheStockStillChanges) {
    d->exec("CREATE TRIGGER boom BEFORE INSERT ON History BEGIN SELECT RAISE(ABORT, 'no journal'); END");
    item("A1", 10);
    stage(File_Type_Add, "A1", 3.0);
    stage(File_Type_Replace, "A1", 1.0);
    Expect_Log_Error(QStringLiteral("no journal"), QStringLiteral("Record_History_Transaction"));
    // Expected twice, because the addition and the replacement each try to write a journal row.
    Expect_Log_Error(QStringLiteral("no journal"), QStringLiteral("Record_History_Transaction"));

    post();

    // 10 + 3 = 13 is replaced by 1, and BarcodeQty still holds the addition's 3.
    EXPECT_EQ(rows("SELECT Qty, BarcodeQty FROM Inventory"), Rows{"1.0|3.0"});
    EXPECT_TRUE(staged().empty());
    EXPECT_TRUE(journal().empty());
}

TEST_F(Posting, AQuantityBeyondTheCurrencyRange) {
    item("A1", 1);
    // No error is expected for this row: the item is created and its scan removed, with NULL as
    // its stock.
    stage(File_Type_Add_New_Item, "HUGE", 1e20);  // the new item's stock stays empty
    stage(File_Type_Add, "A1", 1e20);             // an error of the kind: the row stays
    Expect_Log_Error(QStringLiteral("Overflow"), QStringLiteral("Process_Post_Individial_Item"));

    post();

    EXPECT_EQ(rows("SELECT Item_Number, Qty, Active FROM Inventory ORDER BY Inventory_ID"),
              (Rows{"A1|1.0|1", "HUGE|NULL|1"}));
    // The failed addition leaves A1 at 1 and its scan staged with the quantity unchanged and no
    // note.
    EXPECT_EQ(staged(), Rows{"0|A1|1.0e+20|NULL"});
}

TEST_F(Posting, WithoutADatabaseTheErrorIsProcessPosts) {
    Reset_Common();
    // The reset also clears what SetUp put into Common, so the title is set again.
    Common().App_Title = QStringLiteral("Tallybook");
    Expect_Log_Error(QStringLiteral("No database is open."), QStringLiteral("Process_Post"));
    post();
    // The error comes before the first status text, so not even "Processing - Complete" is shown.
    EXPECT_TRUE(host.statuses.empty());
}

}  // namespace
}  // namespace tb
