// The compare session on the main window: the grid's totals, the Comparison
// menu's state, "Start a New Session" from the menu and from the page,
// "Update Stock Values" and "View Report".
#include <QAction>
#include <QLocale>

#include "db/Statement.h"
#include "stock/Item_Numbers.h"
#include "windows/Cell_Button_Delegate.h"
#include "windows/Compare_Session_Actions.h"
#include "windows/testing/Main_Window_Test.h"

namespace tb::testing {
namespace {

// Drives the compare session through a real main window over a seeded stock database, then checks
// the tables, the grid and the timers. Each test seeds first and opens the window afterwards, so
// the menu and the data sets start from the seeded rows. Replies to message boxes and log errors
// are registered before the click or trigger that raises them. The counts are the Scanner_Data
// rows with File_Type 2, while the Compare table is filled from them for the report. The tests set
// timers by hand before an action, so a state found afterwards shows what that action did.
class Compare_Page_Test : public Main_Window_Test {
protected:
    // Extends the base fixture's hooks instead of replacing them, and passes the addresses of this
    // fixture's own objects. A test can therefore call compare directly or read editor.calls and
    // reach the same objects the window uses.
    Frm_Main_Basic::Hooks window_hooks() override {
        Frm_Main_Basic::Hooks hooks = Main_Window_Test::window_hooks();
        hooks.compare = &compare;
        hooks.editor = &editor;
        return hooks;
    }
    // A stock with two items, a staged addition and three counts of two items.
    void Seed_Session() {
        db::Database d = seed();
        // File_Type 2 marks a count and 0 the staged addition, which compare actions must leave
        // alone. 'A1' and 'a1' are separate rows for one item, ZZ is counted but not in stock, and
        // B2 is in stock but not counted. Money is stored in ten-thousandths, so 12500 is 1.25.
        // The STALE row shows whether Compare was really emptied or rebuilt.
        d.exec("INSERT INTO Inventory (Item_Number, Description, Qty, Active) VALUES ('A1', 'Anvil', 5, 1), ('B2', 'Bolt', 9, 1);"
               "INSERT INTO Scanner_Data (Item_Number, Qty, File_Type, Current_Cost, Standard_Price) VALUES"
               " ('A1', 2, 2, 12500, 26750), ('a1', 1, 2, 12500, NULL), ('ZZ', 4, 2, NULL, 10000), ('B2', 3, 0, 1, 1);"
               "INSERT INTO Compare (Scanner_Qty, Item_Number) VALUES (1, 'STALE');");
    }
    // The result is one string, with columns joined by "|" and a newline after each row. No rows
    // give "", while a count of zero gives "0\n".
    std::string Query(const char* sql) { return Query_Rows(*Master_DB(), sql); }
    QString Total(const char* box) { return child<QLineEdit>(box)->text(); }
    // The name must match the action's object name letter for letter, because findChild returns
    // null for an unknown one.
    void Trigger(const char* action) { window_->findChild<QAction*>(action)->trigger(); }
    // Text comes before title here, the reverse of the initializer below. Both are QString, so
    // swapped arguments still compile.
    void Expect_Question(const QString& text, const QString& title, forms::Answer default_answer, forms::Answer reply) {
        prompts.expectMessage({.title = title, .text = text, .buttons = forms::Buttons::YesNo,
                               .defaultButton = default_answer, .reply = reply, .icon = forms::Icon::None});
    }

    // The row button of a compare grid row.
    void Click_Row_Button(int row) {
        QTableView* view = window_->Grid(Page::Compare);
        // visualRect answers in viewport coordinates, so the click must go to the viewport and not
        // to the view. Column 0 holds the button, and the delegate's own Button_Rect gives the
        // spot to hit.
        const QRect cell = view->visualRect(view->model()->index(row, 0));
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, Cell_Button_Delegate::Button_Rect(cell).center());
    }

    Compare_Session_Actions compare;
    Recording_Editor editor;
    // The menu and the page word this question slightly differently, down to the spelling, so each
    // test must use the text of its own entry point.
    const QString menu_question = QStringLiteral("This action will reset all current comparison scans.\r\nContinue?");
    const QString page_question = QStringLiteral("This action will reset all current Comparision scans.\r\nContinue?");
};

}  // namespace

