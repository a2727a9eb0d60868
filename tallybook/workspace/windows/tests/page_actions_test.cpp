// The program's page actions on the real main window, driven as a user
// drives them: type an item number, pick a quantity, press Enter, answer the
// questions; the stock and journal are read back with the sqlite3 tool.
#include <QLabel>
#include <QTabWidget>

#include "db/Statement.h"

#include "stock/Stock_Codes.h"
#include "stock/Stock_Database.h"
#include "windows/Main_Window_Posting.h"
#include "windows/Program_Page_Actions.h"
#include "windows/testing/Main_Window_Test.h"

using namespace tb;
using namespace tb::testing;
using forms::Answer;
using forms::Buttons;

namespace {

class Page_Actions_Test : public Main_Window_Test {
protected:
    Frm_Main_Basic::Hooks window_hooks() override { return {&factory_, &actions_, &pages_, &labels_, &editor_}; }

    // A stock database with two items, A100 (stock 10, exact prices) and the
    // inactive OLD (stock 1).
    void seed_items() {
        db::Database d = seed();
        d.exec("INSERT INTO Inventory (Item_Number, Description, Vendor_Code, Qty, Standard_Price, Current_Cost, "
               "Location, Active) VALUES ('A100', 'Widget', 'ACME', 10, 125000, 99900, 'Shelf 1', 1), "
               "('OLD', 'Old one', 'ACME', 1, NULL, NULL, NULL, 0)");
    }
    // Shows the page by its tab, as a click on the tab does.
    void show_tab(Page page) {
        for (int i = 0; i < int(Pages().size()); ++i)
            if (Pages()[size_t(i)].page == page) window_->SSTab_Command()->setCurrentIndex(i);
        ASSERT_EQ(window_->Current_Page(), page);
    }
    // Types the entry on the page's boxes and presses Enter in the search box.
    void enter(Page page, const QString& item, const QString& quantity, Qt::Key key = Qt::Key_Return) {
        show_tab(page);
        QLineEdit* box = window_->Search_Box(page);
        box->setFocus();
        // QTest types ASCII only; other characters arrive as typed text would.
        bool ascii = true;
        for (QChar c : item) ascii = ascii && c.unicode() < 128;
        if (ascii) QTest::keyClicks(box, item);
        else box->insert(item);
        if (QComboBox* q = window_->Quantity_Box(page)) q->setEditText(quantity);
        QTest::keyClick(box, key, key == Qt::Key_Enter ? Qt::KeypadModifier : Qt::NoModifier);
    }
    // Types the text on a page without a quantity box and presses Enter.
    void find(Page page, const QString& text) { enter(page, text, QString()); }
    void add_item(const char* number, const char* description, const char* vendor, bool active = true) {
        db::Database d = db::Database::open((home.home() + "Inventory.MDB").toStdString());
        db::Statement s = d.prepare(
            "INSERT INTO Inventory (Item_Number, Description, Vendor_Code, Qty, Active) VALUES (?1, ?2, ?3, 1, ?4)");
        s.bind(1, number).bind(2, description).bind(3, vendor).bind(4, active);
        s.run();
    }
    std::int64_t id_of(const char* number) {
        return std::stoll(Stock_Peer(std::string("SELECT Inventory_ID FROM Inventory WHERE Item_Number = '") + number + "'"));
    }
    void expect_question(const QString& title, const QString& text, Answer reply) {
        prompts.expectMessage({.title = title, .text = text, .buttons = Buttons::YesNo,
                               .defaultButton = Answer::Yes, .reply = reply});
    }
    // The three notice labels (each on its own page): "word,word,word" or
    // "hidden" for each one hidden.
    std::string notices() {
        QStringList n;
        for (int i = 0; i < 3; ++i) n << (window_->Lb_Scanned(i)->isHidden() ? "hidden" : window_->Lb_Scanned(i)->text());
        return n.join(',').toStdString();
    }

