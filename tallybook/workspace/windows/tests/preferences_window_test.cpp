// The preferences window: loading the values, storing them at "&OK" into
// the settings file (read back by Python's configparser), Cancel, the frames
// of the scanner, the label templates, the file choice, and the stock
// database opened again under the main window's grids.
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTest>

#include "forms/testing/Peers.h"
#include "stock/Common.h"
#include "stock/Preferences.h"
#include "stock/Stock_Database.h"
#include "stock/testing/Stock_Tables.h"
#include "windows/Frm_Preferences.h"
#include "windows/testing/Main_Window_Test.h"

using namespace tb;

namespace {

// Each test sets the values it needs in Common(), builds the window with Open(), and reaches the
// controls by object name through Child(), Selected() and Click(). The names are plain strings, so
// renaming a control in the window still compiles here and shows up only when the tests run.
class Preferences_Window_Test : public tb::testing::Workspace_Test {
protected:
    // The base sets up the workspace first. The title given here appears again in the file choice
    // test, inside both the expected prompt title and its filter.
    void SetUp() override {
        Workspace_Test::SetUp();
        Common().App_Title = QStringLiteral("Tallybook");
    }
    // The printer names are filled in before the base version runs, so they are in place when it
    // makes the services. Their order matters to the tests: row 0 is "zebra", row 1 is "Zebra".
    forms::Services Test_Services() override {
        printers = {"zebra", "Zebra", "Office Laser"};   // two differ only in case
        return Workspace_Test::Test_Services();
    }
    // Values meant to be loaded must be in Common() before this call. A second call builds the new
    // window and then destroys the previous one, so pointers taken from Child() earlier must not
    // be used after it. The lambda holds its own copy of the templates, because the parameter is
    // gone once Open() returns.
    Frm_Preferences& Open(QStringList templates = {"A - B", "Sheets - A4 3x8"}) {
        window = std::make_unique<Frm_Preferences>([templates] { return templates; });
        return *window;
    }
    // Both the name and the type have to match: asking for "cbo_Scanner" as a QLineEdit finds
    // nothing, and the failure message then gives the name.
    template <class T> T* Child(const char* name) {
        T* w = window->findChild<T*>(QString::fromLatin1(name));
        EXPECT_NE(w, nullptr) << name;
        return w;
    }
    // Reads the selection, not the current row; the two can differ in a QListWidget, and the tests
    // for "&OK" depend on that difference.
    QStringList Selected(const char* list) {
        QStringList out;
        for (QListWidgetItem* i : Child<QListWidget>(list)->selectedItems()) out << i->text();
        return out;
    }
    // click() runs the connected slots before it returns, so results can be checked on the next
    // line, even for a window that was never shown.
    void Click(const char* button) { Child<QPushButton>(button)->click(); }

