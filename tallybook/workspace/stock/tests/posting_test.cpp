// Typed postings, the item routines and the undo of journal rows, on a stock
// database file, read back with the sqlite3 tool.
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <optional>
#include <string>
#include <vector>

#include "db/Error.h"
#include "db/Statement.h"
#include "stock/Common.h"
#include "stock/Entry_Posting.h"
#include "stock/Item_Numbers.h"
#include "stock/Item_Routines.h"
#include "stock/Journal_Undo.h"
#include "stock/Stock_Codes.h"
#include "stock/Stock_Database.h"
#include "stock/testing/Recording_Posting_Window.h"
#include "stock/testing/Workspace_Test.h"

using namespace tb;
using forms::Answer;
using forms::Buttons;
using Calls = std::vector<std::string>;

namespace {

// The tests below type postings, create items and undo journal rows through a recording window,
// then read the stock file back with a separate tool. Each path is checked on three sides: the
// stock, the journal and the order of window calls. This trigger makes a write to Qty fail on
// demand, which shows whether the other writes of the same operation are rolled back with it.
const char* const Boom_Trigger =
    "CREATE TRIGGER boom BEFORE UPDATE OF Qty ON Inventory BEGIN SELECT RAISE(ABORT, 'boom'); END";

// Gives each test a new stock database, a window that records its calls and helpers that read
// single facts back. Prompts must be announced with the expect functions before the posting that
// raises them.
class Posting_Test : public tb::testing::Workspace_Test {
protected:
    void SetUp() override {
        Workspace_Test::SetUp();
        Common().App_Title = QStringLiteral("Tallybook");
        d = &Open_New_Stock_Database();
    }

    // An item with a vendor, exact prices and no location; qty nullopt: NULL.
    std::int64_t item(const std::string& number, std::optional<double> qty, bool active = true) {
        // ?1 is used twice, so the description is derived from the number: item A1 is described as
        // "Desc A1".
        db::Statement s = d->prepare(
            "INSERT INTO Inventory (Item_Number, Description, Vendor_Code, Qty, Standard_Price, Current_Cost, "
            "List_Price, Active) VALUES (?1, 'Desc ' || ?1, 'VEN', ?2, ?3, ?4, ?5, ?6)");
        s.bind(1, number);
        if (qty) s.bind(2, *qty);
        else s.bind(2, db::Null{});
        // The raw prices stand for 12.3456, 0.0007 and 9.9999. They use all four decimals, so
        // rounding on the way into the journal would show.
        s.bind(3, db::Currency::fromRaw(123456)).bind(4, db::Currency::fromRaw(7)).bind(5, db::Currency::fromRaw(99999));
        s.bind(6, active);
        s.run();
        return d->lastInsertRowId();
    }
    // Gives quantity and active flag in one text, such as "10.0 1" for an active item with a stock
    // of 10.
    std::string stock(std::int64_t id) {
        return Stock_Peer("SELECT quote(Qty) || ' ' || Active FROM Inventory WHERE Inventory_ID = " + std::to_string(id));
    }
    // Includes the time stamp, which is predictable because the fixture sets the clock. An empty
    // journal reads as "".
    std::string journal() {
        return Stock_Peer("SELECT group_concat(r, ';') FROM (SELECT Item_Number || ',' || quote(Qty) || ',' || Method || ',' "
                          "|| quote(Vendor_Code) || ',' || quote(Description) || ',' || quote(Standard_Price) || ',' || "
                          "quote(Current_Cost) || ',' || quote(List_Price) || ',' || quote(Location) || ',' || Time_Stamp "
                          "AS r FROM History ORDER BY History_ID)");
    }
    // Picks the newest row of the method, since an earlier posting may have left others.
    std::int64_t journal_id(std::int32_t method) {
        db::Statement s = d->prepare("SELECT max(History_ID) FROM History WHERE Method = ?1");
        s.bind(1, method);
        s.step();
        return s.int64(0);
    }
    // Reads the stored double itself, for comparisons where printed digits would not prove
    // equality.
    double qty_of(std::int64_t id) {
        db::Statement s = d->prepare("SELECT Qty FROM Inventory WHERE Inventory_ID = ?1");
        s.bind(1, static_cast<long long>(id));
        s.step();
        return s.real(0);
    }
    void expect_question(const QString& title, const QString& text, Answer reply) {
        prompts.expectMessage({.title = title, .text = text, .buttons = Buttons::YesNo,
                               .defaultButton = Answer::Yes, .reply = reply});
    }
    void expect_add_new_item(Answer reply) {
        expect_question("Add New Item", "This item is not in the system.\r\nWould you like to add it?", reply);
    }
    void expect_reactivate(Answer reply) {
        expect_question("Re-activate item",
                        "This Item is already in the system. It is set as Inactive. Would you like to Re-activate it?",
                        reply);
    }