TEST_F(Compare_Page_Test, TheGridShowsTheCountsWithTheirTotalsInTheSystemFormat) {
    Frm_Main_Basic& w = open_window();
    w.Show_Page(Page::Compare);
    // Without counts the boxes show a plain "0.00", with no currency symbol.
    EXPECT_EQ(Total("txtCost"), "0.00");
    EXPECT_EQ(Total("txtPrice"), "0.00");
    EXPECT_FALSE(child<QGroupBox>("CompareFrame")->isVisible());
    EXPECT_FALSE(w.Comparison_Enabled());
    // The first window must go before the seed, so that the second one finds the session as it
    // opens.
    window_.reset();

    Seed_Session();
    Frm_Main_Basic& again = open_window();
    // Checked before the page is shown: opening the window is enough to enable the menu.
    EXPECT_TRUE(again.Comparison_Enabled());
    again.Show_Page(Page::Compare);
    // The grid doesn't merge 'A1' with 'a1', and it leaves out B2, whose File_Type is 0.
    EXPECT_EQ(again.DB_Scanner()->rowCount(), 3);
    EXPECT_TRUE(child<QGroupBox>("CompareFrame")->isVisible());
    // Cost 3 x 1.25; price 2 x 2.675 + 4 x 1 (the NULL price adds nothing).
    const QLocale system = QLocale::system();
    // The expected text is built with the same system locale, so the test holds under other
    // regional settings.
    EXPECT_EQ(Total("txtCost"), system.toCurrencyString(3.75, system.currencySymbol(), 2));
    EXPECT_EQ(Total("txtPrice"), system.toCurrencyString(9.35, system.currencySymbol(), 2));
}

TEST_F(Compare_Page_Test, AFailedMenuQuestionIsLoggedAndLeavesTheMenuAsItWas) {
    Seed_Session();
    Frm_Main_Basic& w = open_window();
    ASSERT_TRUE(w.Comparison_Enabled());
    const QString elsewhere = home.home() + "Moved.MDB";
    // Points the next database access at a file that doesn't exist, so the menu's query fails
    // while the window stays open.
    Common().Database_File = elsewhere;
    Expect_Log_Error_From("Update_Comparison_Menu");
    w.Update_Comparison_Menu();
    EXPECT_TRUE(w.Comparison_Enabled());
    // Opening a missing SQLite file can create an empty one; the failed question must not leave
    // that behind.
    EXPECT_FALSE(QFile::exists(elsewhere));
}

TEST_F(Compare_Page_Test, StartANewSessionFromTheMenuAsksAndLeavesTheTimersAndTotalsAlone) {
    Seed_Session();
    Frm_Main_Basic& w = open_window();
    w.Show_Page(Page::Compare);
    const QString cost = Total("txtCost");
    // Timer3 running and Timer2 stopped is the opposite of what the page's own button leaves
    // behind, so the checks at the end tell the two ways apart.
    w.Timer3()->start();
    w.Timer2()->stop();

    Expect_Question(menu_question, "Tallybook", forms::Answer::Yes, forms::Answer::No);
    Trigger("Comparison_Clear_Scanning");
    EXPECT_EQ(Query("SELECT count(*) FROM Scanner_Data"), "4\n");

    Expect_Question(menu_question, "Tallybook", forms::Answer::Yes, forms::Answer::Yes);
    Trigger("Comparison_Clear_Scanning");
    // Only the three File_Type 2 rows go; the staged addition of B2 survives.
    EXPECT_EQ(Query("SELECT Item_Number, File_Type FROM Scanner_Data"), "B2|0\n");
    EXPECT_EQ(Query("SELECT count(*) FROM Compare"), "0\n");
    EXPECT_EQ(w.DB_Scanner()->rowCount(), 0);
    EXPECT_FALSE(w.Comparison_Enabled());
    EXPECT_FALSE(child<QGroupBox>("CompareFrame")->isVisible());
    EXPECT_EQ(Total("txtCost"), cost);   // until the data set is next built
    EXPECT_TRUE(w.Timer3()->isActive());
    EXPECT_FALSE(w.Timer2()->isActive());
}

