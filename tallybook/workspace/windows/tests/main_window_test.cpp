// The main window driven through its controls, menus, keys and timers.
#include <QAction>
#include <QFile>
#include <QKeyEvent>
#include <QMenu>
#include <QMenuBar>
#include <QSet>
#include <QMessageBox>
#include <QStandardPaths>
#include <QTabBar>

#include "windows/testing/Main_Window_Test.h"
#include "windows/frm_About.h"
#include "windows/frm_Signon.h"

using namespace tb;
using namespace tb::testing;
using forms::Answer;
using forms::Buttons;
using forms::testing::ExpectedMessage;

namespace {

// keyClick sends the press and the release, so callers also cover the release, which for ordinary
// keys starts Timer1.
void press(QWidget* w, Qt::Key key, Qt::KeyboardModifiers mods = Qt::NoModifier) { QTest::keyClick(w, key, mods); }

}  // namespace

// Nothing is seeded here, so the load itself has to create the database file. The remaining checks
// fix the state that a fresh window starts from.
TEST_F(Main_Window_Test, LoadOnAnEmptyProgramFolderCreatesTheDatabaseAndFillsTheBoxes) {
    Frm_Main_Basic& w = open_window();
    EXPECT_TRUE(QFile::exists(home.home() + "Inventory.MDB"));
    EXPECT_EQ(w.windowTitle(), "Tallybook");
    // -1 means that no jump is pending; the property has the same value again once a search has
    // finished.
    EXPECT_EQ(w.Jump_To_Record_ID, -1);
    EXPECT_EQ(w.Design_Size(), QSize(Frm_Main_Basic::Design_Width, Frm_Main_Basic::Design_Height));
    EXPECT_FALSE(child<QGroupBox>("InventoryFrame")->isVisible());   // no rows yet
    for (const char* name : {"cbo_Add", "cbo_Subtract", "cbo_Replace", "Cbo_Compare", "cbo_AddNew"}) {
        auto* box = child<QComboBox>(name);
        // Entry i holds the text i + 1, so index 4 is "5". Code that works with list indexes
        // instead of texts depends on this.
        EXPECT_EQ(box->count(), 100) << name;
        EXPECT_EQ(box->itemText(0), "1");
        EXPECT_EQ(box->itemText(99), "100");
        EXPECT_EQ(box->currentText(), "1") << name;
    }
    // Timer1 is the wait before a typed search runs, Timer2 the wait before notices are hidden,
    // and Timer3 the longer wait after grid use before the focus returns to the search box.
    EXPECT_EQ(w.Timer1()->interval(), 600);
    EXPECT_EQ(w.Timer2()->interval(), 1000);
    EXPECT_EQ(w.Timer3()->interval(), 4000);
    EXPECT_FALSE(w.Timer1()->isActive());
    EXPECT_TRUE(w.Timer2()->isActive());   // runs at start
    EXPECT_FALSE(w.Timer3()->isActive());
    EXPECT_EQ(w.Lbl_Search_By()->text(), "Item Number:");
    // Options 0 and 5 can be checked together because they serve different pages: entering
    // Inventory checks 0 and entering History checks 5.
    EXPECT_TRUE(w.Option1(0)->isChecked());
    EXPECT_TRUE(w.Option1(5)->isChecked());
    // The Tag holds the database column that the option searches by, so it has to match a column
    // name and not the visible label.
    EXPECT_EQ(w.Option1(3)->property("Tag").toString(), "Description");
    EXPECT_EQ(w.Option1(5)->property("Tag").toString(), "Item_Number");
}

TEST_F(Main_Window_Test, ErrorBoxesDuringLoadCarryTheEmptyTitleAndLaterTheProgramName) {
    // The folder of this path does not exist, so the file can be neither created nor opened. Each
    // load routine reports its own error and the load carries on to the next one.
    set_preference("Database_File", (home.root() + "/no/such/folder/Stock.MDB").toUtf8().constData());
    for (const char* routine : {"Create_Databas_File", "Create_Scanner_Tables", "Open_Data_File",
                                "Check_For_Invalid_Chars"})
        prompts.expectMessage({.title = "", .text = routine, .reply = Answer::Ok, .textContains = true});
    Frm_Main_Basic& w = open_window();
    // Checking here ties the four boxes to the load, before the expectation for the menu command
    // is added.
    prompts.verify();
    // The window still comes up, with empty pages.
    EXPECT_TRUE(w.isVisible());
    EXPECT_EQ(w.DB_Inventory()->rowCount(), 0);
    EXPECT_FALSE(child<QGroupBox>("InventoryFrame")->isVisible());
    // Print Barcodes without a database: its own error routine, now under the program's title.
    prompts.expectMessage({.title = "Tallybook", .text = "Print_Barcodes_Click", .reply = Answer::Ok,
                           .textContains = true});
    // The boxes during the load had an empty title. This one comes after it and so must carry the
    // program's name.
    child<QAction>("Print_Barcodes")->trigger();
}

