// The Palm exchange without a HotSync: the step machine, the imports and the
// refill over the shipped exchange files, driven through a fake control;
// the window; the shipped files themselves.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <memory>
#include <string>
#include <vector>

#include "Exchange_Maker.h"
#include "collection/Exchange_Files.h"
#include "collection/Exchange_Import.h"
#include "collection/Frm_Lode_Forms.h"
#include "collection/Lode_Exchange.h"
#include "collection/testing/Fake_Lode_Control.h"
#include "db/Identifier.h"
#include "kit/KitTestSupport.h"
#include "db/Statement.h"
#include "forms/ProgramFolder.h"
#include "forms/testing/Peers.h"
#include "stock/Common.h"
#include "stock/Library.h"
#include "stock/testing/Workspace_Test.h"

namespace tb {
namespace {

using testing::Fake_Lode_Control;
using Row = std::vector<db::Value>;
using F = Exchange_File;

// Put matches values to these names by position, so rows written with this list must follow its
// order. The item list's extra Edit column is not among them; tests that need it name it
// themselves.
const std::vector<std::string> All_Columns = {"ITEMNUMBER", "DESC", "QTY", "COST",
                                              "LIST",       "PRICE", "LOCATION", "VENDOR"};
const std::vector<std::string> Count_Columns = {"ITEMNUMBER", "QTY"};

// Keeps all calls in one list, so a test can check the order between status texts, colours and
// window actions. Close_Window only records: the exchange goes on existing after it and can be
// driven further.
struct Recording_View final : Lode_Exchange_View {
    void Show_Status(const QString& text) override { calls.push_back("status " + text); }
    void Set_Status_Colour(Status_Colour c) override { calls.push_back(c == Status_Colour::Red ? "red" : "black"); }
    void Hide_Exit() override { calls.push_back("hide exit"); }
    void Close_Window() override { calls.push_back("close"); }
    void Repaint() override { calls.push_back("repaint"); }
    std::vector<QString> calls;
};

// A stock database, the shipped exchange files in the program folder, and
// an exchange over a fake control and a recording view.
class Exchange_Test : public tb::testing::Workspace_Test {
protected:
    // The database is opened and the exchange files are laid out before the exchange is made,
    // because Make_Exchange hands it the database and loads it at once.
    void SetUp() override {
        Workspace_Test::SetUp();
        stock = &Open_New_Stock_Database();
        Prepare_Program_Folder();
        exchange = Make_Exchange();
    }
    void TearDown() override {
        // The exchange goes before the workspace, because its destructor still deletes its staged
        // rows from the stock database.
        exchange.reset();
        Workspace_Test::TearDown();
    }

    std::unique_ptr<Lode_Exchange> Make_Exchange() {
        auto e = std::make_unique<Lode_Exchange>(control, view);
        e->Set_Database(Master_DB());
        // The handler holds a plain pointer to the exchange. Moving the unique_ptr leaves the
        // object where it is, so the pointer stays good after the return, but once the exchange is
        // reset no notice may be fired until a new one is made here.
        control.HotSyncStatus = [x = e.get()](std::int32_t code, std::int32_t result) { x->HotSyncStatus(code, result); };
        e->Form_Load();
        return e;
    }

    void Add_Item(const std::string& item, const db::Value& qty, const db::Value& cost, const db::Value& list,
                  const db::Value& price, const std::string& location, const std::string& vendor, bool active) {
        db::Statement add = stock->prepare(
            "INSERT INTO Inventory(Item_Number, Description, Qty, Current_Cost, List_Price, Standard_Price, Location, "
            "Vendor_Code, Active) VALUES(?, ?, ?, ?, ?, ?, ?, ?, ?)");
        add.bind(1, item).bind(2, "D " + item).bind(3, qty).bind(4, cost).bind(5, list).bind(6, price);
        add.bind(7, location).bind(8, vendor).bind(9, active);
        add.run();
    }
    // Currency keeps four decimals as a whole number, so 2.5 is stored as 25000. The staged prices
    // below are written in that form.
    static db::Value Money(double d) { return db::Currency::fromDouble(d); }