    db::Database* d = nullptr;
    // The recorded calls accumulate, so a test that posts more than once clears them in between.
    tb::testing::Recording_Posting_Window w;
};

// The calls of a successful posting in their order: the timers stop first, and Timer2 starts again
// last, after the notice and the refresh of the history.
const Calls Posted(const char* word) {
    return {"Suspend_Timers", std::string("Show_Scan_Status(") + word + ")", "Update_History_DataSet", "Start_Timer2"};
}
// Timer2 must start again even when nothing was posted or the posting failed; otherwise the window
// would stay suspended.
const Calls Nothing_Posted = {"Suspend_Timers", "Start_Timer2"};

}  // namespace

// ------------------------------------------------------------ posting

TEST_F(Posting_Test, EachPageChangesTheStockAndJournalsOneRow) {
    struct Case {
        Posting_Kind kind;
        std::optional<double> stock;
        const char* quantity;
        const char* stock_after;   // quote(Qty) and Active
        const char* journal_qty;   // nullptr: no journal row, no notice
    };
    // The box is read by its leading number, so "12abc" adds 12 to 10 and gives 22. A result of
    // zero or less posts nothing on any page. Replace journals the stock it overwrites, not the
    // quantity entered, because the undo needs the old value.
    const Case cases[] = {
        {Posting_Kind::Add, 10, "3", "13.0 1", "3.0"},
        {Posting_Kind::Add, 10, "2.5", "12.5 1", "2.5"},
        {Posting_Kind::Add, 10, "12abc", "22.0 1", "12.0"},
        {Posting_Kind::Add, 10, "  1", "11.0 1", "1.0"},
        {Posting_Kind::Add, std::nullopt, "5", "5.0 1", "5.0"},       // an empty stock counts as 0
        {Posting_Kind::Subtract, 2, "5", "-3.0 1", "5.0"},            // negative, no warning
        {Posting_Kind::Subtract, std::nullopt, "1", "-1.0 1", "1.0"},
        {Posting_Kind::Replace, 10, "4", "4.0 1", "10.0"},            // journals the stock before
        {Posting_Kind::Replace, std::nullopt, "4", "4.0 1", "0.0"},
        {Posting_Kind::Add, 10, "0", "10.0 1", nullptr},
        {Posting_Kind::Subtract, 10, "abc", "10.0 1", nullptr},
        {Posting_Kind::Replace, 10, "-2", "10.0 1", nullptr},
        {Posting_Kind::Add, 10, "", "10.0 1", nullptr},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(Rule_Of(c.kind).routine) + " stock " + (c.stock ? std::to_string(*c.stock) : "NULL") +
                     " quantity '" + c.quantity + "'");
        d->exec("DELETE FROM History");
        // A new item for each case keeps the stocks independent, and the emptied journal lets the
        // comparison below expect exactly one row.
        const std::string number = "IT" + std::to_string(++n);
        const std::int64_t id = item(number, c.stock);
        w.calls.clear();
        // Typed in another case than stored: the journal names the catalogue's number.
        Post_Entry(w, c.kind, QString::fromStdString("it" + std::to_string(n)), QString::fromLatin1(c.quantity));
        EXPECT_EQ(stock(id), c.stock_after);
        if (c.journal_qty) {
            // For the first case this is IT1 with quantity 3.0, followed by the vendor,
            // description and prices copied from the item, a NULL location and the time of the
            // posting.
            EXPECT_EQ(journal(), number + "," + c.journal_qty + "," + std::to_string(Rule_Of(c.kind).method) +
                                     ",'VEN','Desc " + number + "',123456,7,99999,NULL,2007-02-03 14:05:09");
            EXPECT_EQ(w.calls, Posted(Rule_Of(c.kind).notice));
        } else {
            EXPECT_EQ(journal(), "");
            EXPECT_EQ(w.calls, Nothing_Posted);
        }
        EXPECT_TRUE(w.timer2_active);
    }
}