TEST_F(Main_Window_Test, EveryMenuCommandReachesAHandlerAndNamesAreUnique) {
    Frm_Main_Basic& w = open_window();
    // The controls each page's table names are there (other windows find them by name).
    for (const Page_Info& p : Pages()) {
        EXPECT_NE(w.Search_Box(p.page), nullptr) << p.caption;
        EXPECT_NE(w.Grid(p.page), nullptr) << p.caption;
        EXPECT_NE(w.Grid_Frame(p.page), nullptr) << p.caption;
        // The window must have a quantity box exactly where the page table names one; a box
        // without a table entry fails just like a missing one.
        EXPECT_EQ(w.Quantity_Box(p.page) != nullptr, p.quantity_box != nullptr) << p.caption;
    }
    // No two actions, and no two widgets, share a name.
    for (const QStringList& names : {[&] {
                                         QStringList n;
                                         // findChildren searches the whole tree below the window,
                                         // so actions and widgets nested in menus, tabs and frames
                                         // are compared as well.
                                         for (QAction* a : w.findChildren<QAction*>()) n << a->objectName();
                                         return n;
                                     }(),
                                     [&] {
                                         QStringList n;
                                         for (QWidget* c : w.findChildren<QWidget*>()) n << c->objectName();
                                         return n;
                                     }()}) {
        QSet<QString> seen;
        for (const QString& name : names) {
            // Widgets without a name and Qt's internal children, whose names start with "qt_", may
            // repeat and are left out.
            if (name.isEmpty() || name.startsWith("qt_")) continue;
            EXPECT_FALSE(seen.contains(name)) << name.toStdString() << " is used twice";
            seen.insert(name);
        }
    }
    // Every command of the menu bar does something a user sees: a window, a
    // page action, a question, a document. File > Exit goes last: it closes.
    shell.pdfHandler = true;
    // Print Barcodes asks this question when its turn comes in the loop. The answer No ends the
    // command there, and the question alone counts as a visible effect.
    prompts.expectMessage({.title = "Barcode Printing", .text = "print barcodes for every item", .buttons = Buttons::YesNo,
                           .defaultButton = Answer::Yes, .reply = Answer::No, .textContains = true});
    std::vector<QAction*> commands;
    // The recursion collects only the end points of the menu tree: an action with a submenu is
    // walked into, and separators are skipped. It is a std::function because the lambda has to
    // call itself by name.
    std::function<void(QMenu*)> walk = [&](QMenu* menu) {
        for (QAction* a : menu->actions()) {
            if (a->menu()) walk(a->menu());
            else if (!a->isSeparator()) commands.push_back(a);
        }
    };
    for (QAction* top : w.menuBar()->actions()) walk(top->menu());
    QAction* exit = nullptr;
    for (QAction* a : commands) {
        EXPECT_FALSE(a->objectName().isEmpty()) << a->text().toStdString();
        if (a->objectName() == "Exit") {
            // Exit would close the window while other commands are still waiting their turn, so it
            // is kept for the end.
            exit = a;
            continue;
        }
        // Four recorders are added up: opened windows, page calls, prompts and shell calls. A
        // command passes when the sum grows, whichever kind of effect it has; an action connected
        // to nothing leaves it equal.
        const size_t before = factory_.opened.size() + pages_.calls.size() + prompts.seen().size() + shell.calls.size();
        a->trigger();
        EXPECT_GT(factory_.opened.size() + pages_.calls.size() + prompts.seen().size() + shell.calls.size(), before)
            << a->objectName().toStdString() << " reaches no handler";
    }
    // The count includes Exit, which is collected with the others although the loop does not
    // trigger it.
    EXPECT_EQ(commands.size(), 16u);
    ASSERT_NE(exit, nullptr);
    exit->trigger();
    EXPECT_FALSE(w.isVisible());
    // Page captions in tab order.
    QStringList captions;
    // The tabs can still be read after Exit, since closing hides the window without destroying it.
    // Other code pairs tab i with Pages()[i], so this order is a rule and not just a matter of
    // looks.
    for (int i = 0; i < w.SSTab_Command()->count(); ++i) captions << w.SSTab_Command()->tabText(i);
    EXPECT_EQ(captions, QStringList({"Inventory", "Add", "Subtract", "Replace", "Compare", "New Item", "History"}));
}

TEST_F(Main_Window_Test, EachPageLooksComplete) {
    {
        // The inner block ends the life of this database object before the window opens the same
        // file.
        auto d = seed();
        for (int i = 0; i < 30; ++i) Add_Item(d, "ITEM" + std::to_string(i), "Item number " + std::to_string(i), i);
        // The third argument is the history method, where 0 is an addition and 1 a subtraction.
        // That gives the Add and Subtract pages one row each, so their grids show.
        Add_History(d, "ITEM1", 0, 3, "2026-12-18 09:30:00");
        Add_History(d, "ITEM2", 1, 1, "2026-12-18 09:31:00");
    }
    Frm_Main_Basic& w = open_window();
    // When the variable is not set, the string is empty and no pictures are written; the checks
    // run either way.
    QString out = qEnvironmentVariable("TB_SCREENSHOT_DIR");
    for (int i = 0; i < w.SSTab_Command()->count(); ++i) {
        w.SSTab_Command()->setCurrentIndex(i);
        // Pending layout and paint events have to run first, or the picture and the positions
        // could still be those of the previous page.
        QApplication::processEvents();
        QPixmap shot = w.grab();
        EXPECT_EQ(shot.size(), w.size());
        // Every control of the page lies inside the window and shows.
        Page page = Pages()[static_cast<size_t>(i)].page;
        for (QWidget* c : {static_cast<QWidget*>(w.Search_Box(page)), static_cast<QWidget*>(w.Grid(page))}) {
            if (!c->isVisibleTo(&w)) continue;   // an empty grid's frame is hidden
            // The controls sit inside tabs and frames, so their own coordinates mean nothing to
            // the window. mapTo converts the corner before the rectangles are compared.
            QRect r(c->mapTo(&w, QPoint(0, 0)), c->size());
            EXPECT_TRUE(w.rect().contains(r)) << c->objectName().toStdString();
        }
        EXPECT_TRUE(w.Search_Box(page)->isVisible());
        EXPECT_TRUE(w.Command_Center(Info_Of(page).default_button)->isVisible());
        if (!out.isEmpty()) shot.save(out + QString("/page_%1.png").arg(i));
    }
}

TEST_F(Main_Window_Test, MenuCommandsOpenTheirWindowsWithSettersTimersAndFollowUps) {
    Frm_Main_Basic& w = open_window();
    struct Case {
        const char* action;
        const char* window;
        std::vector<std::string> calls;
        Page page_after;
    } cases[] = {
        {"Preferences", "Frm_Preferences", {}, Page::Add},
        {"Barcode_Settings", "Frm_Preferences", {"Select_Page(2)"}, Page::Add},
        {"Backup_Data", "Frm_Backup", {}, Page::Add},
        {"Report_Full_Inventory", "Frm_Report_Options", {"Calling_Mode(0)"}, Page::Add},
        {"Report_Low_Inventory", "Frm_Report_Options", {"Calling_Mode(1)"}, Page::Add},
        {"Report_Export_Full_File", "Frm_Export_CSV", {"Set_Caption(Export Complete Database)", "Set_Export_Mode(0)"},
         Page::Add},
        {"Report_Export_Quantities", "Frm_Export_CSV", {"Set_Caption(Export Quantities)", "Set_Export_Mode(1)"},
         Page::Add},
        {"Synchronise_Send_Inventory_Only", "Frm_Sync_Mobile_Device", {"Set_Process_Mode(true)"}, Page::Add},
        {"Synchronise_Synch_Mobile_Device", "Frm_Sync_Mobile_Device", {"Set_Process_Mode(false)"}, Page::Inventory},
        {"About", "frm_About", {}, Page::Add},
    };
    bool timers_off_inside = false;
    // This hook runs while the opened window is executing, which is the one moment when the timers
    // must be off. Looking after the command returns would be too late, because Timer2 is running
    // again by then.
    factory_.during_exec = [&](const std::string&) {
        timers_off_inside = !Any_Timer(w);
    };
    for (const Case& c : cases) {
        // Each case starts from Add, so a command that changes the page shows up. Of these
        // commands only the full synchronisation does, by moving to Inventory.
        w.Show_Page(Page::Add);
        // Timer1 and Timer3 are started by hand so that the command has something to stop.
        // Afterwards Timer2 runs, but the delayed search must not have been resumed.
        w.Timer1()->start();
        w.Timer3()->start();
        factory_.opened.clear();
        pages_.calls.clear();
        window_->findChild<QAction*>(c.action)->trigger();
        // An ASSERT, because the following lines read opened[0], which would not exist if the
        // command opened nothing.
        ASSERT_EQ(factory_.opened.size(), 1u) << c.action;
        EXPECT_EQ(factory_.opened[0].window, c.window) << c.action;
        EXPECT_EQ(factory_.opened[0].calls, c.calls) << c.action;
        EXPECT_TRUE(factory_.opened[0].executed) << c.action;
        EXPECT_TRUE(timers_off_inside) << c.action;
        EXPECT_TRUE(w.Timer2()->isActive()) << c.action;
        EXPECT_FALSE(w.Timer1()->isActive()) << c.action;
        EXPECT_EQ(w.Current_Page(), c.page_after) << c.action;
        if (std::string(c.action) == "Synchronise_Synch_Mobile_Device") {
            EXPECT_EQ(pages_.calls, std::vector<std::string>{"Update_Comparison_Menu"});
        }
    }
    // The lit report picture opens the report launcher and shows its unlit picture again.
    factory_.opened.clear();
    // The "On" label is visible only while its picture is lit, so the hover state is set before
    // the click is sent to it.
    w.Show_Hover(Hover_Enter(Picture::Report));
    QTest::mouseClick(child<QLabel>("ReportOn"), Qt::LeftButton);
    ASSERT_EQ(factory_.opened.size(), 1u);
    EXPECT_EQ(factory_.opened[0].window, "Frm_Reports");
    EXPECT_TRUE(child<QLabel>("ReportOff")->isVisible());
    EXPECT_FALSE(child<QLabel>("ReportOn")->isVisible());
    // Show_Report opens the comparison report options.
    factory_.opened.clear();
    w.Show_Report();
    ASSERT_EQ(factory_.opened.size(), 1u);
    EXPECT_EQ(factory_.opened[0].window, "Frm_Comparison_Report_Options");
}

