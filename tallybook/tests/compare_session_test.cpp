// A stock take as the user makes it, through the program's own actions and
// windows: counts typed on the Compare page (one of a new item, added in the
// item editor), the comparison report printed (to PDF) from "View Report"
// and from the report launcher, then the stock replaced by the counts.
#include <QAction>
#include <QFile>
#include <QProcess>

#include "Program_Windows.h"
#include "Reports_Test.h"
#include "db/Statement.h"
#include "report_windows/Frm_Comparison_Report_Options.h"
#include "report_windows/Frm_Reports.h"
#include "stock/Item_Editor.h"
#include "stock/Library.h"
#include "windows/Compare_Session_Actions.h"
#include "windows/Frm_Editor.h"
#include "windows/Program_Editor_Actions.h"
#include "windows/testing/Main_Window_Test.h"

namespace tb::testing {
namespace {

// Drives the main window with real windows and actions in its hooks; the printing goes to PDF
// files, which the test can read back.
class Stock_Take_Test : public Main_Window_Test {
protected:
    void SetUp() override {
        Main_Window_Test::SetUp();
        // The three templates of the comparison window go into the program folder, where the
        // report run looks for them.
        for (const char* name : {"Comparison.rpt", "NotInInventory.rpt", "NotScanned.rpt"}) {
            const QString file = QString::fromLatin1(name);
            ASSERT_TRUE(QFile::copy(QStringLiteral(TB_DATA_DIR "/") + file, Get_App_Path() + file));
        }
    }
    forms::Services Test_Services() override {
        printers = {QStringLiteral("Office Laser")};
        pdf.folder = home.home();
        forms::Services s = Main_Window_Test::Test_Services();
        // Print output lands in pdf.files, in the order of printing.
        s.printTarget = pdf.factory();
        return s;
    }
    Frm_Main_Basic::Hooks window_hooks() override {
        Frm_Main_Basic::Hooks hooks = Main_Window_Test::window_hooks();
        hooks.factory = &windows;
        hooks.compare = &compare;
        hooks.editor = &editor;
        return hooks;
    }
    // The quantity is filled in first, because Return in the search box enters the count with what
    // both boxes hold at that moment.
    void Count(const char* item, const char* quantity) {
        window_->Search_Box(Page::Compare)->setText(QString::fromLatin1(item));
        window_->Quantity_Box(Page::Compare)->setEditText(QString::fromLatin1(quantity));
        QTest::keyClick(window_->Search_Box(Page::Compare), Qt::Key_Return);
    }
    std::string Query(const char* sql) { return Query_Rows(*Master_DB(), sql); }
    // Needs the pdftotext program. If it can't be started the result is an empty string, and the
    // checks for expected words then fail.
    static QString Pdf_Text(const QString& pdf) {
        QProcess p;
        p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
        p.waitForFinished(60000);
        return QString::fromUtf8(p.readAllStandardOutput());
    }
    // The comparison report options: print report 0, then Exit.
    void Expect_Comparison_Print() {
        prompts.expectModal<Frm_Comparison_Report_Options>([this](Frm_Comparison_Report_Options& d) {
            prompts.expectModal<frm_Preview_Report>([](frm_Preview_Report& r) { Wait_For_Run(r); });
            d.Btn_Print[0]->click();
            d.Command_Center->click();
        });
    }