TEST_F(Posting_Test, ReservedCharactersGetTheirBoxAndNothingElse) {
    const std::int64_t id = item("A1", 10);
    // The hyphen is refused before the question about adding a missing item could appear, although
    // A-1 is not in the catalogue.
    prompts.expectMessage({.title = Invalid_Character_Title, .text = Invalid_Item_Number_Text});
    Post_Entry(w, Posting_Kind::Add, "A-1", "3");
    EXPECT_EQ(w.calls, Nothing_Posted);
    EXPECT_EQ(stock(id), "10.0 1");
    EXPECT_EQ(journal(), "");
}

TEST_F(Posting_Test, AMissingItemIsCreatedWithTheEnteredQuantityAndOpenedInTheEditor) {
    // A marker value: the creation below has to replace it with the new item's id.
    w.last_added_id = 77;
    expect_add_new_item(Answer::Yes);
    Post_Entry(w, Posting_Kind::Subtract, " NEW1 ", "3");
    const std::string id = Stock_Peer("SELECT Inventory_ID FROM Inventory WHERE Item_Number = 'NEW1'");
    // A positive stock on the Subtract page too; nothing journalled, no notice.
    EXPECT_EQ(Stock_Peer("SELECT quote(Qty), Active, quote(Description) FROM Inventory WHERE Item_Number = 'NEW1'"),
              "3.0|1|NULL");
    EXPECT_EQ(journal(), "");
    // The data set is refreshed before the editor opens on the new id, and the new item page
    // follows.
    EXPECT_EQ(w.calls, (Calls{"Suspend_Timers", "Update_Inventory_Data_Set",
                              "Show_Editor_Form(Add Record,Add Inventory Item," + id + ")", "Show_New_Item_Page",
                              "Start_Timer2"}));
    EXPECT_EQ(std::to_string(w.last_added_id), id);

    // The new stock is the box read as a number: trailing letters give 0.
    expect_add_new_item(Answer::Yes);
    // An existing item would have received 3 from this text. A new item's stock needs the whole
    // text to be a number.
    Post_Entry(w, Posting_Kind::Add, "NEW2", "3abc");
    EXPECT_EQ(Stock_Peer("SELECT quote(Qty) FROM Inventory WHERE Item_Number = 'NEW2'"), "0.0");
}

TEST_F(Posting_Test, DecliningOrANumberTakenAfterTrimmingOpensNoEditor) {
    const std::int64_t id = item("ABC", 10);
    w.last_added_id = 77;   // another item, created earlier
    expect_add_new_item(Answer::No);
    Post_Entry(w, Posting_Kind::Add, "XYZ", "3");
    EXPECT_EQ(w.calls, (Calls{"Suspend_Timers", "Set_Search_Focus", "Start_Timer2"}));
    EXPECT_EQ(Stock_Peer("SELECT count(*) FROM Inventory"), "1");

    // " ABC " misses the as-typed lookup; Yes adds nothing, since "ABC" exists.
    w.calls.clear();
    expect_add_new_item(Answer::Yes);
    Post_Entry(w, Posting_Kind::Add, " ABC ", "3");
    EXPECT_EQ(w.calls, (Calls{"Suspend_Timers", "Update_Inventory_Data_Set", "Start_Timer2"}));
    // Nothing was created, so the id of the earlier item stays, and the editor must not open on
    // it.
    EXPECT_EQ(w.last_added_id, 77);
    EXPECT_EQ(stock(id), "10.0 1");
    EXPECT_EQ(journal(), "");
}