TEST_F(Main_Window_Test, EnterPressesThePageDefaultButtonFromSearchAndQuantityBoxes) {
    Frm_Main_Basic& w = open_window();
    struct Case { Page page; QWidget* (*target)(Frm_Main_Basic&, Page); Qt::Key key; const char* expect; };
    // The unary + turns a lambda without captures into a plain function pointer, which is the type
    // of Case::target.
    auto search = +[](Frm_Main_Basic& win, Page p) -> QWidget* { return win.Search_Box(p); };
    auto quantity = +[](Frm_Main_Basic& win, Page p) -> QWidget* { return win.Quantity_Box(p); };
    Case cases[] = {
        {Page::Add, search, Qt::Key_Return, "Find_Add: A1 "},
        {Page::Subtract, search, Qt::Key_Enter, "Find_Subtract: A1 "},
        {Page::Replace, quantity, Qt::Key_Return, "Find_Replace: A1 "},
        {Page::New_Item, quantity, Qt::Key_Enter, "Find_AddNew: A1 "},
        {Page::Compare, search, Qt::Key_Return, "Find_Compare: A1 "},
        {Page::History, search, Qt::Key_Return, "Find_History: A1 "},
        {Page::Inventory, search, Qt::Key_Enter, "Find_All_Items: A1 "},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(w.Show_Page(c.page));
        pages_.calls.clear();
        // The surrounding blanks are there on purpose. The recorded call "Find_Add: A1 " shows
        // that the action receives the text as typed, although a box holding only blanks counts as
        // empty.
        w.Search_Box(c.page)->setText(" A1 ");
        // A quantity other than 1 makes the reset after the action visible.
        if (QComboBox* q = w.Quantity_Box(c.page)) q->setEditText("7");
        QWidget* target = c.target(w, c.page);
        target->setFocus();
        // Qt reports the Enter key of the number pad as Key_Enter with the keypad modifier and the
        // main one as Key_Return. Both have to press the default button.
        press(target, c.key, c.key == Qt::Key_Enter ? Qt::KeypadModifier : Qt::NoModifier);
        ASSERT_FALSE(pages_.calls.empty()) << c.expect;
        // Only the first call is compared, because Compare adds Update_Comparison_Menu after its
        // action.
        EXPECT_EQ(pages_.calls[0], c.expect);
        EXPECT_EQ(w.Search_Box(c.page)->text(), "") << c.expect;   // cleared after the action
        if (QComboBox* q = w.Quantity_Box(c.page)) {
            EXPECT_EQ(q->currentText(), "1") << c.expect;
        }
        EXPECT_FALSE(w.Timer1()->isActive()) << c.expect;   // releasing Enter starts no search
    }
    // A blank box runs no action, but the box is still cleared and the quantity reset.
    w.Show_Page(Page::Add);
    pages_.calls.clear();
    w.Search_Box(Page::Add)->setText("   ");
    w.Quantity_Box(Page::Add)->setEditText("5");
    press(w.Search_Box(Page::Add), Qt::Key_Return);
    EXPECT_TRUE(pages_.calls.empty());
    EXPECT_EQ(w.Search_Box(Page::Add)->text(), "");
    EXPECT_EQ(w.Quantity_Box(Page::Add)->currentText(), "1");
    // Compare's Enter also re-evaluates the comparison menu.
    w.Show_Page(Page::Compare);
    pages_.calls.clear();
    w.Search_Box(Page::Compare)->setText("X");
    press(w.Search_Box(Page::Compare), Qt::Key_Return);
    EXPECT_EQ(pages_.calls, (std::vector<std::string>{"Find_Compare:X", "Update_Comparison_Menu"}));
}

// If Enter were also passed on to the page's default button, a click on "Clear" or on a session
// button would post an item at the same time.
TEST_F(Main_Window_Test, AFocusedButtonTakesEnterItselfInsteadOfTheDefaultButton) {
    Frm_Main_Basic& w = open_window();
    struct Case { Page page; const char* button; std::vector<std::string> calls; } cases[] = {
        {Page::Compare, "Cmd_Compare_New_Session", {"Cmd_Compare_New_Session_Click"}},
        {Page::Compare, "Command_Center_10", {"Update_Compare_DataSet"}},   // "Clear"
        {Page::Add, "Command_Center_4", {}},                                // "Clear"
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(w.Show_Page(c.page));
        // The text is needed for the check to mean anything: with a blank box the default button
        // would run no action, and a wrongly forwarded Enter would go unnoticed.
        w.Search_Box(c.page)->setText("X");
        auto* button = child<QPushButton>(c.button);
        button->setFocus();
        pages_.calls.clear();
        press(button, Qt::Key_Return);
        // Clear on Compare is recorded because that page's requery goes through the page actions.
        // Clear on Add requeries the history in the window itself, so its expected list is empty.
        EXPECT_EQ(pages_.calls, c.calls) << c.button;   // nothing posted
    }
}