    Program_Page_Actions actions_;
    Recording_Editor editor_;
};

}  // namespace

TEST_F(Page_Actions_Test, TheRoadOfOneTypedEntryOnEachPostingPage) {
    seed_items();
    Frm_Main_Basic& w = open_window();
    struct Case {
        Page page;
        Qt::Key key;
        const char* quantity;
        const char* notice;
        const char* stock_after;
        const char* journal;   // Qty, Method of the new row
    };
    const Case cases[] = {
        {Page::Add, Qt::Key_Return, "3", "ADDED", "13.0", "3.0|0"},
        {Page::Subtract, Qt::Key_Enter, "2.5", "SUBTRACTED", "10.5", "2.5|1"},
        {Page::Replace, Qt::Key_Return, "4", "REPLACED", "4.0", "10.5|3"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.notice);
        enter(c.page, "a100", c.quantity, c.key);
        EXPECT_EQ(Stock_Peer("SELECT quote(Qty) FROM Inventory WHERE Item_Number = 'A100'"), c.stock_after);
        EXPECT_EQ(Stock_Peer("SELECT Qty || '|' || Method || '|' || Item_Number || '|' || Vendor_Code || '|' || "
                             "Standard_Price || '|' || Current_Cost || '|' || Location || '|' || Time_Stamp FROM History "
                             "ORDER BY History_ID DESC LIMIT 1"),
                  std::string(c.journal) + "|A100|ACME|125000|99900|Shelf 1|2007-02-03 14:05:09");
        EXPECT_EQ(notices(), std::string(c.notice) + "," + c.notice + "," + c.notice);
        // The page's grid shows the new row, current; the boxes are ready for the next entry.
        const std::string newest = Stock_Peer("SELECT max(History_ID) FROM History");
        ASSERT_GE(w.DB_History()->rowCount(), 1);
        EXPECT_EQ(std::to_string(*w.DB_History()->key_at(0)), newest);
        EXPECT_EQ(w.DB_History()->current_row(), 0);
        EXPECT_TRUE(w.Grid_Frame(c.page)->isVisible());
        EXPECT_EQ(w.Search_Box(c.page)->text(), "");
        EXPECT_EQ(w.Quantity_Box(c.page)->currentText(), "1");
        // A second later Timer2 hides the notices.
        EXPECT_TRUE(w.Timer2()->isActive());
        desktop.advance(1000);
        EXPECT_EQ(notices(), "hidden,hidden,hidden");
    }
    EXPECT_TRUE(editor_.calls.empty());
    EXPECT_TRUE(labels_.calls.empty());
}

TEST_F(Page_Actions_Test, AnUnknownItemIsCreatedAndEditedThenTheNewItemPageShows) {
    seed_items();
    Frm_Main_Basic& w = open_window();
    w.Last_Added_ID = 1;   // A100, created earlier
    std::string open_page;
    editor_.during = [&](Frm_Main_Basic& win, const QString&) {
        open_page = Info_Of(win.Current_Page()).caption;
        EXPECT_FALSE(win.Timer2()->isActive());   // no notice or focus move while the editor is open
    };
    expect_question("Add New Item", "This item is not in the system.\r\nWould you like to add it?", Answer::Yes);
    enter(Page::Subtract, "NEW1", "3");
    const std::string id = Stock_Peer("SELECT Inventory_ID FROM Inventory WHERE Item_Number = 'NEW1'");
    EXPECT_EQ(Stock_Peer("SELECT quote(Qty), Active FROM Inventory WHERE Item_Number = 'NEW1'"), "3.0|1");
    EXPECT_EQ(Stock_Peer("SELECT count(*) FROM History"), "0");
    EXPECT_EQ(editor_.calls, std::vector<std::string>{"Add Record|Add Inventory Item|" + id});
    EXPECT_EQ(open_page, "Subtract");
    EXPECT_EQ(w.Current_Page(), Page::New_Item);
    EXPECT_EQ(std::to_string(w.Last_Added_ID), id);
    EXPECT_EQ(notices(), "hidden,hidden,hidden");

    // A blank-padded number that exists once trimmed: no editor on another item.
    editor_.calls.clear();
    expect_question("Add New Item", "This item is not in the system.\r\nWould you like to add it?", Answer::Yes);
    enter(Page::Add, " A100 ", "3");
    EXPECT_TRUE(editor_.calls.empty());
    EXPECT_EQ(w.Current_Page(), Page::Add);
    EXPECT_EQ(Stock_Peer("SELECT count(*) || ' ' || total(Qty) FROM Inventory"), "3 14.0");
}