TEST_F(Posting_Test, AnInactiveItemIsPostedOnlyAfterReactivation) {
    const std::int64_t id = item("OLD", 10, false);
    expect_reactivate(Answer::No);
    Post_Entry(w, Posting_Kind::Add, "OLD", "3");
    // Declining sends the focus back to the search box and leaves both the flag and the stock
    // alone.
    EXPECT_EQ(w.calls, (Calls{"Suspend_Timers", "Set_Search_Focus", "Start_Timer2"}));
    EXPECT_EQ(stock(id), "10.0 0");
    EXPECT_EQ(journal(), "");

    w.calls.clear();
    expect_reactivate(Answer::Yes);
    Post_Entry(w, Posting_Kind::Replace, "OLD", "4");
    EXPECT_EQ(w.calls, Posted("REPLACED"));
    EXPECT_EQ(stock(id), "4.0 1");
    // The journal holds 10, the stock from before the re-activated item was overwritten with 4.
    EXPECT_EQ(Stock_Peer("SELECT Qty, Method FROM History"), "10.0|3");
}

TEST_F(Posting_Test, LabelsArePrintedForAdditionsOnlyWhilePrintOnScanIsSet) {
    item("A1", 10);
    Post_Entry(w, Posting_Kind::Add, "a1", "2.5");
    EXPECT_EQ(w.calls, Posted("ADDED"));   // Print_On_Scan is off

    Common().Print_On_Scan = true;
    for (Posting_Kind kind : {Posting_Kind::Add, Posting_Kind::Subtract, Posting_Kind::Replace}) {
        w.calls.clear();
        Post_Entry(w, kind, "a1", "2.5");
        Calls expected = Posted(Rule_Of(kind).notice);
        // The label call belongs just before the final Start_Timer2, hence the insertion at end()
        // - 1. It carries the number as typed, a1, not the catalogue's A1.
        if (kind == Posting_Kind::Add) expected.insert(expected.end() - 1, "Print_Barcodes_1(a1,2.5,2)");
        EXPECT_EQ(w.calls, expected) << Rule_Of(kind).routine;
    }
    // A created item prints none.
    w.calls.clear();
    expect_add_new_item(Answer::Yes);
    Post_Entry(w, Posting_Kind::Add, "B1", "3");
    for (const std::string& c : w.calls) EXPECT_EQ(c.find("Print_Barcodes_1"), std::string::npos) << c;
}

TEST_F(Posting_Test, AFailedStockChangeLeavesNoJournalRowAndNoNotice) {
    for (Posting_Kind kind : {Posting_Kind::Add, Posting_Kind::Subtract, Posting_Kind::Replace}) {
        SCOPED_TRACE(Rule_Of(kind).routine);
        // The item starts inactive so that a re-activation is already part of the posting when the
        // stock change fails. The notice word makes the number unique in each round.
        const std::int64_t id = item(std::string("F") + Rule_Of(kind).notice, 10, false);
        d->exec(Boom_Trigger);
        w.calls.clear();
        expect_reactivate(Answer::Yes);
        Expect_Log_Error("boom", Rule_Of(kind).routine);
        Post_Entry(w, kind, QString::fromLatin1("F") + Rule_Of(kind).notice, "3");
        // Checks the prompts of this round now, so that a missing box is reported under the right
        // posting kind.
        prompts.verify();
        EXPECT_EQ(w.calls, Nothing_Posted);
        EXPECT_EQ(stock(id), "10.0 0");   // the re-activation went back too
        EXPECT_EQ(journal(), "");
        // The next round creates the trigger under the same name, which would fail if it still
        // existed.
        d->exec("DROP TRIGGER boom");
    }
    // Without a database the error is reported under the routine's name as well.
    Stock_DB().release();
    Expect_Log_Error("No database is open.", "Find_Subtract");
    Post_Entry(w, Posting_Kind::Subtract, "X", "1");
    EXPECT_TRUE(w.timer2_active);
}