TEST_F(Main_Window_Test, KeysInSearchBoxesDriveTheDelayedSearchTimer) {
    Frm_Main_Basic& w = open_window();
    QLineEdit* box = w.Search_Box(Page::Inventory);
    box->setFocus();
    // Press and release are sent apart because they do opposite things: the press stops Timer1 and
    // the release starts it, so the wait counts from the last key let go.
    QTest::keyPress(box, Qt::Key_A);
    EXPECT_FALSE(w.Timer1()->isActive());
    QTest::keyRelease(box, Qt::Key_A);
    EXPECT_TRUE(w.Timer1()->isActive());
    // A held key: its auto-repeat pairs stop the timer and never restart it.
    QKeyEvent down(QEvent::KeyPress, Qt::Key_B, Qt::NoModifier, "b", true);
    QKeyEvent up(QEvent::KeyRelease, Qt::Key_B, Qt::NoModifier, "b", true);
    QApplication::sendEvent(box, &down);
    QApplication::sendEvent(box, &up);
    EXPECT_FALSE(w.Timer1()->isActive());
    QTest::keyRelease(box, Qt::Key_B);   // the real release at the end
    EXPECT_TRUE(w.Timer1()->isActive());
    // Clearing a box from the program does not start the timer.
    w.Suspend_Timers();
    EXPECT_EQ(w.Timer1()->property("Tag").toString(), "Disabled");
    // The timer hangs on key events and not on changes of the text, so filling or clearing a box
    // from code must not begin a search.
    w.Search_Box(Page::History)->setText("abc");
    w.Search_Box(Page::History)->clear();
    EXPECT_FALSE(w.Timer1()->isActive());
    // Every search box is wired, History included.
    for (const Page_Info& p : Pages()) {
        // Stopping the timer first prevents the previous page's key from making this page's check
        // pass.
        w.Timer1()->stop();
        QTest::keyClick(w.Search_Box(p.page), Qt::Key_Z);
        EXPECT_TRUE(w.Timer1()->isActive()) << p.caption;
    }
    // The tab bar taking the focus switches Timer2 on.
    w.Suspend_Timers();
    // Focus on the tab bar would leave a scanner or keyboard typing into nothing; Timer2 then
    // brings the focus back to the search box.
    w.SSTab_Command()->tabBar()->setFocus(Qt::TabFocusReason);
    QApplication::processEvents();
    EXPECT_TRUE(w.Timer2()->isActive());
}

TEST_F(Main_Window_Test, DelayedSearchMovesToTheItemOrFiltersTheGrid) {
    {
        // Keys are given in insertion order, 1 to 5. By description the active items are apple
        // (2), banana (5), quote (4) and zebra (1), so "ABC" has key 1 but sits in row 3.
        auto d = seed();
        Add_Item(d, "ABC", "zebra", 1, true, "VEND");
        Add_Item(d, "ABD", "apple", 1, true, "ACME");
        // This item is inactive and its number is exactly a text searched for below. It must
        // neither count as a row nor be found.
        Add_Item(d, "AB", "mango", 1, false);
        Add_Item(d, "X'Y", "quote", 1);
        Add_Item(d, "Q", "banana", 1);
    }
    // The load warns about the stored quote.
    const ExpectedMessage stored{.title = "Invalid Character", .text = "They must be removed.", .reply = Answer::Ok,
                                 .textContains = true};
    prompts.expectMessage(stored);
    Frm_Main_Basic& w = open_window();
    Data_Set_Model* inv = w.DB_Inventory();
    ASSERT_EQ(inv->rowCount(), 4);
    EXPECT_TRUE(child<QGroupBox>("InventoryFrame")->isVisible());
    QLineEdit* box = w.Search_Box(Page::Inventory);
    box->setText("ABC");
    // Calling the handler directly runs the search at once, without going through the 600 ms wait.
    w.Timer1_Timer();
    EXPECT_EQ(inv->current_key(), 1);   // zebra is last by description
    EXPECT_EQ(inv->current_row(), 3);
    EXPECT_EQ(w.Jump_To_Record_ID, -1);
    EXPECT_TRUE(w.Timer2()->isActive());
    box->setText("AB");   // no exact item number: the grid stays at the top
    w.Timer1_Timer();
    EXPECT_EQ(inv->current_row(), 0);
    // Vendor: the first item in grid order that begins with the text.
    w.Option1(1)->click();
    EXPECT_EQ(w.Lbl_Search_By()->text(), "Vendor");
    box->setText("AC");
    w.Timer1_Timer();
    // "AC" matches the vendor ACME of key 2. A vendor search works by beginning, whereas an item
    // number search without the filter needs the full number.
    EXPECT_EQ(inv->current_key(), 2);
    // A reserved character: the message, and the grid keeps its rows.
    prompts.expectMessage({.title = "Invalid Character", .text = "reserved characters", .reply = Answer::Ok,
                            .textContains = true});
    box->setText("X'Y");
    // Comparing the query counter proves that the reserved character stopped the search before any
    // SQL ran. An unchanged row count alone could also come from running the same query again.
    int64_t before = inv->queries_run();
    w.Timer1_Timer();
    EXPECT_EQ(inv->queries_run(), before);
    EXPECT_EQ(inv->rowCount(), 4);
    EXPECT_TRUE(w.Timer2()->isActive());

    // Filtering: only items that begin with the text, in grid order.
    window_.reset();
    // The preference is changed after the first window is gone and before the next one opens, so
    // the whole life of the second window uses filtering.
    set_preference("Filter_Search", "1");
    prompts.expectMessage(stored);
    Frm_Main_Basic& f = open_window();
    f.Search_Box(Page::Inventory)->setText("ab");
    f.Timer1_Timer();
    // The lower-case "ab" finds ABC and ABD, so the filter ignores case. AB matches too but is
    // inactive, which leaves two rows with apple, key 2, on top.
    ASSERT_EQ(f.DB_Inventory()->rowCount(), 2);
    EXPECT_EQ(f.DB_Inventory()->key_at(0), 2);
    EXPECT_EQ(f.Jump_To_Record_ID, -1);
    // Page entry reaches the query without the reserved-character check: the quote is bound.
    f.Search_Box(Page::Inventory)->setText("X'");
    // Inventory is already the current page, so the test has to leave it and come back for the
    // page entry to run.
    f.Show_Page(Page::Add);
    f.Show_Page(Page::Inventory);
    EXPECT_EQ(f.DB_Inventory()->rowCount(), 1);
    EXPECT_EQ(f.DB_Inventory()->key_at(0), 4);
}