    Program_Window_Factory windows;
    Compare_Session_Actions compare;
    Program_Editor_Actions editor;
    Pdf_Printers pdf;
};

}  // namespace

// One continuous session in which each part builds on the data left by the one before, so the
// order of the steps matters. Prices and costs are stored in ten-thousandths: 12500 stands for
// 1.25.
TEST_F(Stock_Take_Test, CountViewTheComparisonAndUpdateTheStock) {
    {
        db::Database d = seed();
        d.exec("INSERT INTO Inventory (Item_Number, Description, Qty, Current_Cost, Standard_Price, Active) VALUES"
               " ('A100', 'Hammer', 3, 12500, 25000, 1), ('B200', 'Nails', 10, 1000, 2000, 1),"
               " ('C300', 'Saw', 4, 10000, 20000, 1);");
        Add_History(d, "A100", 0, 3, "2007-02-01 09:00:00");
    }
    set_preference("ReportPrinter", "Office Laser");
    Frm_Main_Basic& w = open_window();
    w.Show_Page(Page::Compare);
    // There are no counts yet; the same check further down expects true once some have been
    // entered.
    EXPECT_FALSE(w.Comparison_Enabled());

    // The same item in two spellings: the counts add up to 2 + 3 = 5 in a single row.
    Count("A100", "2");
    Count("a100", "3");
    Count("B200", "7");
    prompts.expectMessage({.title = "Add New Item", .text = "This item is not in the system.\r\nWould you like to add it?",
                           .buttons = forms::Buttons::YesNo, .defaultButton = forms::Answer::Yes,
                           .reply = forms::Answer::No});
    // Answering No keeps the item out of the inventory, yet its count is recorded, as the rows
    // below show.
    Count("ZZZ", "1");
    // A new item, added in the editor: its count takes the editor's description.
    prompts.expectMessage({.title = "Add New Item", .text = "This item is not in the system.\r\nWould you like to add it?",
                           .buttons = forms::Buttons::YesNo, .defaultButton = forms::Answer::Yes,
                           .reply = forms::Answer::Yes});
    prompts.expectModal<Frm_Editor>([](Frm_Editor& e) {
        // The editor opens with the count that was typed for the new item.
        EXPECT_EQ(e.txt_Fields(Field_Qty)->text(), "2");
        QTest::keyClicks(e.txt_Fields(Field_Description), "Brand new");
        e.Command_Center(0)->click();
    });
    Count("NEW1", "2");
    prompts.verify();
    EXPECT_TRUE(w.Comparison_Enabled());
    // Five counts give four rows, in the order in which the items were first counted.
    EXPECT_EQ(Query("SELECT Item_Number, Qty FROM Scanner_Data WHERE File_Type = 2 ORDER BY Scanner_Data_ID"),
              "A100|5.0\nB200|7.0\nZZZ|1.0\nNEW1|2.0\n");
    EXPECT_EQ(Query("SELECT Description FROM Scanner_Data WHERE Item_Number = 'NEW1'"), "Brand new\n");
    EXPECT_EQ(w.DB_Scanner()->rowCount(), 4);
    EXPECT_TRUE(w.Grid_Frame(Page::Compare)->isVisible());
    const QLocale system = QLocale::system();
    // The cost of the counted stock: 5 x 1.25 for A100 plus 7 x 0.10 for B200 is 6.95. ZZZ and
    // NEW1 have no cost and add nothing.
    EXPECT_EQ(child<QLineEdit>("txtCost")->text(), system.toCurrencyString(6.95, system.currencySymbol(), 2));

    // View Report: the comparison, printed.
    Expect_Comparison_Print();
    window_->findChild<QAction*>("Compairson_View_Report")->trigger();
    prompts.verify();
    // The last column is the stock quantity in ten-thousandths, so 30000 is 3. ZZZ has 0 because
    // it isn't in the inventory, and C300 has no row because nobody counted it.
    EXPECT_EQ(Query("SELECT Item_Number, Scanner_Qty, Norvik_Qty FROM Compare ORDER BY Compare_Data_ID"),
              "A100|5.0|30000\nB200|7.0|100000\nZZZ|1.0|0\nNEW1|2.0|20000\n");
    ASSERT_EQ(pdf.files.size(), 1);
    const QString report = Pdf_Text(pdf.files[0]);
    EXPECT_TRUE(report.contains(u"Comparison Report"));
    EXPECT_TRUE(report.contains(u"Hammer"));
    EXPECT_TRUE(report.contains(u"Nails"));
    EXPECT_TRUE(report.contains(u"Brand new"));
    EXPECT_FALSE(report.contains(u"ZZZ"));   // not in inventory: another report
    EXPECT_TRUE(w.Timer2()->isActive());

    // The same from the report launcher.
    prompts.expectModal<Frm_Reports>([](Frm_Reports& d) {
        EXPECT_TRUE(d.Btn_Preview[0]->isEnabled());
        d.Btn_Preview[0]->click();
    });
    // Queued after the launcher's script, in the order the windows appear: the options window
    // opens once the launcher has closed.
    Expect_Comparison_Print();
    w.ReportOn_Click();
    prompts.verify();
    // The second PDF of the session, next to the one from View Report.
    EXPECT_EQ(pdf.files.size(), 2);
    EXPECT_EQ(QDir(home.home()).entryList({"*.mdb"}, QDir::Files), QStringList{"Inventory.MDB"});

    // Update Stock Values: the counts become the stock; the journal stays.
    w.Show_Page(Page::Inventory);
    prompts.expectMessage({.title = "Update Inventory Quantities?",
                           .text = "This action will update all current stock values\r\nwith the physical inventory "
                                   "counts.  Are you sure?",
                           .buttons = forms::Buttons::YesNo, .defaultButton = forms::Answer::No,
                           .reply = forms::Answer::Yes});
    window_->findChild<QAction*>("Replace_Stock_With_Comparison")->trigger();
    // The counted items take their counts, C300 was not counted and keeps its 4, and ZZZ is still
    // not an item.
    EXPECT_EQ(Query("SELECT Item_Number, Qty FROM Inventory ORDER BY Inventory_ID"), "A100|5.0\nB200|7.0\nC300|4.0\nNEW1|2.0\n");
    // The journal: the posting before and the new item, nothing for the counts.
    EXPECT_EQ(Query("SELECT Item_Number, Qty, Method FROM History ORDER BY History_ID"), "A100|3.0|0\nNEW1|2.0|4\n");
    ASSERT_EQ(w.DB_Inventory()->rowCount(), 4);   // by description: Brand new, Hammer, Nails, Saw
    // Rows start at 0, so row 1 is Hammer (A100) and row 2 is Nails (B200). The open grid shows
    // the new quantities too.
    EXPECT_EQ(w.DB_Inventory()->stored_value(1, "Qty"), db::Value(5.0));
    EXPECT_EQ(w.DB_Inventory()->stored_value(2, "Qty"), db::Value(7.0));
    // The session goes on.
    EXPECT_TRUE(w.Comparison_Enabled());
}

}  // namespace tb::testing