TEST_F(Compare_Page_Test, StartANewSessionFromThePageSuspendsTheTimersAndStartsTimer2OnEveryPath) {
    Seed_Session();
    Frm_Main_Basic& w = open_window();
    w.Show_Page(Page::Compare);
    QPushButton* fresh = child<QPushButton>("Cmd_Compare_New_Session");
    struct Case {
        forms::Answer reply;
        bool fail;
        const char* left;   // compare rows left
    } cases[] = {{forms::Answer::No, false, "3\n"}, {forms::Answer::Yes, true, "3\n"}, {forms::Answer::Yes, false, "0\n"}};
    // The order matters: the refused and the failed run both keep the three counts, which the last
    // run then needs in order to delete them.
    for (const Case& c : cases) {
        w.Timer3()->start();
        w.Timer1()->start();
        // A row trigger fires only when there is a row to delete, so this failure depends on the
        // STALE row in Compare. The counts must survive it too, hence "3\n" for this case.
        if (c.fail) Master_DB()->exec("CREATE TRIGGER no_delete BEFORE DELETE ON Compare BEGIN SELECT RAISE(ABORT, 'kept'); END");
        Expect_Question(page_question, "Tallybook", forms::Answer::Yes, c.reply);
        if (c.fail) Expect_Log_Error("kept", "Cmd_Compare_New_Session_Click");
        fresh->click();
        prompts.verify();
        EXPECT_EQ(Query("SELECT count(*) FROM Scanner_Data WHERE File_Type = 2"), c.left);
        EXPECT_TRUE(w.Timer2()->isActive());
        EXPECT_FALSE(w.Timer1()->isActive());
        EXPECT_FALSE(w.Timer3()->isActive());
        // The conversion to std::string makes this compare the characters; two char pointers would
        // compare addresses.
        EXPECT_EQ(w.Comparison_Enabled(), std::string(c.left) != "0\n");
        if (c.fail) Master_DB()->exec("DROP TRIGGER no_delete");
    }
    EXPECT_FALSE(child<QGroupBox>("CompareFrame")->isVisible());
}

TEST_F(Compare_Page_Test, UpdateStockValuesReplacesTheStockWithTheCountsAfterItsQuestion) {
    Seed_Session();
    Frm_Main_Basic& w = open_window();
    w.Show_Page(Page::Inventory);
    const QString question = QStringLiteral(
        "This action will update all current stock values\r\nwith the physical inventory counts.  Are you sure?");
    prompts.expectMessage({.title = "Update Inventory Quantities?", .text = question, .buttons = forms::Buttons::YesNo,
                           .defaultButton = forms::Answer::No, .reply = forms::Answer::No});
    Trigger("Replace_Stock_With_Comparison");
    EXPECT_EQ(Query("SELECT Item_Number, Qty FROM Inventory ORDER BY Inventory_ID"), "A1|5.0\nB2|9.0\n");
    EXPECT_TRUE(w.Timer2()->isActive());

    Expect_Question(question, "Update Inventory Quantities?", forms::Answer::No, forms::Answer::Yes);
    Trigger("Replace_Stock_With_Comparison");
    // The counts 2 and 1 for 'A1' and 'a1' add up to 3 and replace the old 5, not add to it. B2
    // has no count and keeps 9, and ZZ gets no new stock row.
    EXPECT_EQ(Query("SELECT Item_Number, Qty FROM Inventory ORDER BY Inventory_ID"), "A1|3.0\nB2|9.0\n");
    // The stock changes without any History entry.
    EXPECT_EQ(Query("SELECT count(*) FROM History"), "0\n");
    // The Inventory grid shows the new stock.
    ASSERT_EQ(w.DB_Inventory()->rowCount(), 2);
    EXPECT_EQ(w.DB_Inventory()->stored_value(0, "Qty"), db::Value(3.0));
    EXPECT_TRUE(w.Timer2()->isActive());
}