TEST_F(Main_Window_Test, TheSearchFindsItemsWhoseKeysPass32Bits) {
    // Keys are numbered by the engine without a bound: an imported item can
    // hold 2^31 or more.
    const int64_t big = int64_t{1} << 32;
    {
        auto d = seed();
        Add_Item(d, "LOW", "alpha", 1);
        // The key is written out here to get past 32 bits with one row; 4294967296 is the same
        // value as big.
        d.exec("INSERT INTO Inventory (Inventory_ID, Item_Number, Description, Qty, Active) "
               "VALUES (4294967296, 'BIG', 'beta', 1, 1)");
        Add_Item(d, "NEXT", "gamma", 1);   // numbered after the big key
    }
    Frm_Main_Basic& w = open_window();
    Data_Set_Model* inv = w.DB_Inventory();
    // Sorted by description the rows are alpha, beta and gamma, so BIG is expected in row 1.
    ASSERT_EQ(inv->rowCount(), 3);
    w.Search_Box(Page::Inventory)->setText("BIG");
    w.Timer1_Timer();   // no "Overflow" box: the fake prompts fail on any
    EXPECT_EQ(inv->current_key(), big);
    EXPECT_EQ(inv->current_row(), 1);
    w.Search_Box(Page::Inventory)->setText("NEXT");
    w.Timer1_Timer();
    EXPECT_EQ(inv->current_key(), big + 1);
}

TEST_F(Main_Window_Test, TheDelayedSearchFiresOnce600MsAfterTheLastKey) {
    {
        auto d = seed();
        Add_Item(d, "K1", "b", 1);
        Add_Item(d, "K2", "a", 1);
    }
    Frm_Main_Basic& w = open_window();
    QLineEdit* box = w.Search_Box(Page::Inventory);
    box->setFocus();
    QTest::keyClicks(box, "K");
    // The desktop's clock is moved by hand, so the limits can be tested to the millisecond without
    // real waiting.
    desktop.advance(500);
    QTest::keyClicks(box, "1");   // the next key starts the wait again
    // By now 1099 ms have passed since the "K" but only 599 since the "1". A wait that was not
    // restarted would have fired already.
    desktop.advance(599);
    EXPECT_EQ(w.DB_Inventory()->current_key(), 2);   // not yet searched: "a" is first
    EXPECT_TRUE(w.Timer1()->isActive());
    desktop.advance(1);
    EXPECT_EQ(w.DB_Inventory()->current_key(), 1);
    EXPECT_FALSE(w.Timer1()->isActive());
    EXPECT_TRUE(w.Timer2()->isActive());
    // The counter is taken after the search, so that a second firing within the next five seconds
    // would show as an extra query.
    const int64_t queries = w.DB_Inventory()->queries_run();
    desktop.advance(5000);   // once: Timer2 only tidies up
    EXPECT_EQ(w.DB_Inventory()->queries_run(), queries);
}

TEST_F(Main_Window_Test, Timer2AndTimer3HideNoticesAndRefocusOnTime) {
    Frm_Main_Basic& w = open_window();
    w.Show_Page(Page::Add);
    for (int i = 0; i < 3; ++i) {
        w.Lb_Scanned(i)->setText("ADDED");
        w.Lb_Scanned(i)->show();
    }
    // The focus is moved away from the search box first; otherwise the later focus check would
    // hold without the timer doing anything.
    w.Quantity_Box(Page::Add)->setFocus();
    w.Start_Timer2();
    desktop.advance(999);
    EXPECT_TRUE(w.Lb_Scanned(1)->isVisible());
    desktop.advance(1);   // one second after the posting
    EXPECT_FALSE(w.Timer2()->isActive());
    EXPECT_FALSE(w.Lb_Scanned(1)->isVisible());
    EXPECT_TRUE(w.Search_Box(Page::Add)->hasFocus());
    w.Quantity_Box(Page::Add)->setFocus();
    // Timer3 brings back the focus like Timer2 but waits four seconds, so someone working in a
    // grid is not interrupted after one.
    w.Start_Timer3();
    desktop.advance(3999);
    EXPECT_TRUE(w.Quantity_Box(Page::Add)->hasFocus());
    desktop.advance(1);   // four seconds after grid use
    EXPECT_FALSE(w.Timer3()->isActive());
    EXPECT_TRUE(w.Search_Box(Page::Add)->hasFocus());
}

TEST_F(Main_Window_Test, PageEntryResetsSortsRequeriesAndShowsFrames) {
    {
        auto d = seed();
        Add_Item(d, "A", "a", 1);
        // The minutes wrap at 60 and are padded to two digits, so times repeat and still sort
        // correctly as text. Rows with equal times are ordered by their key.
        for (int i = 0; i < 150; ++i)
            Add_History(d, "A", 0, 1, "2026-01-01 10:" + std::string(i % 60 < 10 ? "0" : "") + std::to_string(i % 60) + ":00");
        // Method 3 is a replacement, so this row belongs to the Replace page and to History but
        // not to Add or Subtract.
        Add_History(d, "B", 3, 1, "2026-02-01 10:00:00");
    }
    Frm_Main_Basic& w = open_window();
    EXPECT_FALSE(w.DB_History()->rowCount());   // history pages are queried on entry only
    // The sort is deliberately set to something other than the page's default, so that entering
    // the page has something to reset.
    w.History_Sort = {false, "Qty", "Qty"};
    w.Show_Page(Page::Add);
    EXPECT_EQ(w.DB_History()->rowCount(), 100);   // Max_History_Size 100 of 150 additions
    EXPECT_TRUE(w.History_Sort.Descending);
    EXPECT_EQ(w.History_Sort.Sort_Field, "Time_Stamp");
    EXPECT_EQ(w.History_Sort.Last_Sort_Field, "Qty");   // kept for the header clicks
    EXPECT_TRUE(child<QGroupBox>("Add_Frame")->isVisible());
    EXPECT_TRUE(w.Search_Box(Page::Add)->hasFocus());
    w.Show_Page(Page::Subtract);
    // There are no subtractions, so the query returns nothing and the frame hides with its empty
    // grid. The rows of the Add page must not linger, since these pages share one model.
    EXPECT_EQ(w.DB_History()->rowCount(), 0);
    EXPECT_FALSE(child<QGroupBox>("Subtract_Frame")->isVisible());
    w.Show_Page(Page::Replace);
    EXPECT_EQ(w.DB_History()->rowCount(), 1);
    // Choosing another option first makes the check after the page entry meaningful: History has
    // to return to option 5 by itself.
    w.Option1(3)->click();
    w.Show_Page(Page::History);
    EXPECT_TRUE(w.Option1(5)->isChecked());
    // The text set by the page entry has no colon, unlike "Item Number:" directly after the load.
    EXPECT_EQ(w.Lbl_Search_By()->text(), "Item Number");
    EXPECT_EQ(w.DB_History()->rowCount(), 100);
    EXPECT_TRUE(child<QGroupBox>("HistoryFrame")->isVisible());
    w.Option1(2)->click();
    w.Inventory_Sort = {true, "Qty", "Qty"};
    w.Show_Page(Page::Inventory);
    EXPECT_TRUE(w.Option1(0)->isChecked());
    EXPECT_FALSE(w.Inventory_Sort.Descending);
    EXPECT_EQ(w.Inventory_Sort.Sort_Field, "Description");
    EXPECT_TRUE(w.Search_Box(Page::Inventory)->hasFocus());
    pages_.calls.clear();
    w.Show_Page(Page::Compare);
    // Compare's requery goes through the page actions, where it is recorded, and no comparison
    // rows exist here, so its frame stays hidden.
    EXPECT_EQ(pages_.calls, std::vector<std::string>{"Update_Compare_DataSet"});
    EXPECT_FALSE(child<QGroupBox>("CompareFrame")->isVisible());
}