TEST_F(Posting_Test, AnItemGoneBeforeTheWriteFailsThePostingWholly) {
    const std::int64_t id = item("GONE", 10);
    EXPECT_THROW(
        {
            try {
                // Stands for a deletion between the lookup and the write: the id below was valid
                // when it was obtained.
                d->exec("DELETE FROM Inventory");
                Post_Stock_Change(*d, id, Posting_Kind::Add, 1, false);
            } catch (const db::Error& e) {
                EXPECT_EQ(e.description, "No current record.");
                // EXPECT_THROW looks at the type only, so the description is compared first and
                // the exception is then passed on to it.
                throw;
            }
        },
        db::Error);
    EXPECT_EQ(journal(), "");
}

// A posting killed between its journal row and its stock change leaves
// neither: the next reader rolls the interrupted transaction back.
TEST_F(Posting_Test, KillingTheProgramInTheMiddleOfAPostingLosesNothingAndAddsNothing) {
    const std::int64_t id = item("K1", 10);
    Post_Entry(w, Posting_Kind::Add, "K1", "1");   // a posting that completed
    ASSERT_EQ(stock(id), "11.0 1");
    // A whole posting is already in the file, so the test can tell losing old data from keeping
    // half of the new.
    const std::string path = Get_Database_File_Name().toStdString();
    const pid_t child = fork();
    ASSERT_NE(child, -1);
    if (child == 0) {
        // The child dies inside the posting, after the journal insert, when
        // the stock change fires its (temporary) trigger.
        db::Database own = db::Database::open(path);
        // The child opens its own connection because an SQLite connection must not be carried
        // across a fork. SIGKILL cannot be caught, so no rollback or cleanup code runs in the
        // child.
        sqlite3_create_function(
            own.handle(), "die", 0, SQLITE_UTF8, nullptr,
            [](sqlite3_context*, int, sqlite3_value**) { raise(SIGKILL); }, nullptr, nullptr);
        // A temporary trigger belongs to this connection alone and is not written to the file, so
        // the parent and the reading tool do not meet it.
        own.exec("CREATE TEMP TRIGGER die_now BEFORE UPDATE OF Qty ON main.Inventory BEGIN SELECT die(); END");
        Post_Stock_Change(own, id, Posting_Kind::Add, 5, false);
        // If the posting did return, this ends the child without running the rest of the test
        // program in it, and the signal check in the parent fails.
        _exit(0);   // not reached
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status));
    EXPECT_EQ(WTERMSIG(status), SIGKILL);
    EXPECT_EQ(stock(id), "11.0 1");
    // Only the completed posting of 1 is left. The stock is 11 and not 16, so neither half of the
    // interrupted posting of 5 survived.
    EXPECT_EQ(Stock_Peer("SELECT count(*), total(Qty) FROM History"), "1|1.0");
    EXPECT_EQ(Stock_Peer("PRAGMA integrity_check"), "ok");
}

// ------------------------------------------------------------ item routines