TEST_F(Compare_Page_Test, ViewReportBuildsCompareAgainThenOpensTheComparisonReport) {
    Seed_Session();
    Frm_Main_Basic& w = open_window();
    bool quiet_inside = false;
    std::string compare_inside;
    // Runs while the report window is open, the only moment to see that the timers are stopped and
    // Compare is already filled.
    factory_.during_exec = [&](const std::string&) {
        quiet_inside = !Any_Timer(w);
        compare_inside = Query("SELECT Item_Number, Scanner_Qty, Norvik_Qty FROM Compare ORDER BY Compare_Data_ID");
    };
    // Gives the action a running timer to stop; otherwise quiet_inside could be true without its
    // doing anything.
    w.Timer1()->start();
    Trigger("Compairson_View_Report");
    ASSERT_EQ(factory_.opened.size(), 1u);
    EXPECT_EQ(factory_.opened[0].window, "Frm_Comparison_Report_Options");
    EXPECT_TRUE(quiet_inside);
    // A1 has 2 + 1 = 3 counted, and its stock of 5 appears in ten-thousandths as 50000. ZZ has no
    // stock item and gets 0. STALE and the File_Type 0 row of B2 are absent.
    EXPECT_EQ(compare_inside, "A1|3.0|50000\nZZ|4.0|0\n");
    EXPECT_FALSE(Master_DB()->inTransaction());
    EXPECT_TRUE(w.Timer2()->isActive());
}

