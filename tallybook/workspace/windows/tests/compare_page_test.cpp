// The compare session on the main window: the grid's totals, the Comparison
// menu's state, "Start a New Session" from the menu and from the page,
// "Update Stock Values" and "View Report".
#include <QAction>
#include <QLocale>

#include "db/Statement.h"
#include "windows/Compare_Session_Actions.h"
#include "windows/testing/Main_Window_Test.h"

namespace tb::testing {
namespace {

class Compare_Page_Test : public Main_Window_Test {
protected:
    void SetUp() override {
        Main_Window_Test::SetUp();
        hooks_.compare = &compare;
    }
    // A stock with two items, a staged addition and three counts of two items.
    void Seed_Session() {
        db::Database d = seed();
        d.exec("INSERT INTO Inventory (Item_Number, Description, Qty, Active) VALUES ('A1', 'Anvil', 5, 1), ('B2', 'Bolt', 9, 1);"
               "INSERT INTO Scanner_Data (Item_Number, Qty, File_Type, Current_Cost, Standard_Price) VALUES"
               " ('A1', 2, 2, 12500, 26750), ('a1', 1, 2, 12500, NULL), ('ZZ', 4, 2, NULL, 10000), ('B2', 3, 0, 1, 1);"
               "INSERT INTO Compare (Scanner_Qty, Item_Number) VALUES (1, 'STALE');");
    }
    std::string Query(const char* sql) {
        db::Statement s = Master_DB()->prepare(sql);
        std::string out;
        while (s.step()) {
            for (int i = 0; i < s.columnCount(); ++i) out += (i ? "|" : "") + (s.isNull(i) ? std::string("-") : s.text(i));
            out += "\n";
        }
        return out;
    }
    QString Total(const char* box) { return child<QLineEdit>(box)->text(); }
    void Trigger(const char* action) { window_->findChild<QAction*>(action)->trigger(); }
    static bool Any_Timer(Frm_Main_Basic& w) {
        return w.Timer1()->isActive() || w.Timer2()->isActive() || w.Timer3()->isActive();
    }
    void Expect_Question(const QString& text, const QString& title, forms::Answer default_answer, forms::Answer reply) {
        prompts.expectMessage({.title = title, .text = text, .buttons = forms::Buttons::YesNo,
                               .defaultButton = default_answer, .reply = reply, .icon = forms::Icon::None});
    }

    Compare_Session_Actions compare;
    const QString menu_question = QStringLiteral("This action will reset all current comparison scans.\r\nContinue?");
    const QString page_question = QStringLiteral("This action will reset all current Comparision scans.\r\nContinue?");
};

}  // namespace

TEST_F(Compare_Page_Test, TheGridShowsTheCountsWithTheirTotalsInTheSystemFormat) {
    Frm_Main_Basic& w = open_window();
    w.Show_Page(Page::Compare);
    EXPECT_EQ(Total("txtCost"), "0.00");
    EXPECT_EQ(Total("txtPrice"), "0.00");
    EXPECT_FALSE(child<QGroupBox>("CompareFrame")->isVisible());
    EXPECT_FALSE(w.Comparison_Enabled());
    window_.reset();

    Seed_Session();
    Frm_Main_Basic& again = open_window();
    EXPECT_TRUE(again.Comparison_Enabled());
    again.Show_Page(Page::Compare);
    EXPECT_EQ(again.DB_Scanner()->rowCount(), 3);
    EXPECT_TRUE(child<QGroupBox>("CompareFrame")->isVisible());
    // Cost 3 x 1.25; price 2 x 2.675 + 4 x 1 (the NULL price adds nothing).
    const QLocale system = QLocale::system();
    EXPECT_EQ(Total("txtCost"), system.toCurrencyString(3.75, system.currencySymbol(), 2));
    EXPECT_EQ(Total("txtPrice"), system.toCurrencyString(9.35, system.currencySymbol(), 2));
}

TEST_F(Compare_Page_Test, AFailedMenuQuestionIsLoggedAndLeavesTheMenuAsItWas) {
    Seed_Session();
    Frm_Main_Basic& w = open_window();
    ASSERT_TRUE(w.Comparison_Enabled());
    const QString elsewhere = home.home() + "Moved.MDB";
    Common().Database_File = elsewhere;
    Expect_Log_Error_From("Update_Comparison_Menu");
    w.Update_Comparison_Menu();
    EXPECT_TRUE(w.Comparison_Enabled());
    EXPECT_FALSE(QFile::exists(elsewhere));
}

TEST_F(Compare_Page_Test, StartANewSessionFromTheMenuAsksAndLeavesTheTimersAndTotalsAlone) {
    Seed_Session();
    Frm_Main_Basic& w = open_window();
    w.Show_Page(Page::Compare);
    const QString cost = Total("txtCost");
    w.Timer3()->start();
    w.Timer2()->stop();

    Expect_Question(menu_question, "Tallybook", forms::Answer::Yes, forms::Answer::No);
    Trigger("Comparison_Clear_Scanning");
    EXPECT_EQ(Query("SELECT count(*) FROM Scanner_Data"), "4\n");

    Expect_Question(menu_question, "Tallybook", forms::Answer::Yes, forms::Answer::Yes);
    Trigger("Comparison_Clear_Scanning");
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
    for (const Case& c : cases) {
        w.Timer3()->start();
        w.Timer1()->start();
        if (c.fail) Master_DB()->exec("CREATE TRIGGER no_delete BEFORE DELETE ON Compare BEGIN SELECT RAISE(ABORT, 'kept'); END");
        Expect_Question(page_question, "Tallybook", forms::Answer::Yes, c.reply);
        if (c.fail) Expect_Log_Error("kept", "Cmd_Compare_New_Session_Click");
        fresh->click();
        prompts.verify();
        EXPECT_EQ(Query("SELECT count(*) FROM Scanner_Data WHERE File_Type = 2"), c.left);
        EXPECT_TRUE(w.Timer2()->isActive());
        EXPECT_FALSE(w.Timer1()->isActive());
        EXPECT_FALSE(w.Timer3()->isActive());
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
    EXPECT_EQ(Query("SELECT Item_Number, Qty FROM Inventory ORDER BY Inventory_ID"), "A1|3.0\nB2|9.0\n");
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
    factory_.during_exec = [&](const std::string&) {
        quiet_inside = !Any_Timer(w);
        compare_inside = Query("SELECT Item_Number, Scanner_Qty, Norvik_Qty FROM Compare ORDER BY Compare_Data_ID");
    };
    w.Timer1()->start();
    Trigger("Compairson_View_Report");
    ASSERT_EQ(factory_.opened.size(), 1u);
    EXPECT_EQ(factory_.opened[0].window, "Frm_Comparison_Report_Options");
    EXPECT_TRUE(quiet_inside);
    EXPECT_EQ(compare_inside, "A1|3.0|50000\nZZ|4.0|0\n");
    EXPECT_FALSE(Master_DB()->inTransaction());
    EXPECT_TRUE(w.Timer2()->isActive());
}

}  // namespace tb::testing