TEST_F(Posting_Test, AddThisItemTrimsAndNeverDuplicates) {
    struct Case {
        const char* number;
        db::Currency qty;
        bool adds;
        const char* stored;   // Item_Number, quote(Qty) of the new row
    };
    item("ABC", 1);
    // A number is trimmed, then compared without regard to case; one that is empty after trimming
    // adds nothing. Empty_Stock is stored as NULL, not as 0, and a negative quantity is accepted.
    const Case cases[] = {
        {"  NEW  ", db::Currency::fromInt(2), true, "NEW|2.0"},
        {"new", db::Currency::fromInt(5), false, nullptr},     // case ignored
        {" ABC", db::Currency::fromInt(1), false, nullptr},    // blanks removed first
        {"   ", db::Currency::fromInt(1), false, nullptr},
        {"E1", Empty_Stock, true, "E1|NULL"},
        {"Z1", *db::Currency::parse("2.5"), true, "Z1|2.5"},
        {"M1", db::Currency::fromInt(-3), true, "M1|-3.0"},
    };
    // Any value that is no real id will do: it shows that a refused addition leaves the caller's
    // variable alone.
    std::int64_t last = 99;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.number);
        const std::int64_t before = last;
        const std::int64_t id = Add_This_Item(c.number, c.qty, &last);
        if (c.adds) {
            ASSERT_GT(id, 0);
            EXPECT_EQ(last, id);
            EXPECT_EQ(Stock_Peer("SELECT Item_Number || '|' || quote(Qty) || '|' || Active || '|' || quote(Vendor_Code) FROM "
                                 "Inventory WHERE Inventory_ID = " + std::to_string(id)),
                      std::string(c.stored) + "|1|NULL");
        } else {
            EXPECT_EQ(id, 0);
            EXPECT_EQ(last, before);
        }
    }
    // ABC and the four additions NEW, E1, Z1 and M1.
    EXPECT_EQ(Stock_Peer("SELECT count(*) FROM Inventory"), "5");
    // A failure is logged under the routine's name and adds nothing.
    Stock_DB().release();
    Expect_Log_Error("No database is open.", "Add_This_Item");
    EXPECT_EQ(Add_This_Item("X", db::Currency::fromInt(1), &last), 0);
}