TEST_F(Compare_Page_Test, ACountTypedOnThePageIsStagedAsItsAnswersSay) {
    {
        db::Database d = seed();
        d.exec("INSERT INTO Inventory (Item_Number, Description, Vendor_Code, Location, Qty, Standard_Price, Current_Cost,"
               " Active) VALUES ('A1', 'Anvil', 'V1', 'L1', 5, 25000, 12500, 1), ('IN', 'Idle', 'V2', 'L2', 2, NULL, NULL, 0)");
    }
    Frm_Main_Basic& w = open_window();
    w.Show_Page(Page::Compare);
    const QString unknown = QStringLiteral("This item is not in the system.\r\nWould you like to add it?");
    const QString inactive =
        QStringLiteral("This Item is already in the system. It is set as Inactive. Would you like to Re-activate it?");
    using A = forms::Answer;
    struct Case {
        // Outer spaces are dropped but the typed case is kept: " A1 " is staged as A1 and "a1" as
        // a1, and both take their details from the catalogue's A1.
        const char* item;
        // The leading number counts, rounded to a whole one: "3abc" gives 3 and "2.5" gives 3.
        // Zero, negative, empty or non-numeric text stages nothing and shows no message.
        // 99999999999 exceeds a 32-bit integer and is logged as an overflow.
        const char* quantity;
        const char* question;   // "": none; "unknown", "inactive", "invalid", "overflow"
        // No means different things. For an unknown item the count is still staged, without
        // details, and only the catalogue entry is skipped. For an inactive item nothing is
        // staged. Yes adds NEW with the typed 4 as its stock, but reactivates IN with its stock of
        // 2 unchanged.
        A reply;
        const char* staged;     // the compare rows afterwards
        const char* items;      // Item_Number|Qty|Active of the items afterwards
        bool editor;            // the editor opened on the new item
    } cases[] = {
        {" A1 ", "2.5", "", A::Yes, "A1|3.0|V1|Anvil|25000|12500|L1\n", "A1|5.0|1\nIN|2.0|0\n", false},
        {"a1", "3abc", "", A::Yes, "a1|3.0|V1|Anvil|25000|12500|L1\n", "A1|5.0|1\nIN|2.0|0\n", false},
        {"A1", " 7", "", A::Yes, "A1|7.0|V1|Anvil|25000|12500|L1\n", "A1|5.0|1\nIN|2.0|0\n", false},
        {"A1", "0", "", A::Yes, "", "A1|5.0|1\nIN|2.0|0\n", false},
        {"A1", "", "", A::Yes, "", "A1|5.0|1\nIN|2.0|0\n", false},
        {"A1", "abc", "", A::Yes, "", "A1|5.0|1\nIN|2.0|0\n", false},
        {"A1", "-2", "", A::Yes, "", "A1|5.0|1\nIN|2.0|0\n", false},
        {"A1", "99999999999", "overflow", A::Ok, "", "A1|5.0|1\nIN|2.0|0\n", false},
        {"A-1", "1", "invalid", A::Ok, "", "A1|5.0|1\nIN|2.0|0\n", false},
        {"NEW", "4", "unknown", A::No, "NEW|4.0|-|-|-|-|-\n", "A1|5.0|1\nIN|2.0|0\n", false},
        {" NEW", "4", "unknown", A::Yes, "NEW|4.0|-|-|-|-|-\n", "A1|5.0|1\nIN|2.0|0\nNEW|4.0|1\n", true},
        {"IN", "1", "inactive", A::No, "", "A1|5.0|1\nIN|2.0|0\n", false},
        {"IN", "1", "inactive", A::Yes, "IN|1.0|V2|Idle|-|-|L2\n", "A1|5.0|1\nIN|2.0|1\n", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("item '") + c.item + "', quantity '" + c.quantity + "'");
        // Undoes what the previous case may have left: its staged count, the added NEW and the
        // reactivated IN.
        Master_DB()->exec("DELETE FROM Scanner_Data; DELETE FROM Inventory WHERE Item_Number NOT IN ('A1', 'IN');"
                          " UPDATE Inventory SET Active = 0 WHERE Item_Number = 'IN'");
        // The SQL above bypassed the window, so its data set has to be rebuilt before the next
        // entry.
        w.Update_Compare_DataSet();
        editor.calls.clear();
        const std::string question = c.question;
        if (question == "unknown") Expect_Question(unknown, "Add New Item", A::Yes, c.reply);
        if (question == "inactive") Expect_Question(inactive, "Re-activate item", A::Yes, c.reply);
        if (question == "invalid") {
            prompts.expectMessage({.title = Invalid_Character_Title, .text = Invalid_Item_Number_Text});
        }
        if (question == "overflow") Expect_Log_Error("Overflow", "Find_Compare");
        w.Search_Box(Page::Compare)->setText(QString::fromUtf8(c.item));
        w.Quantity_Box(Page::Compare)->setEditText(QString::fromUtf8(c.quantity));
        w.Timer3()->start();
        w.Command_Center(Info_Of(Page::Compare).default_button)->click();
        prompts.verify();
        EXPECT_EQ(Query("SELECT Item_Number, Qty, ifnull(Vendor_Code, '-'), ifnull(Description, '-'),"
                        " ifnull(Standard_Price, '-'), ifnull(Current_Cost, '-'), ifnull(Location, '-')"
                        " FROM Scanner_Data WHERE File_Type = 2"),
                  c.staged);
        EXPECT_EQ(Query("SELECT Item_Number, Qty, Active FROM Inventory ORDER BY Inventory_ID"), c.items);
        if (c.editor) {
            const std::string id = Query("SELECT Inventory_ID FROM Inventory WHERE Item_Number = 'NEW'");
            // Query ends the row with a newline, which substr removes to leave the bare key.
            EXPECT_EQ(editor.calls, std::vector<std::string>{"Add Record|Add Inventory Item|" + id.substr(0, id.size() - 1)});
            EXPECT_EQ(std::to_string(w.Last_Added_ID) + "\n", id);
        } else {
            EXPECT_TRUE(editor.calls.empty());
        }
        // Timer2 on every way out, the box emptied, the quantity back to 1,
        // the menu as the counts are.
        EXPECT_TRUE(w.Timer2()->isActive());
        EXPECT_FALSE(w.Timer3()->isActive());
        EXPECT_EQ(w.Search_Box(Page::Compare)->text(), "");
        EXPECT_EQ(w.Quantity_Box(Page::Compare)->currentText(), "1");
        EXPECT_EQ(w.Comparison_Enabled(), std::string(c.staged) != "");
        EXPECT_EQ(w.DB_Scanner()->rowCount(), std::string(c.staged) != "" ? 1 : 0);
    }
}