    // Destroyed with the fixture object, which is after TearDown() but before the members of the
    // base class.
    std::unique_ptr<Frm_Preferences> window;
};

// Filter_Search is the one check box value not set here, so its box must stay clear between two
// that are ticked.
TEST_F(Preferences_Window_Test, LoadsEveryValueIntoItsControl) {
    Common_State& c = Common();
    c.Baud_Rate = 2;
    c.Com_Port = 5;
    c.Max_History_Size = 250;
    c.Product_Found = true;
    c.Print_On_Scan = true;
    c.Scanner = "Symbol Palm";
    c.Database_File = "/data/stock.mdb";
    c.ReportPrinter = "Office Laser";
    c.BarcodePrinter = "Zebra";
    c.LabelFormat = "Sheets - A4 3x8";
    Open();
    EXPECT_EQ(window->windowTitle(), "Preferences and Settings");
    auto* tabs = Child<QTabWidget>("SSTab1");
    ASSERT_EQ(tabs->count(), 3);
    EXPECT_EQ(tabs->tabText(0), "General Options");
    EXPECT_EQ(tabs->tabText(1), " Scanner Settings");
    EXPECT_EQ(tabs->tabText(2), " Barcode Settings");
    window->Select_Page(2);
    EXPECT_EQ(tabs->currentIndex(), 2);

    EXPECT_TRUE(Child<QRadioButton>("Opt_Baud_2")->isChecked());
    EXPECT_TRUE(Child<QRadioButton>("Opt_Com_5")->isChecked());
    EXPECT_EQ(Child<QRadioButton>("Opt_Com_8")->text(), "COM 8");
    EXPECT_EQ(Child<QLineEdit>("txt_Max_History_Size")->text(), "250");
    EXPECT_TRUE(Child<QCheckBox>("chk_Found_Product")->isChecked());
    EXPECT_FALSE(Child<QCheckBox>("chk_Filter_Search")->isChecked());
    EXPECT_TRUE(Child<QCheckBox>("chk_Print_On_Scan")->isChecked());
    EXPECT_EQ(Child<QCheckBox>("chk_Filter_Search")->text(), "  Enable Filter Search");
    EXPECT_EQ(Child<QCheckBox>("chk_Print_On_Scan")->text(), "Print Barcodes when Adding/Recieving Items");
    EXPECT_EQ(Child<QComboBox>("cbo_Scanner")->currentText(), "Symbol Palm");
    EXPECT_EQ(Child<QComboBox>("cbo_Scanner")->count(), 2);
    // isHidden() is used because the window is not shown in this test: isVisible() would be false
    // for every frame, while isHidden() tells which ones were hidden on purpose.
    EXPECT_TRUE(Child<QGroupBox>("Baud_Rate_Frame")->isHidden());
    EXPECT_TRUE(Child<QGroupBox>("Comm_Port_Frame")->isHidden());
    EXPECT_FALSE(Child<QGroupBox>("Scanner_Information_Frame")->isHidden());
    EXPECT_EQ(Child<QLineEdit>("Text1")->text(), "/data/stock.mdb");
    auto* list = Child<QListWidget>("lstprinter2");
    ASSERT_EQ(list->count(), 3);
    EXPECT_EQ(list->item(0)->text(), "zebra");
    EXPECT_EQ(Selected("lstprinter1"), QStringList({"Office Laser"}));
    EXPECT_EQ(Selected("lstprinter2"), QStringList({"Zebra"}));   // case counts
    auto* labels = Child<QComboBox>("Label_Format");
    ASSERT_EQ(labels->count(), 2);
    EXPECT_EQ(labels->itemText(0), "A - B");
    EXPECT_EQ(labels->currentText(), "Sheets - A4 3x8");
    // A QPushButton in a dialog is autoDefault unless told otherwise, and would then answer Return
    // pressed in a text box. The Cancel test presses that key.
    for (QPushButton* b : window->findChildren<QPushButton*>()) EXPECT_FALSE(b->autoDefault()) << b->text().toStdString();
}

// "&OK" stores every control, writes every key, and the stored values load
// again; a stored scanner text outside the entries and an empty label
// format survive as they were.
TEST_F(Preferences_Window_Test, OkWritesEveryKeyAndTheValuesLoadAgain) {
    Open_New_Stock_Database();
    Common_State& c = Common();
    c.Scanner = "Foo 9";
    c.BarcodePrinter = "Gone Printer";   // no longer installed
    c.Max_History_Size = 100;
    Open();
    EXPECT_EQ(Child<QComboBox>("Label_Format")->currentText(), "");   // not the first template
    EXPECT_EQ(Child<QComboBox>("cbo_Scanner")->currentText(), "Foo 9");
    EXPECT_TRUE(Selected("lstprinter2").isEmpty());
    Child<QRadioButton>("Opt_Baud_1")->setChecked(true);
    Child<QRadioButton>("Opt_Com_3")->setChecked(true);
    // The digits on both sides of the blank count and the fraction does not: this is stored as 12,
    // where stopping at the blank would give 1 and rounding up would give 13.
    Child<QLineEdit>("txt_Max_History_Size")->setText("1 2.5");
    Child<QCheckBox>("chk_Filter_Search")->setChecked(true);
    Child<QListWidget>("lstprinter1")->item(0)->setSelected(true);
    // Focus by Tab makes a row current without choosing it.
    Child<QListWidget>("lstprinter2")->setCurrentRow(1, QItemSelectionModel::NoUpdate);
    Click("Command_Center_0");
    EXPECT_EQ(window->result(), QDialog::Accepted);

    EXPECT_EQ(c.Baud_Rate, 1);
    EXPECT_EQ(c.Com_Port, 3);
    EXPECT_EQ(c.Max_History_Size, 12);
    // Reading the file with a parser other than QSettings checks what is really written, not just
    // that Qt can read its own output.
    const QMap<QString, QString> stored = forms::testing::iniSectionByPython(home.iniPath(), "Preferences");
    EXPECT_EQ(stored.value("Baud_Rate"), "1");
    EXPECT_EQ(stored.value("Com_Port"), "3");
    EXPECT_EQ(stored.value("Max_History_Size"), "12");
    EXPECT_EQ(stored.value("Filter_Search"), "1");
    EXPECT_EQ(stored.value("Product_Found"), "0");
    EXPECT_EQ(stored.value("Scanner"), "Foo 9");
    EXPECT_EQ(stored.value("ReportPrinter"), "zebra");
    // The printer that is gone has no row to select, so its name is replaced by an empty value,
    // unlike the unknown scanner text, which the editable combo box can still hold.
    EXPECT_EQ(stored.value("BarcodePrinter"), "");
    EXPECT_EQ(stored.value("LabelFormat"), "");
    EXPECT_EQ(stored.value("Database_File"), "");
    // Ten keys are checked by name above and the section holds eleven, so adding or dropping a key
    // fails here.
    EXPECT_EQ(stored.size(), 11);

    // The state in memory is cleared first, so that what the next window shows can only have come
    // from the file.
    tb::Reset_Common();
    tb::Load_Preferences();
    Open();
    EXPECT_TRUE(Child<QRadioButton>("Opt_Baud_1")->isChecked());
    EXPECT_EQ(Child<QLineEdit>("txt_Max_History_Size")->text(), "12");
    EXPECT_EQ(Child<QComboBox>("cbo_Scanner")->currentText(), "Foo 9");
    EXPECT_EQ(Selected("lstprinter1"), QStringList({"zebra"}));
}

// No button stands for baud value 5 or port 9, so none is checked, and "&OK" must leave both
// numbers alone instead of storing an index for "nothing checked".
TEST_F(Preferences_Window_Test, ValuesOutsideTheOptionsAndAnUnreadableSizeStay) {
    Open_New_Stock_Database();
    Common().Baud_Rate = 5;
    Common().Com_Port = 9;
    Common().Max_History_Size = 77;
    Open();
    EXPECT_EQ(window->findChildren<QRadioButton*>().size(), 11);
    for (QRadioButton* b : window->findChildren<QRadioButton*>()) EXPECT_FALSE(b->isChecked());
    // The text has no whole part to use as a size; the 77 held before must survive, not turn into
    // 0.
    Child<QLineEdit>("txt_Max_History_Size")->setText("0.3");
    Click("Command_Center_0");
    EXPECT_EQ(Common().Baud_Rate, 5);
    EXPECT_EQ(Common().Com_Port, 9);
    EXPECT_EQ(Common().Max_History_Size, 77);
}

TEST_F(Preferences_Window_Test, CancelStoresNothing) {
    Open();
    Child<QRadioButton>("Opt_Baud_2")->setChecked(true);
    Child<QLineEdit>("Text1")->setText("/elsewhere.mdb");
    // The window is shown so that it can take the key press, and so that still being visible
    // afterwards proves Return did not close it.
    window->show();
    QTest::keyClick(Child<QLineEdit>("Text1"), Qt::Key_Return);   // presses no button
    EXPECT_TRUE(window->isVisible());
    Click("Command_Center_1");
    EXPECT_EQ(window->result(), QDialog::Rejected);
    EXPECT_EQ(Common().Baud_Rate, 0);
    EXPECT_EQ(Common().Database_File, "");
    // Neither opening the window nor cancelling it may create the settings file.
    EXPECT_FALSE(QFile::exists(home.iniPath()));
    EXPECT_FALSE(Stock_DB().is_open());
}

// A pick switches the frames; typing does not; an unknown text leaves them.
TEST_F(Preferences_Window_Test, TheScannerPickedShowsItsFrames) {
    Open();
    auto* combo = Child<QComboBox>("cbo_Scanner");
    auto* baud = Child<QGroupBox>("Baud_Rate_Frame");
    auto* info = Child<QGroupBox>("Scanner_Information_Frame");
    EXPECT_EQ(combo->currentText(), "Norvik Kv20");   // the empty preference
    EXPECT_FALSE(baud->isHidden());
    EXPECT_TRUE(info->isHidden());
    combo->setCurrentIndex(1);
    // setCurrentIndex() does not emit activated(), which Qt keeps for a choice made by the user,
    // so the test emits it to stand for the pick.
    emit combo->activated(1);
    EXPECT_TRUE(baud->isHidden());
    EXPECT_TRUE(Child<QGroupBox>("Comm_Port_Frame")->isHidden());
    EXPECT_FALSE(info->isHidden());
    combo->setEditText("Norvik Kv20");   // typed: no change
    EXPECT_TRUE(baud->isHidden());
    combo->setEditText("Other");
    emit combo->activated(-1);
    EXPECT_TRUE(baud->isHidden());
    combo->setCurrentIndex(0);
    emit combo->activated(0);
    EXPECT_FALSE(baud->isHidden());
    EXPECT_TRUE(info->isHidden());
}

TEST_F(Preferences_Window_Test, AStoredLabelFormatOutsideTheListIsKept) {
    Open_New_Stock_Database();
    // The semicolon is the point of this value: it can start a comment in an INI file, so an
    // unquoted value could be cut short.
    Common().LabelFormat = "Zebra - Small; x";
    Open();
    EXPECT_EQ(Child<QComboBox>("Label_Format")->currentText(), "Zebra - Small; x");
    Click("Command_Center_0");
    EXPECT_EQ(Common().LabelFormat, "Zebra - Small; x");
    // Python's configparser does not strip quotes, so they appear in the expected text.
    EXPECT_EQ(forms::testing::iniSectionByPython(home.iniPath(), "Preferences").value("LabelFormat"),
              "\"Zebra - Small; x\"");   // QSettings quotes it; it reads back verbatim
    tb::Load_Preferences();
    EXPECT_EQ(Common().LabelFormat, "Zebra - Small; x");
}

TEST_F(Preferences_Window_Test, SelectPutsTheChosenFileIntoTheBox) {
    Open();
    const QString title = "Select TallybookData File Location";
    // The answer is queued before the click, because the click runs the whole choice before
    // returning.
    prompts.expectOpenFile(title, home.root() + "/data/picked.mdb");
    Click("Command1");
    EXPECT_EQ(Child<QLineEdit>("Text1")->text(), home.root() + "/data/picked.mdb");
    ASSERT_EQ(prompts.seen().size(), 1u);
    EXPECT_EQ(prompts.seen()[0].text, home.home());   // its folder does not exist
    EXPECT_EQ(prompts.seen()[0].filter, "Tallybook *.mdb (*.mdb)");

    Child<QLineEdit>("Text1")->setText(home.root() + "/config/x.mdb");
    // No value stands for a choice that was cancelled: the box must keep its text. The prompt is
    // expected to start in the folder of the file named in the box.
    prompts.expectOpenFile(title, std::nullopt);
    Click("Command1");
    EXPECT_EQ(prompts.seen()[1].text, home.root() + "/config");
    EXPECT_EQ(Child<QLineEdit>("Text1")->text(), home.root() + "/config/x.mdb");
}

class Preferences_Reopen_Test : public tb::testing::Main_Window_Test {};

// "&OK" opens the stock database named in the box; the three grids read from
// the new one at their next query, with no statement left on the old.
TEST_F(Preferences_Reopen_Test, OkReplacesTheDatabaseUnderTheGrids) {
    {
        // The block ends this connection before the main window is opened.
        db::Database d = seed();
        tb::testing::Add_Item(d, "OLD1", "Old item", 1);
    }
    Frm_Main_Basic& w = open_window();
    // Each grid has read from the old database.
    for (Page page : {Page::History, Page::Compare, Page::Inventory}) w.Show_Page(page);
    EXPECT_EQ(w.DB_Inventory()->rowCount(), 1);
    // A weak pointer, so the test itself does not keep the old connection alive; expired() can
    // then show that the last owner let go.
    const std::weak_ptr<db::Database> old = Master_DB();

    const QString next = home.home() + "Second.mdb";
    {
        db::Database d = db::Database::createNew(next.toStdString());
        tb::testing::Create_Stock_Tables(d);
        // Two items here against one in the old file, so the row count alone tells which database
        // a grid has read.
        tb::testing::Add_Item(d, "NEW1", "New item", 2);
        tb::testing::Add_Item(d, "NEW2", "New item", 3);
        tb::testing::Add_History(d, "NEW1", 0, 2, "2007-02-01 10:00:00");
    }
    Frm_Preferences prefs([] { return QStringList(); }, &w);
    prefs.findChild<QLineEdit*>("Text1")->setText(next);
    prefs.findChild<QPushButton*>("Command_Center_0")->click();

    EXPECT_EQ(QString::fromStdString(Master_DB()->path()), next);
    EXPECT_TRUE(old.expired());   // nothing holds the old connection
    for (Page page : {Page::History, Page::Compare, Page::Inventory}) w.Show_Page(page);
    EXPECT_EQ(w.DB_Inventory()->rowCount(), 2);
    EXPECT_EQ(w.DB_Inventory()->stored_value(0, "Item_Number"), db::Value("NEW1"));
    EXPECT_EQ(w.DB_History()->rowCount(), 1);
    EXPECT_EQ(w.DB_Scanner()->rowCount(), 0);
    EXPECT_EQ(forms::testing::iniSectionByPython(home.iniPath(), "Preferences").value("Database_File"), next);

    // A file that cannot be opened: saved all the same, the database held
    // before stays.
    const QString broken = home.home() + "broken.mdb";
    ASSERT_TRUE(forms::testing::writeAll(broken, QByteArray(4096, 'x')));
    Frm_Preferences again([] { return QStringList(); }, &w);
    again.findChild<QLineEdit*>("Text1")->setText(broken);
    // Errors are announced before the click that logs them. The file exists but holds only filler
    // bytes, so opening it fails; afterwards the setting names this file while the open database
    // is still the second one.
    Expect_Log_Error_From("Open_Data_File");
    again.findChild<QPushButton*>("Command_Center_0")->click();
    EXPECT_EQ(QString::fromStdString(Master_DB()->path()), next);
    EXPECT_EQ(forms::testing::iniSectionByPython(home.iniPath(), "Preferences").value("Database_File"), broken);

    // A new file that cannot be created: none is open afterwards, and the
    // grids show nothing rather than the old rows.
    Frm_Preferences third([] { return QStringList(); }, &w);
    // The folder is missing, so the file can be neither opened nor created. Unlike the broken file
    // above, this case gives up the database that was open, and three errors are expected from the
    // one click.
    third.findChild<QLineEdit*>("Text1")->setText(home.root() + "/missing/Inventory.MDB");
    Expect_Log_Error_From("Create_Databas_File");
    Expect_Log_Error("No database is open.", "Create_Scanner_Tables");
    Expect_Log_Error_From("Open_Data_File");
    third.findChild<QPushButton*>("Command_Center_0")->click();
    EXPECT_FALSE(Stock_DB().is_open());
    // The grid still has to query again; with no database open that must end in zero rows, not in
    // the two it had.
    w.Update_Inventory_Data_Set();
    EXPECT_EQ(w.DB_Inventory()->rowCount(), 0);
}

}  // namespace
