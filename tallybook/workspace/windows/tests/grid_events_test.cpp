// The main window's grid events: header sorting of the three grid families,
// the Inventory grid's row buttons and double-click, and its refocus timer.
#include <QHeaderView>

#include "stock/Journal_Undo.h"
#include "windows/Cell_Button_Delegate.h"
#include "windows/testing/Main_Window_Test.h"

namespace tb::testing {
namespace {

// Records the editor and label calls with the state of the timers inside.
struct Recording_Row_Actions final : Editor_Actions, Label_Actions {
    std::vector<std::string> calls;
    bool timers_off_inside = true;
    void Show_Editor_Form(Frm_Main_Basic& w, const QString& caption, const QString& title, const QString& key) override {
        note(w, "Show_Editor_Form(" + caption + "," + title + "," + key + ")");
    }
    void Prompt_Barcode_Quantity(Frm_Main_Basic& w, const QString& item) override {
        note(w, "Prompt_Barcode_Quantity(" + item + ")");
    }
    void note(Frm_Main_Basic& w, const QString& call) {
        calls.push_back(call.toStdString());
        timers_off_inside = timers_off_inside && !Any_Timer(w);
    }
};

class Grid_Events_Test : public Main_Window_Test {
protected:
    Frm_Main_Basic::Hooks window_hooks() override {
        Frm_Main_Basic::Hooks hooks = Main_Window_Test::window_hooks();
        hooks.editor = &rows;
        hooks.labels = &rows;
        return hooks;
    }
    // The keys of a data set's rows, in grid order.
    static std::vector<int64_t> Keys(const Data_Set_Model& m) {
        std::vector<int64_t> keys;
        for (int r = 0; r < m.rowCount(); ++r) keys.push_back(*m.key_at(r));
        return keys;
    }
    static void Stop_Timers(Frm_Main_Basic& w) {
        for (forms::Timer* t : {w.Timer1(), w.Timer2(), w.Timer3()}) t->stop();
    }
    void Click_Header(Page page, int column) { window_->Grid(page)->horizontalHeader()->sectionClicked(column); }
    // A click at a point of a cell: on its row button, or in its middle.
    void Click_Cell(Page page, int row, int column, bool on_button) {
        QTableView* view = window_->Grid(page);
        const QRect cell = view->visualRect(view->model()->index(row, column));
        ASSERT_FALSE(cell.isEmpty());
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {},
                          on_button ? Cell_Button_Delegate::Button_Rect(cell).center() : cell.topLeft() + QPoint(3, 3));
    }

    Recording_Row_Actions rows;
};

}  // namespace

TEST_F(Grid_Events_Test, HeaderClicksSortEachFamilyWithoutTouchingTheTimers) {
    {
        db::Database d = seed();
        Add_Item(d, "A1", "Cutter", 5);    // 1
        Add_Item(d, "B2", "Anvil", 9);     // 2
        Add_Item(d, "C3", "Bolt", 1);      // 3
        Add_Item(d, "D4", "Drill", 9);     // 4: ties with 2 on Qty
        Add_History(d, "A1", 0, 2, "2026-01-01 10:00:00");   // 1
        Add_History(d, "B2", 0, 7, "2026-01-03 10:00:00");   // 2
        Add_History(d, "C3", 0, 4, "2026-01-02 10:00:00");   // 3
        Add_History(d, "C3", 1, 4, "2026-01-04 10:00:00");   // 4: another page's
        d.exec("INSERT INTO Scanner_Data (Item_Number, Qty, File_Type) VALUES ('X', 2, 2), ('Y', 8, 2), ('Z', 5, 2),"
               " ('W', 99, 0)");
    }
    Frm_Main_Basic& w = open_window();
    using Keys_List = std::vector<int64_t>;
    struct Step {
        Page page;
        int column;
        Keys_List keys;
    } steps[] = {
        {Page::Inventory, 3, {4, 2, 1, 3}},   // Qty, descending first; ties by the key, same direction
        {Page::Inventory, 3, {3, 1, 2, 4}},   // the same column toggles
        {Page::Inventory, 0, {3, 1, 2, 4}},   // Inventory_ID: nothing at all
        {Page::Inventory, 2, {4, 1, 3, 2}},   // Description, descending
        {Page::Inventory, 4, {1, 2, 3, 4}},   // Barcodes: no column, so the table's order
        {Page::Add, 3, {2, 3, 1}},
        {Page::Add, 3, {1, 3, 2}},
        {Page::Add, 7, {2, 3, 1}},            // Time Stamp, descending first
        {Page::Compare, 3, {2, 3, 1}},
        {Page::Compare, 1, {3, 2, 1}},        // Item Number, descending
    };
    for (const Step& s : steps) {
        if (w.Current_Page() != s.page) w.Show_Page(s.page);
        Stop_Timers(w);
        Click_Header(s.page, s.column);
        const Data_Set_Model& m =
            s.page == Page::Inventory ? *w.DB_Inventory() : s.page == Page::Compare ? *w.DB_Scanner() : *w.DB_History();
        EXPECT_EQ(Keys(m), s.keys) << Info_Of(s.page).caption << " column " << s.column;
        EXPECT_FALSE(Any_Timer(w)) << Info_Of(s.page).caption << " column " << s.column;
    }
    EXPECT_EQ(w.Inventory_Sort.Last_Sort_Field, "");
    // Page entry resets the field but not the last one clicked: clicking the
    // History grid's Time Stamp again (on another page) toggles to ascending.
    w.Show_Page(Page::History);
    EXPECT_TRUE(w.History_Sort.Descending);
    Click_Header(Page::History, 7);
    EXPECT_FALSE(w.History_Sort.Descending);
    EXPECT_EQ(Keys(*w.DB_History()), Keys_List({1, 3, 2, 4}));
}