TEST_F(Main_Window_Test, ABadSortColumnIsLoggedAndTheGridKeepsItsRows) {
    {
        auto d = seed();
        Add_Item(d, "A", "a", 1);
    }
    Frm_Main_Basic& w = open_window();
    ASSERT_EQ(w.DB_Inventory()->rowCount(), 1);
    // The field is set directly, past the header clicks that would normally choose it. The query
    // builder still refuses it, and the update reports the error instead of letting the exception
    // out.
    w.Inventory_Sort.Sort_Field = "Qty DESC; DELETE FROM Inventory";
    prompts.expectMessage({.title = "Tallybook", .text = "Update_Inventory_Data_Set", .reply = Answer::Ok,
                            .textContains = true});
    w.Update_Inventory_Data_Set();
    // The refusal comes before the model is touched, so the rows loaded earlier remain in the
    // grid.
    EXPECT_EQ(w.DB_Inventory()->rowCount(), 1);
    EXPECT_EQ(w.DB_Inventory()->data(w.DB_Inventory()->index(0, 1)).toString(), "A");
}

TEST_F(Main_Window_Test, PrintBarcodesAsksWithTheTotalAndPrintsOnlyAPositiveOne) {
    {
        auto d = seed();
        Add_Item(d, "A", "a", 10);
        Add_Item(d, "B", "b", 2.5);
        Add_Item(d, "C", "c", -3);
        Add_Item(d, "D", "d", 100, false);
    }
    Frm_Main_Basic& w = open_window();
    // The total covers active items only and lets a negative quantity count against it: 10 + 2.5 -
    // 3 = 9.5. The 100 of the inactive item is left out.
    const QString text = "This action will print barcodes for every item (9.5) in your inventory.  Continue?";
    prompts.expectMessage({.title = "Barcode Printing", .text = text, .buttons = Buttons::YesNo,
                            .defaultButton = Answer::Yes, .reply = Answer::Yes, .icon = forms::Icon::None});
    child<QAction>("Print_Barcodes")->trigger();
    EXPECT_EQ(labels_.calls, std::vector<std::string>{"Print_Barcodes_1(0,0,1)"});
    EXPECT_TRUE(w.Timer2()->isActive());
    labels_.calls.clear();
    prompts.expectMessage({.title = "Barcode Printing", .text = text, .buttons = Buttons::YesNo,
                            .defaultButton = Answer::Yes, .reply = Answer::No});
    // The lit picture has to ask the same question as the menu command, and it is unlit again
    // after the click even though the answer is No.
    w.Show_Hover(Hover_Enter(Picture::Print_Barcode));
    QTest::mouseClick(child<QLabel>("PrintBarcodeOn"), Qt::LeftButton);
    EXPECT_TRUE(labels_.calls.empty());
    EXPECT_TRUE(child<QLabel>("PrintBarcodeOff")->isVisible());
    // A total of 0 or less still asks; Yes then prints nothing.
    seed().exec("UPDATE Inventory SET Qty = 0");
    prompts.expectMessage({.title = "Barcode Printing",
                            .text = "This action will print barcodes for every item (0) in your inventory.  Continue?",
                            .buttons = Buttons::YesNo, .defaultButton = Answer::Yes, .reply = Answer::Yes});
    w.Print_Barcodes_Click();
    EXPECT_TRUE(labels_.calls.empty());
}

TEST_F(Main_Window_Test, UserManualOpensThePdfOrExplainsWhatIsMissing) {
    Frm_Main_Basic& w = open_window();
    prompts.expectMessage({.title = "Tallybook",
                            .text = "In order to view the Manual you will need to have Adobe Acrobat installed. This "
                                    "is free and can be found at ",
                            .buttons = Buttons::Ok, .reply = Answer::Ok, .textContains = true,
                            .icon = forms::Icon::None});
    // Timer1 is started so that the check below can show it still running. Commands that open a
    // window stop it, this one does not.
    w.Timer1()->start();
    child<QAction>("UsersManual")->trigger();
    EXPECT_TRUE(shell.calls.empty());
    EXPECT_TRUE(w.Timer1()->isActive());   // the manual command leaves the timers alone
    shell.pdfHandler = true;
    child<QAction>("UsersManual")->trigger();   // no message, even without the file
    // The path is built from the program's home folder, and the document is handed to the system
    // without checking that it exists.
    EXPECT_EQ(shell.calls, QStringList{"openDocument:" + home.home() + "TallybookManual.pdf"});
}

TEST_F(Main_Window_Test, ExitTrimsTheHistoryOnceAndClosesTheWindow) {
    {
        auto d = seed();
        // All rows have the same time, so the key alone decides which ones are newest.
        for (int i = 0; i < 120; ++i) Add_History(d, "A", 0, 1, "2026-01-01 10:00:00");
    }
    set_preference("Max_History_Size", "100");
    Frm_Main_Basic& w = open_window();
    w.Timer1()->start();
    child<QAction>("Exit")->trigger();
    EXPECT_FALSE(w.isVisible());
    EXPECT_FALSE(w.Timer1()->isActive());
    EXPECT_FALSE(w.Timer2()->isActive());
    auto d = seed();
    auto count = [&] {
        auto st = d.prepare("SELECT COUNT(*), MIN(History_ID) FROM History");
        st.step();
        return std::pair{st.int64(0), st.int64(1)};
    };
    // Of keys 1 to 120 the lowest 20 are deleted, which leaves 100 rows starting at key 21. The
    // minimum shows that the old end was trimmed and not the new one.
    EXPECT_EQ(count(), (std::pair<int64_t, int64_t>{100, 21}));   // the newest 100 stay
    // One more row brings the table to 101, above the limit of 100, so a second trimming would be
    // visible in the count.
    Add_History(d, "B", 0, 1, "2026-01-02 10:00:00");
    w.Exit_Application();   // once per run: a second close trims nothing more
    w.close();
    EXPECT_EQ(count().first, 101);
}

TEST_F(Main_Window_Test, ResizeSnapsBackInNormalStateOnly) {
    Frm_Main_Basic& w = open_window();
    w.resize(900, 700);
    // The return to the design size arrives through the event loop and not within resize, so the
    // test waits for it instead of comparing at once.
    EXPECT_TRUE(QTest::qWaitFor([&] { return w.size() == w.Design_Size(); }, 1000));
    // Maximising is kept: the window takes the screen and stays there.
    w.showMaximized();
    EXPECT_TRUE(QTest::qWaitFor([&] { return w.size() != w.Design_Size(); }, 1000));
    // The short wait gives a late snap-back time to happen, which would undo the maximising after
    // the first check had passed.
    QTest::qWait(50);
    EXPECT_TRUE(w.windowState() & Qt::WindowMaximized);
    EXPECT_NE(w.size(), w.Design_Size());
    // Back in normal state, the design size returns.
    w.showNormal();
    w.resize(640, 480);
    EXPECT_TRUE(QTest::qWaitFor([&] { return w.size() == w.Design_Size(); }, 1000));
}