TEST_F(Compare_Page_Test, TheRowButtonDeletesTheClickedCountAfterItsQuestion) {
    Seed_Session();
    Frm_Main_Basic& w = open_window();
    w.Show_Page(Page::Compare);
    ASSERT_EQ(w.DB_Scanner()->rowCount(), 3);   // by description: (NULL, NULL, NULL) in key order
    const QString cost = Total("txtCost");
    // Row 0 is current; the button of row 1 is clicked.
    Expect_Question("Are you Sure", "Delete this Record", forms::Answer::No, forms::Answer::No);
    Click_Row_Button(1);
    // Refusing keeps the count, yet the click has already made row 1 current.
    EXPECT_EQ(Query("SELECT count(*) FROM Scanner_Data WHERE File_Type = 2"), "3\n");
    EXPECT_EQ(w.DB_Scanner()->current_row(), 1);
    Expect_Question("Are you Sure", "Delete this Record", forms::Answer::No, forms::Answer::Yes);
    Click_Row_Button(1);
    // Row 1 was 'a1', so its neighbour 'A1' staying shows that the delete goes by key and not by
    // the item number without case.
    EXPECT_EQ(Query("SELECT Item_Number FROM Scanner_Data WHERE File_Type = 2 ORDER BY Scanner_Data_ID"), "A1\nZZ\n");
    EXPECT_EQ(w.DB_Scanner()->rowCount(), 2);
    EXPECT_EQ(Total("txtCost"), cost);   // the totals wait for the next rebuild
    EXPECT_TRUE(w.Timer2()->isActive());
    // Without a row there is no key: no question.
    w.Timer2()->stop();
    // Two rows are left, so row 7 has no cell to click and the handler is called directly.
    compare.TDB_Scanner_Delete_Row(w, 7);
    EXPECT_TRUE(w.Timer2()->isActive());
}

TEST_F(Compare_Page_Test, ADoubleClickAdoptsACountedItemThatIsNotInTheCatalogue) {
    {
        db::Database d = seed();
        d.exec("INSERT INTO Inventory (Item_Number, Qty, Active) VALUES ('IN', 1, 0);"
               "INSERT INTO Scanner_Data (Item_Number, Qty, File_Type) VALUES (' X9 ', 4, 2), ('in', 2, 2), ('FAIL', 1, 2),"
               " ('', 1, 2)");
    }
    Frm_Main_Basic& w = open_window();
    w.Show_Page(Page::Compare);
    // Must be set before the rebuild below, which applies it. Rows 0 to 3 are then ' X9 ', 'in',
    // 'FAIL' and the empty number.
    w.Compare_Sort = {false, "", ""};   // by the key: the rows as inserted
    w.Update_Compare_DataSet();
    ASSERT_EQ(w.DB_Scanner()->rowCount(), 4);
    auto double_click = [&](int row) {
        // Stopped before each double click, so finding it active proves that this click started
        // it, also when no question was asked.
        w.Timer2()->stop();
        emit w.Grid(Page::Compare)->doubleClicked(w.DB_Scanner()->index(row, 2));
        EXPECT_TRUE(w.Timer2()->isActive()) << row;
    };
    // In the catalogue (inactive, other case) and an empty number: no question.
    double_click(1);
    double_click(3);
    // No: nothing changes.
    Expect_Question("Add this Item?", "Add New Item", forms::Answer::Yes, forms::Answer::No);
    double_click(0);
    EXPECT_EQ(Query("SELECT count(*) FROM Inventory"), "1\n");
    // A failed add keeps the count.
    Master_DB()->exec("CREATE TRIGGER no_fail BEFORE INSERT ON Inventory WHEN NEW.Item_Number = 'FAIL'"
                      " BEGIN SELECT RAISE(ABORT, 'refused'); END");
    Expect_Question("Add this Item?", "Add New Item", forms::Answer::Yes, forms::Answer::Yes);
    Expect_Log_Error("refused", "Add_This_Item");
    double_click(2);
    // Yes: the item, trimmed and with an empty stock, and its count is gone.
    Expect_Question("Add this Item?", "Add New Item", forms::Answer::Yes, forms::Answer::Yes);
    double_click(0);
    EXPECT_EQ(Query("SELECT Item_Number, ifnull(Qty, '-'), Active FROM Inventory ORDER BY Inventory_ID"),
              "IN|1.0|0\nX9|-|1\n");
    // The last, blank line is the row with the empty item number, which stays along with 'in' and
    // the refused FAIL.
    EXPECT_EQ(Query("SELECT Item_Number FROM Scanner_Data ORDER BY Scanner_Data_ID"), "in\nFAIL\n\n");
    // Only X9 is listed, since IN is inactive.
    EXPECT_EQ(w.DB_Inventory()->rowCount(), 1);   // the Inventory grid shows it
    EXPECT_TRUE(editor.calls.empty());
}

}  // namespace tb::testing