    static QString Path(F f) { return Exchange_File_Path(f); }
    // Rows into a file's table, in the order of `columns`.
    static void Put(F f, const std::vector<std::string>& columns, const std::vector<Row>& rows) {
        db::Database file = db::Database::open(Exchange_Path_Bytes(f));
        std::string sql = "INSERT INTO \"LFTable\"(", marks;
        for (const std::string& c : columns) {
            // The test for an empty `marks` must come before `marks` grows on the next line, as it
            // tells the first column from the rest. ITEMNUMBER and QTY give ("ITEMNUMBER", "QTY")
            // VALUES(?, ?). The names are quoted because DESC is also an SQL keyword.
            sql += (marks.empty() ? "" : ", ") + db::quoted(c);
            marks += marks.empty() ? "?" : ", ?";
        }
        db::Statement put = file.prepare(sql + ") VALUES(" + marks + ")");
        for (const Row& row : rows) {
            // SQL parameters count from 1, the row's values from 0. A row needs as many values as
            // there are columns; nothing here fills up a shorter one.
            for (std::size_t i = 0; i < row.size(); ++i) put.bind(static_cast<int>(i) + 1, row[i]);
            put.run();
        }
    }
    // What the sqlite3 tool reads from a file (an exchange file, the stock).
    static QString Read(F f, const QString& sql) { return forms::testing::sqlite3Tool(Path(f), sql); }
    static QString Rows(F f) { return Read(f, "SELECT count(*) FROM LFTable").trimmed(); }
    // quote() keeps NULL, an empty text and a number apart, which plain output would not. The tool
    // has a connection of its own, so it sees committed rows only. Ordering by the ID gives the
    // order in which the rows were staged.
    QString Staged() const {
        return forms::testing::sqlite3Tool(
            QString::fromStdString(stock->path()),
            "SELECT File_Type, quote(Item_Number), quote(Description), quote(Qty), quote(Current_Cost), "
            "quote(List_Price), quote(Standard_Price), quote(Location), quote(Vendor_Code), quote(Notes) "
            "FROM Scanner_Data ORDER BY Scanner_Data_ID");
    }
    std::vector<QString> Requested() const {
        std::vector<QString> r;
        for (const auto& q : control.requests) r.push_back((q.send ? "send " : "receive ") + QFileInfo(q.file).fileName());
        return r;
    }
    // The start of a HotSync and `transfers` successful transfers.
    void Run(int transfers) {
        // Code 1 starts a HotSync, 3 reports a transfer and 2 the end; for 3 and 2 a result of 1
        // is success and 0 failure. From a fresh exchange, Run(3) leaves the step at 4, with the
        // fourth request waiting for its notice.
        control.Fire(1, 0);
        for (int i = 0; i < transfers; ++i) control.Fire(3, 1);
    }