TEST_F(Main_Window_Test, HoverLightsOnePictureAndTheBackgroundUnlightsThem) {
    Frm_Main_Basic& w = open_window();
    QEvent enter(QEvent::Enter);
    // The event is sent straight to the label, so the test does not depend on where the real
    // pointer is.
    QApplication::sendEvent(child<QLabel>("SynchOff"), &enter);
    EXPECT_TRUE(child<QLabel>("SynchOn")->isVisible());
    // Each picture is a pair of labels, lit and unlit, and exactly one of them shows.
    EXPECT_FALSE(child<QLabel>("SynchOff")->isVisible());
    EXPECT_TRUE(child<QLabel>("ReportOff")->isVisible());
    QApplication::sendEvent(child<QLabel>("ReportOff"), &enter);
    EXPECT_EQ(w.Current_Hover(), Hover_Enter(Picture::Report));
    QTest::mouseMove(w.SSTab_Command()->tabBar(), QPoint(5, 5));
    QMouseEvent move(QEvent::MouseMove, QPointF(5, 5), QPointF(5, 5), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    // A label does not report that the pointer has left it for the background; the move over the
    // central widget is what clears the hover state.
    QApplication::sendEvent(w.centralWidget(), &move);
    EXPECT_EQ(w.Current_Hover(), Hover_Clear());
    // The lit synch picture runs the synchronisation command.
    w.Show_Hover(Hover_Enter(Picture::Synch));
    // The full synchronisation is expected, the same as the menu command with false as its process
    // mode, and the click unlights the picture.
    QTest::mouseClick(child<QLabel>("SynchOn"), Qt::LeftButton);
    ASSERT_EQ(factory_.opened.size(), 1u);
    EXPECT_EQ(factory_.opened[0].calls, std::vector<std::string>{"Set_Process_Mode(false)"});
    EXPECT_EQ(w.Current_Hover(), Hover_Clear());
}

TEST_F(Main_Window_Test, ComparisonMenuStateIsTheSubmenuAction) {
    Frm_Main_Basic& w = open_window();
    // The state is kept in the submenu's own action, so disabling it closes off all the commands
    // below it at once and no separate flag can disagree with it.
    w.Set_Comparison_Enabled(false);
    EXPECT_FALSE(child<QAction>("Comparison")->isEnabled());
    EXPECT_FALSE(w.Comparison_Enabled());
    w.Set_Comparison_Enabled(true);
    EXPECT_TRUE(w.Comparison_Enabled());
}

TEST_F(Main_Window_Test, RealMessageBoxShowsTitleTextAndDefaultButton) {
    {
        auto d = seed();
        Add_Item(d, "A", "a", 4);
    }
    forms::QtPrompts real;
    forms::Services with_real_boxes = forms::services();
    with_real_boxes.prompts = &real;
    // The guard is declared after the prompts object it points to, so it is destroyed first and
    // the services do not outlive that object.
    forms::ServicesGuard guard(std::move(with_real_boxes));
    Frm_Main_Basic& w = open_window();
    QString title, text;
    bool yes_default = false;
    // Print_Barcodes_Click does not return while its box is open. The timer runs in the box's own
    // event loop and is the only way for the test to reach it.
    QTimer poll;
    poll.setInterval(20);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        // The timer may fire before the box is up; it then simply tries again 20 ms later.
        if (!box) return;
        // Title, text and default button are copied before the click, because the box is gone by
        // the time the results are compared.
        title = box->windowTitle();
        text = box->text();
        yes_default = box->defaultButton() == box->button(QMessageBox::Yes);
        box->button(QMessageBox::No)->click();
        poll.stop();
    });
    poll.start();
    w.Print_Barcodes_Click();
    EXPECT_EQ(title, "Barcode Printing");
    EXPECT_EQ(text, "This action will print barcodes for every item (4) in your inventory.  Continue?");
    EXPECT_TRUE(yes_default);
    EXPECT_TRUE(labels_.calls.empty());
}

TEST_F(Main_Window_Test, StubWindowsOfTheDefaultFactoryRecordTheirSetters) {
    auto prefs = Default_Window_Factory().Frm_Preferences(nullptr);
    // The setters are called before exec, as the main window does, and have to be kept by the
    // dialog so that they can be read once it is open.
    prefs->Select_Page(2);
    // The callback has to be registered first, since exec blocks until something closes the
    // dialog.
    prompts.expectModal<QDialog>([](QDialog& d) {
        EXPECT_EQ(d.objectName(), "Frm_Preferences");
        EXPECT_EQ(d.property("Select_Page").toInt(), 2);
        d.findChild<QPushButton*>("Stub_Close")->click();
    });
    prefs->exec();
    auto exports = Default_Window_Factory().Frm_Export_CSV(nullptr);
    exports->Set_Caption("Export Quantities");
    exports->Set_Export_Mode(1);
    prompts.expectModal<QDialog>([](QDialog& d) {
        EXPECT_EQ(d.windowTitle(), "Export Quantities");
        // The list keeps the calls in the order they were made, besides the single property that
        // each setter leaves.
        EXPECT_EQ(d.property("Calls").toStringList(),
                  QStringList({"Set_Caption(Export Quantities)", "Set_Export_Mode(1)"}));
        // In a QDialog an autoDefault button can be pressed by Enter, which would let a stray
        // Enter close the window.
        EXPECT_FALSE(d.findChild<QPushButton*>("Stub_Close")->autoDefault());
        d.reject();
    });
    exports->exec();
}

// ------------------------------------------------------------ splash and about

TEST_F(Main_Window_Test, SplashShowsTheVersionAndClosesItselfAfterItsTime) {
    frm_Signon splash;   // its timer starts here
    EXPECT_EQ(splash.windowTitle(), "Tallybook");
    auto* serial = splash.findChild<QLabel*>("lbl_SerialNumber");
    ASSERT_NE(serial, nullptr);
    EXPECT_TRUE(QRegularExpression("^Loading Tallybook v\\d+\\.\\d+\\.\\d+$").match(serial->text()).hasMatch());
    splash.show();
    desktop.advance(100);
    // Escape normally rejects a QDialog. The splash has to ignore it and run its full time.
    QTest::keyClick(&splash, Qt::Key_Escape);   // does not end it early
    // 100 + 2399 is 2499 ms, one short of the limit, so the splash must still be visible.
    desktop.advance(2399);
    EXPECT_TRUE(splash.isVisible());
    desktop.advance(1);   // 2500 ms after it was made
    EXPECT_FALSE(splash.isVisible());
    // Accepted shows that the timer ended the dialog; a dialog ended by Escape would give
    // Rejected.
    EXPECT_EQ(splash.result(), QDialog::Accepted);
}