TEST_F(Page_Actions_Test, InactiveItemsAskAndLabelsFollowAdditions) {
    seed_items();
    set_preference("Print_On_Scan", "1");
    Frm_Main_Basic& w = open_window();
    const QString reactivate =
        "This Item is already in the system. It is set as Inactive. Would you like to Re-activate it?";
    expect_question("Re-activate item", reactivate, Answer::No);
    enter(Page::Add, "OLD", "2");
    EXPECT_EQ(Stock_Peer("SELECT Qty || ' ' || Active FROM Inventory WHERE Item_Number = 'OLD'"), "1.0 0");
    EXPECT_TRUE(labels_.calls.empty());
    EXPECT_EQ(QApplication::focusWidget(), w.Search_Box(Page::Add));

    expect_question("Re-activate item", reactivate, Answer::Yes);
    enter(Page::Add, "OLD", "2.5");
    EXPECT_EQ(Stock_Peer("SELECT Qty || ' ' || Active FROM Inventory WHERE Item_Number = 'OLD'"), "3.5 1");
    EXPECT_EQ(labels_.calls, std::vector<std::string>{"Print_Barcodes_1(OLD,2.5,2)"});
    enter(Page::Subtract, "OLD", "1");
    EXPECT_EQ(labels_.calls.size(), 1u);
}

TEST_F(Page_Actions_Test, UndoFromTheWindowRestoresTheStockAndStartsTimer2) {
    seed_items();
    Frm_Main_Basic& w = open_window();
    enter(Page::Add, "A100", "2.5");
    const std::int64_t history = *w.DB_History()->key_at(0);
    const std::optional<db::Value> qty = w.DB_History()->stored_value(0, "Qty");
    ASSERT_TRUE(qty);
    w.Start_Timer3();
    EXPECT_EQ(UnProcess_This_Item(w, "A100", history, *qty->getIf<double>(), Method_Display_Text(Method_Added)),
              Undo_Result::Undone);
    EXPECT_EQ(Stock_Peer("SELECT quote(Qty) FROM Inventory WHERE Item_Number = 'A100'"), "10.0");
    EXPECT_EQ(Stock_Peer("SELECT count(*) FROM History"), "0");
    EXPECT_FALSE(w.Timer3()->isActive());
    EXPECT_TRUE(w.Timer2()->isActive());
}

// ------------------------------------------------------------ page searches