TEST_F(Grid_Events_Test, InventoryRowButtonsEditOrPrintTheClickedRow) {
    {
        db::Database d = seed();
        Add_Item(d, "A1", "Anvil", 5);     // 1
        Add_Item(d, " B2 ", "Bolt", 9);    // 2: blanks kept for the label prompt
        Add_Item(d, "C3", "Cutter", 1);    // 3
    }
    Frm_Main_Basic& w = open_window();
    w.Show_Page(Page::Inventory);
    ASSERT_EQ(Keys(*w.DB_Inventory()), std::vector<int64_t>({1, 2, 3}));
    struct Case {
        int row, column;
        bool on_button;
        std::vector<std::string> calls;
    } cases[] = {
        {1, 0, true, {"Show_Editor_Form(Edit Record,Edit Inventory Item,2)"}},
        {1, 5, true, {"Prompt_Barcode_Quantity( B2 )"}},
        {2, 5, true, {"Prompt_Barcode_Quantity(C3)"}},
        {2, 0, false, {}},   // the cell beside its button: an ordinary click
        {1, 3, true, {}},    // no button in that column
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(w.DB_Inventory()->move_to_row(0));
        rows.calls.clear();
        Stop_Timers(w);
        Click_Cell(Page::Inventory, c.row, c.column, c.on_button);
        EXPECT_EQ(rows.calls, c.calls) << c.row << "," << c.column;
        EXPECT_EQ(w.DB_Inventory()->current_row(), c.row) << c.row << "," << c.column;
        EXPECT_EQ(w.Timer2()->isActive(), !c.calls.empty()) << c.row << "," << c.column;
    }
    EXPECT_TRUE(rows.timers_off_inside);
    // A button call on another column does nothing, timers included.
    rows.calls.clear();
    Stop_Timers(w);
    w.TDB_Inventory_ButtonClick(w.DB_Inventory()->index(0, 7));
    EXPECT_TRUE(rows.calls.empty());
    EXPECT_FALSE(Any_Timer(w));
    // A double-click edits that row.
    ASSERT_TRUE(w.DB_Inventory()->move_to_row(0));
    emit w.Grid(Page::Inventory)->doubleClicked(w.DB_Inventory()->index(2, 2));
    EXPECT_EQ(rows.calls, std::vector<std::string>{"Show_Editor_Form(Edit Record,Edit Inventory Item,3)"});
    EXPECT_EQ(w.DB_Inventory()->current_row(), 2);
    EXPECT_TRUE(w.Timer2()->isActive());
}

TEST_F(Grid_Events_Test, ClicksAndKeysInTheInventoryGridDriveTheRefocusTimer) {
    {
        db::Database d = seed();
        Add_Item(d, "A1", "Anvil", 5);
        Add_Item(d, "B2", "Bolt", 9);
    }
    Frm_Main_Basic& w = open_window();
    w.Show_Page(Page::Inventory);
    QTableView* view = w.Grid(Page::Inventory);
    Stop_Timers(w);
    Click_Cell(Page::Inventory, 0, 2, false);
    EXPECT_TRUE(w.Timer3()->isActive());
    EXPECT_TRUE(view->hasFocus());
    desktop.advance(3000);
    QTest::keyPress(view, Qt::Key_Down);
    EXPECT_FALSE(w.Timer3()->isActive());
    QTest::keyRelease(view, Qt::Key_Down);
    EXPECT_TRUE(w.Timer3()->isActive());
    // A held key's repeats do not start it.
    QTest::keyPress(view, Qt::Key_Up);
    QKeyEvent repeat(QEvent::KeyRelease, Qt::Key_Up, Qt::NoModifier, QString(), true);
    QApplication::sendEvent(view, &repeat);
    EXPECT_FALSE(w.Timer3()->isActive());
    QTest::keyRelease(view, Qt::Key_Up);
    // Four seconds after the last use, the search box has the focus again.
    desktop.advance(3999);
    EXPECT_TRUE(view->hasFocus());
    desktop.advance(1);
    EXPECT_TRUE(w.Search_Box(Page::Inventory)->hasFocus());
}