TEST_F(Posting_Test, LookupsCompareWholeValuesOfTheirColumn) {
    item("A1", 1, false);   // vendor "VEN", description "Desc A1"
    item("A2", 1, true);
    d->exec("UPDATE Inventory SET Vendor_Code = 'V2', Description = 'Second' WHERE Item_Number = 'A2'");
    struct Case {
        const char* value;
        Item_Field field;
        bool in_system;
        const char* inactive_item;   // nullptr: not inactive
    };
    // Case is ignored, so "ven" finds "VEN", but a part such as "A" or "Desc" finds nothing.
    // Nothing is trimmed here; callers that want " A1" found must trim it themselves.
    const Case cases[] = {
        {"a1", Item_Field::Item_Number, true, "A1"},
        {"A2", Item_Field::Item_Number, true, nullptr},
        {"A", Item_Field::Item_Number, false, nullptr},
        {" A1", Item_Field::Item_Number, false, nullptr},   // as given: blanks count
        {"ven", Item_Field::Vendor, true, "A1"},
        {"V2", Item_Field::Vendor, true, nullptr},
        {"Desc A1", Item_Field::Description, true, "A1"},
        {"Desc", Item_Field::Description, false, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(Is_This_Item_Number_In_the_System(c.value, c.field), c.in_system);
        // The output is written only when an inactive item is found, and it receives the item
        // number even if the search was by vendor or description.
        QString out = "unchanged";
        EXPECT_EQ(Is_This_Item_Number_In_the_System_As_Inactive(c.value, c.field, out), c.inactive_item != nullptr);
        EXPECT_EQ(out, c.inactive_item ? QString::fromLatin1(c.inactive_item) : QString("unchanged"));
    }
    // Re-activation looks the trimmed number up.
    Re_Activates_This_Item_Number("  a1 ");
    EXPECT_EQ(Stock_Peer("SELECT Active FROM Inventory WHERE Item_Number = 'A1'"), "1");
    // Errors are logged under each routine's name and answer false.
    Stock_DB().release();
    QString out;
    Expect_Log_Error("No database is open.", "Is_This_Item_Number_In_the_System");
    EXPECT_FALSE(Is_This_Item_Number_In_the_System("A1", Item_Field::Item_Number));
    Expect_Log_Error("No database is open.", "Is_This_Item_Number_In_the_System_As_Inactive");
    EXPECT_FALSE(Is_This_Item_Number_In_the_System_As_Inactive("A1", Item_Field::Item_Number, out));
    Expect_Log_Error("No database is open.", "Re_Activates_This_Item_Number");
    Re_Activates_This_Item_Number("A1");
    Expect_Log_Error("No database is open.", "Delete_History_Data");
    EXPECT_FALSE(Delete_History_Data(1));
    Expect_Log_Error("No database is open.", "Delete_Scanner_Data");
    EXPECT_FALSE(Delete_Scanner_Data(1));
}

TEST_F(Posting_Test, DeleteRoutinesRemoveOneRowByKey) {
    d->exec("INSERT INTO History (Item_Number, Method) VALUES ('A', 0), ('B', 0)");
    d->exec("INSERT INTO Scanner_Data (Item_Number, File_Type) VALUES ('A', 2), ('B', 2)");
    EXPECT_TRUE(Delete_History_Data(1));
    EXPECT_TRUE(Delete_Scanner_Data(2));
    // A key without a row counts as success, so deleting twice is harmless to the caller.
    EXPECT_TRUE(Delete_Scanner_Data(2));   // gone already: nothing to do
    EXPECT_EQ(Stock_Peer("SELECT group_concat(Item_Number) FROM History"), "B");
    EXPECT_EQ(Stock_Peer("SELECT group_concat(Item_Number) FROM Scanner_Data"), "A");
}

// ------------------------------------------------------------ undo

TEST_F(Posting_Test, UndoOfAPostingRestoresTheStockExactly) {
    struct Case {
        Posting_Kind kind;
        double stock;
        const char* quantity;
    };
    // The sums and differences here are exact in binary, as in -3.5 + 0.125, so undoing them loses
    // nothing. 0.1 + 0.2 is used with Replace only, whose undo puts the journalled value back
    // without arithmetic.
    const Case cases[] = {
        {Posting_Kind::Add, 10, "3"},         {Posting_Kind::Add, 10, "2.5"},
        {Posting_Kind::Add, -3.5, "0.125"},   {Posting_Kind::Subtract, 10, "2.5"},
        {Posting_Kind::Subtract, 0, "7"},     {Posting_Kind::Replace, 10, "4"},
        {Posting_Kind::Replace, 0.1 + 0.2, "2.5"},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(Rule_Of(c.kind).routine) + " " + std::to_string(c.stock) + " " + c.quantity);
        const std::string number = "U" + std::to_string(++n);
        const std::int64_t id = item(number, c.stock);
        Post_Entry(w, c.kind, QString::fromStdString(number), c.quantity);
        const std::int64_t history = journal_id(Rule_Of(c.kind).method);
        db::Statement q = d->prepare("SELECT Qty FROM History WHERE History_ID = ?1");
        q.bind(1, static_cast<long long>(history));
        ASSERT_TRUE(q.step());
        const double journal_qty = q.real(0);
        // Ends the read of History before the undo deletes from that table.
        q.reset();
        w.calls.clear();
        // The undo is chosen by the display text, so the method number is translated the same way
        // as for the screen.
        EXPECT_EQ(UnProcess_This_Item(w, QString::fromStdString(number), history, journal_qty,
                                      Method_Display_Text(Rule_Of(c.kind).method)),
                  Undo_Result::Undone);
        // An exact comparison: subtracting 7 from 0 gives -7, and the undo must arrive at 0 again.
        EXPECT_EQ(qty_of(id), c.stock);
        EXPECT_EQ(w.calls, Nothing_Posted);
        EXPECT_EQ(Stock_Peer("SELECT count(*) FROM History"), "0");
    }
}