    // Borrowed from the workspace, which must outlive it. The control and the view come before the
    // exchange so that the exchange, which uses both, is destroyed first.
    db::Database* stock = nullptr;
    Fake_Lode_Control control;
    Recording_View view;
    std::unique_ptr<Lode_Exchange> exchange;
};

TEST_F(Exchange_Test, AFullExchangeReceivesImportsPostsRefillsAndSendsBack) {
    Add_Item("A-1", 5.0, Money(1.13), Money(25), Money(19.99), "Shelf 'B'", "Caf\u00e9", true);
    // An inactive item without prices: it must still reach the handheld's list, with its missing
    // prices left null and not turned into 0.
    Add_Item("B-2", 0.0, db::Null{}, db::Null{}, db::Null{}, "", "", false);
    Put(F::AddNew, All_Columns, {{"N-9", "New item", 3.0, 2.5, 4.0, 5.25, "Bin 1", "V1"}});
    // Edit decides what is staged: A-1 is marked and comes in as an edit, B-2 is not and leaves no
    // trace although its values differ from the stock.
    Put(F::ItemList, {"ITEMNUMBER", "DESC", "QTY", "COST", "LIST", "PRICE", "LOCATION", "VENDOR", "Edit"},
        {{"A-1", "Desc changed", 99.0, 1.5, 30.0, 21.99, "Shelf C", "V2", true},
         {"B-2", "unchanged", 1.0, 1.0, 1.0, 1.0, "", "", false}});
    Put(F::AddTo, Count_Columns, {{"A-1", 2.0}});
    Put(F::Subtract, Count_Columns, {{"A-1", 1.0}});
    Put(F::Replace, Count_Columns, {{"B-2", 7.0}});
    Put(F::Compare, Count_Columns, {{"A-1", 4.0}});
    Put(F::Ordered, All_Columns, {{"O-1", "ordered", 1.0, 1.0, 1.0, 1.0, "", ""}});

    int posted = 0;
    QString stagedAtPosting, compareAtPosting;
    // The posting is called in the middle of the exchange, between the last receive and the first
    // send, so the state at that moment has to be captured inside the callback and compared after
    // the run.
    exchange->Set_Posting([&] {
        ++posted;
        stagedAtPosting = Staged();
        compareAtPosting = Rows(F::Compare);
        EXPECT_TRUE(exchange->Handler_Running());
        EXPECT_FALSE(exchange->Query_Close());
        // What a posting does: the stock changes, the posted rows go.
        stock->exec("UPDATE Inventory SET Qty = Qty + 2 WHERE Item_Number = 'A-1'; "
                    "DELETE FROM Scanner_Data WHERE File_Type <> 2");
    });

    Run(12);
    // After twelve of the thirteen transfers the window has not been closed yet; the thirteenth
    // notice does that.
    EXPECT_EQ(view.calls.back(), "red");
    control.Fire(3, 1);

    // Six files are received and all seven sent. Ordered is only sent, so its row is never staged.
    EXPECT_EQ(Requested(), (std::vector<QString>{"receive AddNew.MDB", "receive ItemList.MDB", "receive AddTo.MDB",
                                                 "receive Subtract.MDB", "receive Replace.MDB", "receive Compare.MDB",
                                                 "send ItemList.MDB", "send AddNew.MDB", "send AddTo.MDB",
                                                 "send Compare.MDB", "send Replace.MDB", "send Subtract.MDB",
                                                 "send Ordered.MDB"}));
    for (const auto& q : control.requests) {
        EXPECT_EQ(q.file, Get_App_Path() + "Palm Support Files/" + QFileInfo(q.file).fileName());
        EXPECT_TRUE(QFileInfo(q.file).isAbsolute());
        EXPECT_EQ(q.creator, "HNZ7");
        EXPECT_EQ(q.plugin, "PdbBridge.dll");
        EXPECT_EQ(std::tuple(q.flags, q.major, q.minor), std::tuple(0, 1, 0));
    }
    EXPECT_EQ(control.discards, 1);

    // Every kind staged as it came, Compare still in its file meanwhile.
    EXPECT_EQ(posted, 1);
    // The first column is the kind: 4 new item, 5 edited item, 0 add, 1 subtract, 3 replace, 2
    // compare. The rows stand in the order of the receives. The edited item has no quantity
    // although its file said 99, and its cost of 1.5 is staged as 15000.
    EXPECT_EQ(stagedAtPosting,
              "4|'N-9'|'New item'|3.0|25000|40000|52500|'Bin 1'|'V1'|NULL\n"
              "5|'A-1'|'Desc changed'|NULL|15000|300000|219900|'Shelf C'|'V2'|NULL\n"
              "0|'A-1'|NULL|2.0|NULL|NULL|NULL|NULL|NULL|NULL\n"
              "1|'A-1'|NULL|1.0|NULL|NULL|NULL|NULL|NULL|NULL\n"
              "3|'B-2'|NULL|7.0|NULL|NULL|NULL|NULL|NULL|NULL\n"
              "2|'A-1'|NULL|4.0|NULL|NULL|NULL|NULL|NULL|NULL\n");
    EXPECT_EQ(compareAtPosting, "1");
    // The compare row outlives the posting, and the exchange no longer counts it as its own.
    // Closing the window afterwards will therefore not delete it.
    EXPECT_EQ(Staged(), "2|'A-1'|NULL|4.0|NULL|NULL|NULL|NULL|NULL|NULL\n");
    EXPECT_TRUE(exchange->Staged_Rows().empty());

    // The received files are empty, the item list holds the whole catalogue
    // after the posting, Ordered is as it was.
    for (F f : {F::AddNew, F::AddTo, F::Subtract, F::Replace, F::Compare}) EXPECT_EQ(Rows(f), "0");
    EXPECT_EQ(Read(F::ItemList, "SELECT ITEMNUMBER, DESC, QTY, COST, LIST, PRICE, LOCATION, VENDOR, Edit FROM LFTable "
                                "ORDER BY rowid"),
              QString::fromUtf8("A-1|D A-1|7.0|1.13|25.0|19.99|Shelf 'B'|Caf\u00e9|0\nB-2|D B-2|0.0||||||0\n"));
    EXPECT_EQ(Read(F::Ordered, "SELECT ITEMNUMBER FROM LFTable"), "O-1\n");

    std::vector<QString> calls = {"red", "status Getting data from PalmPilot ...", "red", "hide exit"};
    // The start and every transfer set red first. The first transfer also hides Exit, the sixth
    // changes the status because the sends begin there, and the thirteenth closes the window. That
    // makes fourteen reds in all.
    for (int step = 2; step <= 13; ++step) {
        calls.push_back("red");
        if (step == 6) calls.push_back("status Downloading data to Pilot ...");
    }
    calls.push_back("close");
    EXPECT_EQ(view.calls, calls);
    // Status is false when the exchange closes the window itself; leaving by Exit makes it true.
    EXPECT_FALSE(exchange->Status());
    EXPECT_EQ(exchange->Exchange_Step(), 13);
}

TEST_F(Exchange_Test, ImportsCopyValuesAsTheyStandAndPricesExactly) {
    // Prices are rounded to four decimals with halves going to the even neighbour: 2.00005 is
    // 20000.5 units and becomes 20000, while 2.00015 is 20001.5 and becomes 20002. Item numbers
    // keep their spaces, and the number 12345 arrives as text.
    Put(F::AddNew, All_Columns,
        {{"  A-1 ", "It's \u00e9", 2.5, 19.99, 1.13, 2.00005, "Loc", "V"},
         {"B", db::Null{}, db::Null{}, 2.00015, 7, db::Null{}, db::Null{}, db::Null{}},
         {12345, "", 0.0, 0.0, 0.0, 0.0, "", ""}});
    // A row counts as edited when Edit is not zero as a number. 1, 2 and 0.5 pass; 0 does not, and
    // neither does the text "T", which has no numeric value. The quantity 5.0 is dropped in each
    // case.
    Put(F::ItemList, {"ITEMNUMBER", "QTY", "Edit"},
        {{"E-1", 5.0, 1}, {"E-0", 5.0, 0}, {"E-2", 5.0, 2}, {"E-T", 5.0, "T"}, {"E-D", 5.0, 0.5}});
    Run(2);
    EXPECT_EQ(Staged(), QString::fromUtf8("4|'  A-1 '|'It''s \u00e9'|2.5|199900|11300|20000|'Loc'|'V'|NULL\n"
                                          "4|'B'|NULL|NULL|20002|70000|NULL|NULL|NULL|NULL\n"
                                          "4|'12345'|''|0.0|0|0|0|''|''|NULL\n"
                                          "5|'E-1'|NULL|NULL|NULL|NULL|NULL|NULL|NULL|NULL\n"
                                          "5|'E-2'|NULL|NULL|NULL|NULL|NULL|NULL|NULL|NULL\n"
                                          "5|'E-D'|NULL|NULL|NULL|NULL|NULL|NULL|NULL|NULL\n"));
    // Rows left out are deleted with the others.
    EXPECT_EQ(Rows(F::ItemList), "0");
    // Three new items and the three rows that passed the Edit test.
    EXPECT_EQ(exchange->Staged_Rows().size(), 6u);
}

TEST_F(Exchange_Test, AFailedImportStagesNothingKeepsTheFileAndAsksForNoMore) {
    // `step` is the transfer whose notice runs the failing import. AddTo is the third file
    // received, so its cases first pass two empty files without an error.
    struct Case {
        const char* name;
        F file;
        int step;  // the step that imports it
        std::vector<std::string> columns;
        Row row;
        QString error;  // empty: an engine message
    };
    const std::vector<Case> cases = {
        {"text quantity", F::AddTo, 3, Count_Columns, {"A-1", "abc"}, "Type mismatch"},
        {"text price", F::AddNew, 1, {"ITEMNUMBER", "COST"}, {"A-1", "x"}, "Type mismatch"},
        {"price out of range", F::AddNew, 1, {"ITEMNUMBER", "PRICE"}, {"A-1", 9223372036854775807LL}, "Overflow"},
        {"item number too long", F::AddTo, 3, Count_Columns, {std::string(256, 'x'), 1.0}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        stock->exec("DELETE FROM Scanner_Data");
        // The failed case before left its row in its file, so all files are made anew. The
        // exchange is replaced too, because the old one stands past its first step, and the
        // requests are cleared because the control is shared by all cases.
        for (F f : All_Exchange_Files) ASSERT_TRUE(Make_Exchange_File(Exchange_Path_Bytes(f), f));
        Put(c.file, c.columns, {c.row});
        exchange = Make_Exchange();
        control.requests.clear();
        if (c.error.isEmpty()) Expect_Log_Error_From("HotSyncStatus");
        else Expect_Log_Error(c.error, "HotSyncStatus");
        Run(c.step);
        prompts.verify();
        EXPECT_EQ(Staged(), "");
        EXPECT_EQ(Rows(c.file), "1");
        EXPECT_EQ(control.requests.size(), static_cast<std::size_t>(c.step));
        // The step moves on although the import failed; what stops the sequence is that the next
        // file is not requested, so the requests stay at the number of the failed step.
        EXPECT_EQ(exchange->Exchange_Step(), c.step + 1);
    }
}

TEST_F(Exchange_Test, AMissingFileOrColumnFailsTheStep) {
    // A file without the column the import names.
    {
        // The connection is confined to the block, so it is gone before the exchange opens the
        // same file.
        db::Database file = db::Database::open(Exchange_Path_Bytes(F::AddTo));
        file.exec("DROP TABLE LFTable; CREATE TABLE LFTable(ITEMNUMBER TEXT, QUANTITY DOUBLE)");
    }
    prompts.expectMessage({.text = "no such column: QTY", .textContains = true});
    Run(3);
    prompts.verify();
    // A file that is gone is not made again.
    QFile::remove(Path(F::Subtract));
    prompts.expectMessage({.text = "unable to open", .textContains = true});
    // The failure above still moved the step on to 4, so one more notice leads straight to the
    // import of Subtract, even though that file was never requested.
    control.Fire(3, 1);
    prompts.verify();
    // SQLite's usual way of opening creates a missing file. An empty one made here would hide the
    // loss, so its absence is checked after the error.
    EXPECT_FALSE(QFile::exists(Path(F::Subtract)));
    EXPECT_EQ(control.requests.size(), 3u);
}

TEST_F(Exchange_Test, NoticesOfOtherApplicationsChangeNothing) {
    // Fire's third argument is the creator the notice is for. A foreign one or an empty one is
    // ignored for the start, the transfer and the end alike: no status, no request, no discard.
    for (int code : {1, 3, 2, 3}) control.Fire(code, 1, "ABCD");
    control.Fire(1, 0, "");
    EXPECT_TRUE(view.calls.empty());
    EXPECT_TRUE(control.requests.empty());
    EXPECT_EQ(control.discards, 0);
    EXPECT_EQ(exchange->Exchange_Step(), 1);
    EXPECT_FALSE(exchange->HotSync_Running());
}

TEST_F(Exchange_Test, TheEndOfAHotSyncShowsItsResult) {
    control.Fire(2, 1);
    EXPECT_EQ(view.calls, (std::vector<QString>{"status Ready", "black", "repaint"}));
    view.calls.clear();
    // A failed end does not set black, so the red of a running exchange stays on the message. A
    // successful one does.
    control.Fire(2, 0);
    EXPECT_EQ(view.calls, (std::vector<QString>{"status HotSync Failed.", "repaint"}));
    EXPECT_EQ(exchange->Exchange_Step(), 1);
}

TEST_F(Exchange_Test, AFailedTransferStartsOverAndTheNextHotSyncDropsTheRowsStagedMeanwhile) {
    // A row staged elsewhere (the compare page) is never touched.
    stock->exec("INSERT INTO Scanner_Data(Item_Number, Qty, File_Type) VALUES('C-0', 1, 2)");
    Put(F::AddNew, All_Columns, {{"N-9", "New", 1.0, 1.0, 1.0, 1.0, "", ""}});
    Put(F::AddTo, Count_Columns, {{"A-1", 2.0}});
    Run(3);
    ASSERT_EQ(exchange->Exchange_Step(), 4);
    control.Fire(3, 0);  // the receive of Subtract.MDB failed
    EXPECT_EQ(exchange->Exchange_Step(), 1);
    // Three requests were answered and the fourth failed. Going back to step 1 asks for nothing by
    // itself; the sequence waits for the next start.
    EXPECT_EQ(control.requests.size(), 4u);
    control.Fire(2, 0);
    EXPECT_EQ(view.calls.back(), "repaint");
    EXPECT_EQ(view.calls[view.calls.size() - 2], "status HotSync Failed.");
    EXPECT_EQ(std::count(view.calls.begin(), view.calls.end(), "black"), 0);
    // The new item and the added quantity are still staged: neither the failed transfer nor the
    // failed end removes them. The next start does.
    EXPECT_EQ(exchange->Staged_Rows().size(), 2u);

    // The handheld still holds its tables; the next HotSync brings them
    // again, so the rows of the abandoned exchange go first.
    Put(F::AddNew, All_Columns, {{"N-9", "New", 1.0, 1.0, 1.0, 1.0, "", ""}});
    control.Fire(1, 0);
    EXPECT_EQ(control.discards, 2);
    EXPECT_EQ(exchange->Exchange_Step(), 1);
    EXPECT_EQ(Requested().back(), "receive AddNew.MDB");
    // The old N-9 and A-1 rows are gone before anything is imported again; otherwise the next
    // transfer would leave N-9 staged twice. C-0 stays because the exchange did not stage it.
    EXPECT_EQ(Staged(), "2|'C-0'|NULL|1.0|NULL|NULL|NULL|NULL|NULL|NULL\n");
    control.Fire(3, 1);
    EXPECT_EQ(Staged(), "2|'C-0'|NULL|1.0|NULL|NULL|NULL|NULL|NULL|NULL\n"
                        "4|'N-9'|'New'|1.0|10000|10000|10000|''|''|NULL\n");
}

TEST_F(Exchange_Test, EmptyFilesImportNothingAndTheSequenceGoesOn) {
    int posted = 0;
    exchange->Set_Posting([&] { ++posted; });
    Run(13);
    EXPECT_EQ(control.requests.size(), 13u);
    // The posting runs once even with nothing staged, so a posting has to cope with an empty
    // Scanner_Data.
    EXPECT_EQ(posted, 1);
    EXPECT_EQ(Staged(), "");
    EXPECT_EQ(view.calls.back(), "close");
}

TEST_F(Exchange_Test, ARefusedRequestIsAnError) {
    // The answer 0 stands for a transfer the control did not accept. It is reported at the start
    // notice, since the first request is made there.
    control.answer = 0;
    Expect_Log_Error("The transfer of \"" + Path(F::AddNew) + "\" could not be queued for the HotSync.",
                     "HotSyncStatus");
    control.Fire(1, 0);
    prompts.verify();
}

TEST_F(Exchange_Test, UploadModeRefillsAndSendsOnlyTheItemList) {
    Add_Item("A-1", 5.0, Money(1), Money(2), Money(3), "", "", true);
    Add_Item("B-2", 1.0, Money(1), Money(2), Money(3), "", "", false);
    Put(F::AddNew, All_Columns, {{"N-9", "New", 1.0, 1.0, 1.0, 1.0, "", ""}});
    exchange->Set_Upload_Flag(true);
    // Two rounds on the same exchange: without emptying the list first, the second refill would
    // leave four rows instead of two. The inactive B-2 is counted as well.
    for (int run = 0; run < 2; ++run) {
        control.Fire(1, 0);
        // Upload mode jumps to the last step, so the one send it makes is also the transfer that
        // closes the window.
        EXPECT_EQ(exchange->Exchange_Step(), 13);
        EXPECT_EQ(Rows(F::ItemList), "2");  // emptied before the refill
        control.Fire(3, 1);
        control.Fire(2, 1);
    }
    EXPECT_EQ(Requested(), (std::vector<QString>{"send ItemList.MDB", "send ItemList.MDB"}));
    EXPECT_EQ(Rows(F::AddNew), "1");
    EXPECT_EQ(Staged(), "");
    EXPECT_EQ((std::vector<QString>(view.calls.begin(), view.calls.begin() + 4)),
              (std::vector<QString>{"red", "status Downloading data to Pilot ...", "red", "close"}));
}

TEST_F(Exchange_Test, ACatalogueTooLargeForTheHandheldStopsBeforePostingOrSending) {
    // The recursive query counts from 1 to 65536, one item above the limit of 65535.
    stock->exec("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 65536) "
                "INSERT INTO Inventory(Item_Number, Active) SELECT 'I' || i, 1 FROM n");
    const QString tooMany = "The catalogue holds 65536 items; at most 65,535 can be sent to the handheld.";
    Put(F::Compare, Count_Columns, {{"A-1", 4.0}});
    int posted = 0;
    exchange->Set_Posting([&] { ++posted; });
    Expect_Log_Error(tooMany, "HotSyncStatus");
    // The sixth receive is the last, so its notice is where the refill is due. The size is checked
    // before the compare row is staged for good: it stays in its file and nothing of it remains in
    // the stock.
    Run(6);
    prompts.verify();
    EXPECT_EQ(posted, 0);
    EXPECT_EQ(control.requests.size(), 6u);
    EXPECT_EQ(Rows(F::Compare), "1");
    EXPECT_EQ(Staged(), "");

    exchange->Set_Upload_Flag(true);
    Expect_Log_Error(tooMany, "HotSyncStatus");
    control.Fire(1, 0);
    prompts.verify();
    // Upload mode meets the same check at its start notice, before its send, so the count is still
    // the six receives of the first half.
    EXPECT_EQ(control.requests.size(), 6u);
    EXPECT_EQ(Rows(F::ItemList), "0");
}

TEST_F(Exchange_Test, ClosingRemovesTheRowsOfTheOpenExchange) {
    enum class How { Exit, Close_Box, Window_Gone };
    for (const How how : {How::Exit, How::Close_Box, How::Window_Gone}) {
        SCOPED_TRACE(static_cast<int>(how));
        // Each round needs its own exchange: the last way of closing destroys it, and Exit leaves
        // its Status true.
        exchange = Make_Exchange();
        Put(F::AddNew, All_Columns, {{"N-9", "New", 1.0, 1.0, 1.0, 1.0, "", ""}});
        Run(1);
        control.Fire(2, 0);  // the HotSync was cancelled after the first table
        ASSERT_EQ(Staged().count('\n'), 1);
        view.calls.clear();
        if (how == How::Exit) exchange->cmd_Close_Click();
        if (how == How::Close_Box) {
            // Asking whether the window may close is not a mere question: when the answer is true,
            // the staged rows are deleted as well.
            EXPECT_TRUE(exchange->Query_Close());
        }
        if (how == How::Window_Gone) exchange.reset();
        EXPECT_EQ(Staged(), "");
        if (how == How::Exit) {
            EXPECT_TRUE(exchange->Status());
            // Exit is the one way that has to ask the view to close. With the close box the window
            // is closing already, and in the last case there is none left to ask.
            EXPECT_EQ(view.calls, std::vector<QString>{"close"});
        } else {
            EXPECT_TRUE(view.calls.empty());
        }
    }
}

TEST_F(Exchange_Test, TheWindowMayNotCloseDuringAHotSyncUnlessItFallsSilent) {
    EXPECT_TRUE(exchange->Query_Close());
    control.Fire(1, 0);
    EXPECT_FALSE(exchange->Query_Close());
    // The notice comes 1 ms before the wait would end and starts it over. After another
    // Watchdog_Ms - 1 the HotSync still counts as running, though almost twice the wait has passed
    // since it began; 1 ms more releases the window.
    desktop.advance(Lode_Exchange::Watchdog_Ms - 1);
    control.Fire(3, 1);  // a notice starts the wait over
    desktop.advance(Lode_Exchange::Watchdog_Ms - 1);
    EXPECT_FALSE(exchange->Query_Close());
    desktop.advance(1);
    EXPECT_TRUE(exchange->Query_Close());
    control.Fire(1, 0);
    control.Fire(2, 1);
    EXPECT_TRUE(exchange->Query_Close());
}

TEST_F(Exchange_Test, AControlThatCannotListenIsALoadError) {
    // Set before the exchange is made, because listening starts in Form_Load and the error is
    // raised there.
    control.canListen = false;
    Expect_Log_Error("The window cannot receive the HotSync's notices: the kit's message bus is not available.",
                     "Load_Frm_Lode_Forms");
    exchange = Make_Exchange();
    prompts.verify();
}

// --- the window ---

class Lode_Forms_Window : public tb::testing::Workspace_Test {
protected:
    void SetUp() override {
        Workspace_Test::SetUp();
        Open_New_Stock_Database();
        Prepare_Program_Folder();
        auto fake = std::make_unique<Fake_Lode_Control>();
        // The pointer is taken before the window receives ownership of the fake. It is valid as
        // long as the window lives, so no test may use it after window.reset().
        control = fake.get();
        window = std::make_unique<Frm_Lode_Forms>(std::move(fake));
        window->Set_Database(Master_DB());
    }
    void TearDown() override {
        window.reset();
        Workspace_Test::TearDown();
    }
    QLineEdit* Pane() const { return window->findChild<QLineEdit*>("StatusPane"); }
    QPushButton* Exit() const { return window->findChild<QPushButton*>("cmd_Close"); }
    static void Key(QWidget& w, int key) {
        // Sent straight to the widget and handled before the call returns, so the effect can be
        // checked on the next line without focus or an event loop.
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
        QCoreApplication::sendEvent(&w, &press);
    }

    Fake_Lode_Control* control = nullptr;
    std::unique_ptr<Frm_Lode_Forms> window;
};

TEST_F(Lode_Forms_Window, ShowsItsControlsAsDesigned) {
    EXPECT_EQ(window->windowTitle(), "Palm Pilot ");
    QStringList labels;
    for (QLabel* l : window->findChildren<QLabel*>()) labels << l->text();
    EXPECT_TRUE(labels.contains("This form must be open when synchronizing devices."));
    EXPECT_TRUE(labels.contains("Hot Sync Status:"));
    ASSERT_NE(Pane(), nullptr);
    EXPECT_EQ(Pane()->text(), "Ready");
    EXPECT_TRUE(Pane()->isReadOnly());
    EXPECT_EQ(Pane()->focusPolicy(), Qt::NoFocus);
    ASSERT_NE(Exit(), nullptr);
    EXPECT_EQ(Exit()->text(), "&Exit");
    // In a Qt dialog an auto-default button is pressed by Enter. With both properties off, Enter
    // does not end the window, which the modal tests below rely on.
    EXPECT_FALSE(Exit()->autoDefault());
    EXPECT_FALSE(Exit()->isDefault());
    EXPECT_TRUE(control->enabled);
    EXPECT_FALSE(window->Status());
    window->Set_Frm_Main(window.get());
    EXPECT_EQ(window->Frm_Main(), nullptr);
}

TEST_F(Lode_Forms_Window, AnExchangeRunsInTheModalWindowUntilItClosesItself) {
    // The script is registered before runModal and runs while the window is open. The lambda
    // stands in for both the user and the HotSync.
    prompts.expectModal<Frm_Lode_Forms>([this](Frm_Lode_Forms& w) {
        control->Fire(1, 0);
        EXPECT_EQ(Pane()->text(), "Getting data from PalmPilot ...");
        EXPECT_EQ(Pane()->palette().color(QPalette::Text), QColor(255, 0, 0));
        control->Fire(3, 1);
        EXPECT_TRUE(Exit()->isHidden());
        // Neither Enter, Escape nor the close box ends it now.
        Key(w, Qt::Key_Return);
        Key(w, Qt::Key_Escape);
        w.close();
        EXPECT_TRUE(w.isVisible());
        // With the one above these make thirteen transfers, and the last closes the window, which
        // refused Escape and close() a moment ago.
        for (int i = 0; i < 12; ++i) control->Fire(3, 1);
        EXPECT_TRUE(w.isHidden());
    });
    forms::runModal(*window);
    EXPECT_FALSE(window->Status());
    EXPECT_FALSE(control->enabled);  // the end of the HotSync finds no listener
}

TEST_F(Lode_Forms_Window, ExitAndEscapeCloseItWhileNoHotSyncRuns) {
    prompts.expectModal<Frm_Lode_Forms>([this](Frm_Lode_Forms& w) {
        Key(w, Qt::Key_Return);
        EXPECT_TRUE(w.isVisible());
        control->Fire(1, 0);
        control->Fire(2, 0);
        EXPECT_EQ(Pane()->text(), "HotSync Failed.");
        EXPECT_EQ(Pane()->palette().color(QPalette::Text), QColor(255, 0, 0));
        // The cancelled HotSync had no transfer, so Exit was never hidden and can still be
        // clicked.
        Exit()->click();
    });
    forms::runModal(*window);
    EXPECT_TRUE(window->Status());

    // The same window is shown a second time after a close, so it must be able to run another
    // HotSync. A successful end turns the text black again.
    prompts.expectModal<Frm_Lode_Forms>([this](Frm_Lode_Forms& w) {
        control->Fire(1, 0);
        control->Fire(2, 1);
        EXPECT_EQ(Pane()->palette().color(QPalette::Text), QColor(0, 0, 0));
        Key(w, Qt::Key_Escape);
    });
    forms::runModal(*window);
}

// --- the shipped files ---

TEST(Palm_Support_Files, TheShippedFilesHoldTheEmptyExchangeTables) {
    const QString shipped = forms::shippedFilesFolder() + "/Palm Support Files/";
    kittest::TempDir fresh;
    for (F f : All_Exchange_Files) {
        const std::string name = QFile::encodeName(Exchange_File_Name(f)).toStdString();
        SCOPED_TRACE(name);
        ASSERT_TRUE(Make_Exchange_File(fresh / name, f));
        // The stored SQL is compared letter for letter, so a change to Make_Exchange_File needs
        // the shipped files to be made again. Sorting by name keeps the order of creation out of
        // it.
        const QString schema = "SELECT type, name, sql FROM sqlite_master ORDER BY name";
        EXPECT_EQ(forms::testing::sqlite3Tool(shipped + QString::fromStdString(name), schema),
                  forms::testing::sqlite3Tool(QString::fromStdString(fresh / name), schema));
        EXPECT_EQ(forms::testing::sqlite3Tool(shipped + QString::fromStdString(name), "SELECT count(*) FROM LFTable"),
                  "0\n");
        // Write-ahead logging is recorded in the database file itself, so a file shipped in that
        // mode would open with extra files beside it. The answer "delete" rules that out.
        EXPECT_EQ(forms::testing::sqlite3Tool(shipped + QString::fromStdString(name), "PRAGMA journal_mode"),
                  "delete\n");
    }
    // The loop looks at known names only; the count catches a stray extra file in the folder.
    EXPECT_EQ(QDir(shipped).entryList(QDir::Files).size(), static_cast<qsizetype>(All_Exchange_Files.size()));
}

}  // namespace
}  // namespace tb