TEST_F(Grid_Events_Test, EachHistoryGridUndoesTheClickedRowAfterItsQuestion) {
    {
        db::Database d = seed();
        Add_Item(d, "A", "Anvil", 10);
    }
    Frm_Main_Basic& w = open_window();
    struct Case {
        Page page;
        const char* title;
        int method;
        double qty;
        bool active;            // the item before
        const char* item_after; // Qty|Active
        bool frame_stays;       // the frame over the emptied grid
    } cases[] = {
        {Page::Add, "Undo this addition?", 0, 2.5, true, "7.5|1", true},   // unrounded
        {Page::New_Item, "Undo this addition?", 4, 10, true, "10.0|0", true},
        {Page::Subtract, "Undo this subtraction?", 1, 3, true, "13.0|1", false},
        {Page::Replace, "Restore Original Value?", 3, 4, true, "4.0|1", false},
        {Page::History, "Unprocess this item?", 7, 1, false, "10.0|1", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(Info_Of(c.page).caption);
        Master_DB()->exec("DELETE FROM History; UPDATE Inventory SET Qty = 10, Active = " + std::to_string(c.active));
        Add_History(*Master_DB(), "A", c.method, c.qty, "2007-02-01 10:00:00");
        w.Show_Page(Page::Inventory);
        w.Show_Page(c.page);
        ASSERT_EQ(w.DB_History()->rowCount(), 1);
        const std::string before = Query_Rows(*Master_DB(), "SELECT Qty, Active FROM Inventory");
        for (forms::Answer reply : {forms::Answer::No, forms::Answer::Yes}) {
            Stop_Timers(w);
            w.Timer1()->start();
            prompts.expectMessage({.title = c.title, .text = "Are you sure?", .buttons = forms::Buttons::YesNo,
                                   .defaultButton = forms::Answer::No, .reply = reply, .icon = forms::Icon::None});
            Click_Cell(c.page, 0, 0, true);
            prompts.verify();
            EXPECT_FALSE(w.Timer1()->isActive());
            EXPECT_TRUE(w.Timer2()->isActive());
        }
        EXPECT_NE(before, Query_Rows(*Master_DB(), "SELECT Qty, Active FROM Inventory"));
        EXPECT_EQ(Query_Rows(*Master_DB(), "SELECT Qty, Active FROM Inventory"), std::string(c.item_after) + "\n");
        EXPECT_EQ(Query_Rows(*Master_DB(), "SELECT count(*) FROM History"), "0\n");
        EXPECT_EQ(w.DB_History()->rowCount(), 0);
        EXPECT_EQ(w.Grid_Frame(c.page)->isVisible(), c.frame_stays);
    }
}

TEST_F(Grid_Events_Test, TheUndoTakesTheClickedRowAndRefusesAnEmptyQuantity) {
    {
        db::Database d = seed();
        Add_Item(d, "A", "Anvil", 10);
        Add_Item(d, "B", "Bolt", 10);
        Add_History(d, "A", 0, 2, "2007-02-01 10:00:00");   // newest first: row 1
        Add_History(d, "B", 0, 3, "2007-02-02 10:00:00");   // row 0
        d.exec("UPDATE History SET Qty = NULL WHERE Item_Number = 'B'");
    }
    Frm_Main_Basic& w = open_window();
    w.Show_Page(Page::Add);
    ASSERT_EQ(w.DB_History()->rowCount(), 2);
    ASSERT_EQ(w.DB_History()->current_row(), 0);
    const forms::testing::ExpectedMessage sure{.title = "Undo this addition?", .text = "Are you sure?",
                                               .buttons = forms::Buttons::YesNo, .defaultButton = forms::Answer::No,
                                               .reply = forms::Answer::Yes};
    // Row 1's button while row 0 is current: row 1 (A) is undone.
    prompts.expectMessage(sure);
    Click_Cell(Page::Add, 1, 0, true);
    EXPECT_EQ(Query_Rows(*Master_DB(), "SELECT Item_Number, Qty FROM Inventory ORDER BY 1"), "A|8.0\nB|10.0\n");
    EXPECT_EQ(Query_Rows(*Master_DB(), "SELECT Item_Number FROM History"), "B\n");
    // B's journal row has no quantity: logged, nothing changes.
    ASSERT_EQ(w.DB_History()->rowCount(), 1);
    prompts.expectMessage(sure);
    Expect_Log_Error(Undo_Empty_Quantity_Text, "UnProcess_This_Item");
    Stop_Timers(w);
    Click_Cell(Page::Add, 0, 0, true);
    EXPECT_EQ(Query_Rows(*Master_DB(), "SELECT Item_Number, Qty FROM Inventory ORDER BY 1"), "A|8.0\nB|10.0\n");
    EXPECT_EQ(Query_Rows(*Master_DB(), "SELECT Item_Number FROM History"), "B\n");
    EXPECT_TRUE(w.Timer2()->isActive());
    // No row: no question, Timer2 only.
    Stop_Timers(w);
    w.History_Row_Button(Page::Add, w.DB_History()->index(5, 0));
    EXPECT_TRUE(w.Timer2()->isActive());
}

}  // namespace tb::testing