TEST_F(Posting_Test, UndoChangesTheItemByTheMethodText) {
    struct Case {
        const char* method_text;
        std::optional<double> quantity;
        bool active;
        const char* after;   // quote(Qty) and Active
    };
    // Undoing an addition or a deletion only switches Active and needs no quantity; the 3.0 given
    // with "Deleted Item" does not alter the stock. An unknown text changes no item, yet its
    // journal row is removed.
    const Case cases[] = {
        {"Added New Item", std::nullopt, true, "10.0 0"},   // made inactive, not deleted
        {"Deleted Item", std::nullopt, false, "10.0 1"},
        {"Deleted Item", 3.0, false, "10.0 1"},
        {"Something Else", 3.0, true, "10.0 1"},            // nothing changes; the row still goes
        {"", std::nullopt, true, "10.0 1"},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.method_text);
        const std::string number = "M" + std::to_string(++n);
        const std::int64_t id = item(number, 10, c.active);
        // The stored method, 9, matches none of the texts on purpose: the text passed in decides
        // what is undone.
        d->exec("INSERT INTO History (Item_Number, Method) VALUES ('" + number + "', 9)");
        EXPECT_EQ(UnProcess_This_Item(w, QString::fromStdString(number), d->lastInsertRowId(), c.quantity,
                                      c.method_text),
                  Undo_Result::Undone);
        EXPECT_EQ(stock(id), c.after);
        EXPECT_EQ(Stock_Peer("SELECT count(*) FROM History"), "0");
    }
}

TEST_F(Posting_Test, UndoKeepsTheJournalRowWhenItCannotChangeTheItem) {
    const std::int64_t id = item("A1", 10);
    // The rows get the ids 1 to 3: one that can be undone, one for an item that does not exist and
    // one without a quantity.
    d->exec("INSERT INTO History (Item_Number, Qty, Method) VALUES ('A1', 3, 0), ('GONE', 3, 0), ('A1', NULL, 1)");

    // The item is not in the catalogue: a box, and the row stays.
    prompts.expectMessage({.title = "Tallybook", .text = "Unable to locate this record in the Inventory Table"});
    EXPECT_EQ(UnProcess_This_Item(w, "GONE", 2, 3.0, "Added Item"), Undo_Result::Not_Found);
    prompts.verify();

    // A row without a quantity cannot be undone by quantity.
    Expect_Log_Error(Undo_Empty_Quantity_Text, "UnProcess_This_Item");
    // Adding back an unknown amount is impossible, so the undo fails. The texts that only switch
    // Active accept the same nullopt.
    EXPECT_EQ(UnProcess_This_Item(w, "A1", 3, std::nullopt, "Subtracted Item"), Undo_Result::Failed);
    prompts.verify();

    // The stock change fails: the journal row comes back with it.
    d->exec(Boom_Trigger);
    Expect_Log_Error("boom", "UnProcess_This_Item");
    // The undo removes the journal row and lowers the stock in one transaction; if the row stayed
    // deleted here, the posting could never be undone.
    EXPECT_EQ(UnProcess_This_Item(w, "A1", 1, 3.0, "Added Item"), Undo_Result::Failed);
    prompts.verify();
    d->exec("DROP TRIGGER boom");
    EXPECT_EQ(Stock_Peer("SELECT group_concat(History_ID) FROM History"), "1,2,3");
    EXPECT_EQ(stock(id), "10.0 1");

    // Undone once; a second undo of the same row (another instance had it
    // on screen) changes nothing more.
    EXPECT_EQ(UnProcess_This_Item(w, "A1", 1, 3.0, "Added Item"), Undo_Result::Undone);
    Expect_Log_Error("No current record.", "UnProcess_This_Item");
    // The quantity comes from the caller, so a stock change alone would still succeed. The missing
    // journal row has to stop it, or the stock would fall from 7 to 4.
    EXPECT_EQ(UnProcess_This_Item(w, "A1", 1, 3.0, "Added Item"), Undo_Result::Failed);
    EXPECT_EQ(stock(id), "7.0 1");
    EXPECT_EQ(Stock_Peer("SELECT group_concat(History_ID) FROM History"), "2,3");
    // Timer2 runs again after the failed undo as well.
    EXPECT_TRUE(w.timer2_active);
}