TEST_F(Main_Window_Test, AboutShowsVersionContactsAndStartsSystemInformation) {
    // No main window is opened in this test, so the title that the dialogs take from the common
    // data is set by hand.
    tb::Common().App_Title = "Tallybook";
    frm_About about;
    EXPECT_EQ(about.windowTitle(), "Tallybook");
    EXPECT_TRUE(about.findChild<QLabel*>("lblVersion")->text().startsWith("Version "));
    EXPECT_EQ(about.findChild<QLabel*>("lblWrittenby")->text().count('\n'), 6);
    EXPECT_FALSE(about.findChild<QPushButton*>("cmdOK")->autoDefault());
    EXPECT_EQ(about.findChild<QPushButton*>("cmdSysInfo")->text(), "&System Info...");
    // The signal is emitted directly, which checks the connection to the shell without having to
    // find the link's position inside the label.
    emit about.findChild<QLabel*>("Web_Link")->linkActivated("https://www.tallybook.example/");
    EXPECT_EQ(shell.calls, QStringList{"openUrl:https://www.tallybook.example/"});

    // No registry entries: the message.
    shell.calls.clear();
    prompts.expectMessage({.title = "Tallybook", .text = "System Information Is Unavailable At This Time",
                            .reply = Answer::Ok});
    about.findChild<QPushButton*>("cmdSysInfo")->click();
    EXPECT_TRUE(shell.calls.empty());

    // The folder entry with the program in it.
    QString folder = home.root() + "/msinfo";
    QDir().mkpath(folder);
    forms::testing::writeAll(folder + "/MSINFO32.EXE", "x");
    registry::Hive_File hklm(registry::Hive::Local_Machine);
    hklm.Set("SOFTWARE\\Microsoft\\Shared Tools Location", "MSINFO", registry::Value::sz(folder.toStdString()));
    // The hive is built in memory and becomes visible to the registry reader only after it is
    // saved into the test's registry folder.
    hklm.Save(registry_dir_.toStdString());
    about.StartSysInfo();
    EXPECT_EQ(shell.calls, QStringList{"startProgram:" + folder + "/MSINFO32.EXE"});

    // The program path entry comes first; a failed start says so.
    shell.calls.clear();
    shell.succeeds = false;
    // Both entries now exist. The single recorded start shows that the program path wins and that
    // a failed start leads to the message and not to a second try with the folder.
    hklm.Set("SOFTWARE\\Microsoft\\Shared Tools\\MSINFO", "PATH", registry::Value::sz("/usr/bin/hardinfo"));
    hklm.Save(registry_dir_.toStdString());
    prompts.expectMessage({.title = "Tallybook", .text = "System Information Is Unavailable At This Time",
                            .reply = Answer::Ok});
    about.StartSysInfo();
    EXPECT_EQ(shell.calls, QStringList{"startProgram:/usr/bin/hardinfo"});
}

TEST_F(Main_Window_Test, GetKeyValueReadsTextAndNumbersReadOnly) {
    registry::Hive_File hklm(registry::Hive::Local_Machine);
    hklm.Set("SOFTWARE\\T", "Text", registry::Value::sz("hello"));
    hklm.Set("SOFTWARE\\T", "Number", registry::Value::dword(4096));
    hklm.Set("SOFTWARE\\T", "Blob", registry::Value{registry::Value_Type::Binary, "\x01\x02"});
    // 1023 characters is the longest text accepted; one more makes the call fail instead of
    // returning a shortened value.
    hklm.Set("SOFTWARE\\T", "Long", registry::Value::sz(std::string(1023, 'x')));
    hklm.Set("SOFTWARE\\T", "TooLong", registry::Value::sz(std::string(1024, 'x')));
    hklm.Save(registry_dir_.toStdString());
    QFile::setPermissions(registry_dir_ + "/HKEY_LOCAL_MACHINE.reg", QFileDevice::ReadOwner);   // read-only is enough
    // Key and value names match in any case. A number is returned as decimal text. A binary value
    // counts as found but leaves the result alone, while a missing or overlong value fails and
    // empties it.
    struct Case { const char* key; const char* name; bool ok; QString result; } cases[] = {
        {"software\\t", "text", true, "hello"},
        {"SOFTWARE\\T", "Number", true, "4096"},
        {"SOFTWARE\\T", "Blob", true, "unchanged"},
        {"SOFTWARE\\T", "Long", true, QString(1023, 'x')},
        {"SOFTWARE\\T", "TooLong", false, ""},
        {"SOFTWARE\\T", "Missing", false, ""},
        {"SOFTWARE\\None", "Text", false, ""},
    };
    for (const Case& c : cases) {
        // The preset text separates a result that was left alone from one that was cleared, which
        // the return value alone does not tell.
        QString result = "unchanged";
        EXPECT_EQ(frm_About::GetKeyValue(registry::Hive::Local_Machine, c.key, c.name, result), c.ok) << c.name;
        EXPECT_EQ(result, c.result) << c.name;
    }
}

TEST_F(Main_Window_Test, ClearAndQuantityPicksReturnTheFocusToTheSearchBox) {
    {
        auto d = seed();
        Add_Item(d, "A1", "one", 1);
        Add_Item(d, "B1", "two", 1);
    }
    set_preference("Filter_Search", "1");
    Frm_Main_Basic& w = open_window();
    w.Search_Box(Page::Inventory)->setText("A");
    w.Update_Inventory_Data_Set();
    ASSERT_EQ(w.DB_Inventory()->rowCount(), 1);
    // The box is emptied before the requery. In the other order the filter would still see "A" and
    // the grid would keep its one row.
    QTest::mouseClick(w.Command_Center(1), Qt::LeftButton);   // "Clear"
    EXPECT_EQ(w.Search_Box(Page::Inventory)->text(), "");
    EXPECT_EQ(w.DB_Inventory()->rowCount(), 2);
    EXPECT_TRUE(w.Search_Box(Page::Inventory)->hasFocus());
    w.Show_Page(Page::Replace);
    QComboBox* qty = w.Quantity_Box(Page::Replace);
    qty->setFocus();
    // activated is the signal for a choice made by the user, so changing the quantity from code
    // does not move the focus.
    emit qty->activated(4);   // the user picks "5" from the list
    EXPECT_TRUE(w.Search_Box(Page::Replace)->hasFocus());
    // rfind with position 0 looks only at the start of the text, so it returns 0 exactly when the
    // call begins with "Find_".
    for (const std::string& call : pages_.calls) EXPECT_NE(call.rfind("Find_", 0), 0u) << call;   // no posting
}