TEST_F(Page_Actions_Test, InventoryFindByItemNumberAddsMovesOrEdits) {
    seed_items();
    Frm_Main_Basic& w = open_window();
    w.Last_Added_ID = 2;   // another item, created earlier
    expect_question("Add New Item", "This item is not in the system.\r\nWould you like to add it?", Answer::Yes);
    find(Page::Inventory, "  NEW9 ");
    const std::int64_t id = id_of("NEW9");
    EXPECT_EQ(Stock_Peer("SELECT Qty || ' ' || Active FROM Inventory WHERE Item_Number = 'NEW9'"), "1.0 1");
    EXPECT_EQ(editor_.calls, std::vector<std::string>{"Add Record|Add Inventory Item|" + std::to_string(id)});
    EXPECT_EQ(w.DB_Inventory()->current_key(), id);
    EXPECT_EQ(w.Current_Page(), Page::Inventory);
    EXPECT_TRUE(w.Timer2()->isActive());

    // Found, Product_Found off: the grid moves to it, nothing more.
    editor_.calls.clear();
    w.DB_Inventory()->move_to_key(id);
    find(Page::Inventory, "a100");
    EXPECT_EQ(w.DB_Inventory()->current_key(), 1);
    EXPECT_TRUE(editor_.calls.empty());
    // On: the editor opens on it, and the next delayed search keeps it.
    tb::Common().Product_Found = true;
    find(Page::Inventory, "A100");
    EXPECT_EQ(editor_.calls, std::vector<std::string>{"Edit Record|Edit Inventory Item|1"});
    EXPECT_EQ(w.Jump_To_Record_ID, 1);

    // Declined: nothing is created, the focus goes back.
    expect_question("Add New Item", "This item is not in the system.\r\nWould you like to add it?", Answer::No);
    find(Page::Inventory, "NEW10");
    EXPECT_EQ(Stock_Peer("SELECT count(*) FROM Inventory WHERE Item_Number = 'NEW10'"), "0");
}

TEST_F(Page_Actions_Test, InventoryFindByVendorOrDescriptionComparesWholeValues) {
    seed_items();
    add_item("P1", "Pattern", "AB#1");
    Frm_Main_Basic& w = open_window();
    tb::Common().Product_Found = true;
    w.Option1(1)->setChecked(true);   // Vendor

    expect_question("Search Result", "Unable to find a matching vendor.\r\nWould you like to add a new item?",
                    Answer::Yes);
    find(Page::Inventory, "ACM");   // only a beginning: no vendor has it whole
    EXPECT_EQ(w.Current_Page(), Page::New_Item);
    EXPECT_EQ(Stock_Peer("SELECT count(*) FROM Inventory"), "3");   // nothing created

    show_tab(Page::Inventory);
    w.Option1(1)->setChecked(true);
    find(Page::Inventory, "acme");
    EXPECT_EQ(editor_.calls, std::vector<std::string>{"Edit Record|Edit Inventory Item|1"});
    // '#' is a pattern character: the begins-with lookup misses the vendor's
    // own value, so the editor does not open on whatever row is current.
    editor_.calls.clear();
    find(Page::Inventory, "AB#1");
    EXPECT_TRUE(editor_.calls.empty());

    // A description held only by an inactive item: re-activated, no editor.
    w.Option1(2)->setChecked(true);
    expect_question("Re-activate item",
                    "There is an item with this description that is already in the system.\r\n"
                    "It is set as Inactive. Would you like to Re-activate it?",
                    Answer::Yes);
    find(Page::Inventory, "old ONE");
    EXPECT_EQ(Stock_Peer("SELECT Active FROM Inventory WHERE Item_Number = 'OLD'"), "1");
    EXPECT_TRUE(editor_.calls.empty());
}

TEST_F(Page_Actions_Test, InventoryFindWithFilterSearchEditsTheExactOrFirstMatch) {
    seed_items();
    add_item("ABC", "Zed", "V");
    add_item("ABCD", "Alpha", "V");
    add_item("W2", "Widget XL", "V");
    set_preference("Filter_Search", "1");
    set_preference("Product_Found", "1");
    Frm_Main_Basic& w = open_window();
    // "ABCD" comes first in the grid's Description order; the exact item is edited.
    find(Page::Inventory, "ABC");
    EXPECT_EQ(w.DB_Inventory()->rowCount(), 2);
    EXPECT_EQ(editor_.calls, std::vector<std::string>{"Edit Record|Edit Inventory Item|" + std::to_string(id_of("ABC"))});
    // A description: no question, the matches shown, the first edited.
    editor_.calls.clear();
    w.Option1(2)->setChecked(true);
    find(Page::Inventory, "Widget");
    EXPECT_EQ(w.DB_Inventory()->rowCount(), 2);
    EXPECT_EQ(editor_.calls, std::vector<std::string>{"Edit Record|Edit Inventory Item|1"});
}

TEST_F(Page_Actions_Test, NewItemEnterCreatesWithoutAskingOrEditsTheItem) {
    seed_items();
    Frm_Main_Basic& w = open_window();
    w.Last_Added_ID = 1;
    enter(Page::New_Item, "N5", "5");
    const std::int64_t id = id_of("N5");
    EXPECT_EQ(Stock_Peer("SELECT Qty || ' ' || Active FROM Inventory WHERE Item_Number = 'N5'"), "5.0 1");
    EXPECT_EQ(w.DB_Inventory()->current_key(), id);
    enter(Page::New_Item, "a100", "5");
    EXPECT_EQ(editor_.calls, (std::vector<std::string>{"Add Record|Add Inventory Item|" + std::to_string(id),
                                                       "Edit Record|Edit Inventory Item|1"}));
    EXPECT_EQ(w.DB_Inventory()->current_key(), 1);

    // An inactive item is only offered for re-activation.
    editor_.calls.clear();
    expect_question("Re-activate item",
                    "This Item is already in the system. It is set as Inactive. Would you like to Re-activate it?",
                    Answer::No);
    enter(Page::New_Item, "OLD", "1");
    // A blank-padded existing number creates nothing and opens nothing.
    enter(Page::New_Item, " A100 ", "1");
    EXPECT_TRUE(editor_.calls.empty());
    EXPECT_EQ(Stock_Peer("SELECT count(*) || ' ' || sum(Active) FROM Inventory"), "3 2");
    // -1 leaves the stock empty.
    enter(Page::New_Item, "E1", "-1");
    EXPECT_EQ(Stock_Peer("SELECT quote(Qty) FROM Inventory WHERE Item_Number = 'E1'"), "NULL");
    EXPECT_TRUE(w.Timer2()->isActive());
}

TEST_F(Page_Actions_Test, HistoryFindMovesToTheFirstRowInGridOrder) {
    seed_items();
    {
        db::Database d = seed();
        d.exec("INSERT INTO History (Item_Number, Vendor_Code, Qty, Method, Time_Stamp) VALUES "
               "('H1', 'acme', 1, 0, '2007-01-01 10:00:00'), ('H2', 'ACME', 1, 0, '2007-01-02 10:00:00'), "
               "('H3', 'Écu', 1, 0, '2007-01-03 10:00:00'), ('H4', NULL, 1, 0, '2007-01-04 10:00:00')");
    }
    Frm_Main_Basic& w = open_window();
    show_tab(Page::History);
    w.Option1(4)->setChecked(true);   // Vendor
    ASSERT_EQ(w.DB_History()->rowCount(), 4);   // newest first: H4, H3, H2, H1
    find(Page::History, "acme");
    EXPECT_EQ(w.DB_History()->current_key(), 2);   // H2: the first in grid order, case aside
    // Beyond ASCII, case counts; no match leaves the grid where it was, silently.
    find(Page::History, "écu");
    EXPECT_EQ(w.DB_History()->current_key(), 2);
    find(Page::History, "Nobody");
    EXPECT_EQ(w.DB_History()->current_key(), 2);
    find(Page::History, "Écu");
    EXPECT_EQ(w.DB_History()->current_key(), 3);
    // By item number (the page's own option), as it stands: blanks count.
    w.Option1(5)->setChecked(true);
    find(Page::History, " H1");
    EXPECT_EQ(w.DB_History()->current_key(), 3);
    find(Page::History, "h1");
    EXPECT_EQ(w.DB_History()->current_key(), 1);
    // Only the rows the grid holds are searched.
    tb::Common().Max_History_Size = 2;
    w.Update_History_DataSet();
    ASSERT_EQ(w.DB_History()->rowCount(), 2);
    find(Page::History, "H1");
    EXPECT_EQ(w.DB_History()->current_key(), 4);
    find(Page::History, "H3");
    EXPECT_EQ(w.DB_History()->current_key(), 3);
    EXPECT_TRUE(w.Timer2()->isActive());
}
