// The main window's pages: page entry, the data sets' requeries and the screen display.
#include "windows/Frm_Main_Basic.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>

#include "db/Database.h"
#include "stock/Common.h"
#include "stock/Library.h"
#include "stock/Log_Error.h"
#include "stock/Stock_Database.h"
#include "windows/Inventory_Search.h"

namespace tb {

// Requeries the scanner data set with the sort held in the window. An exception is logged and goes
// no further, so a failed query does not reach the caller.
void Compare_Actions::Update_Compare_DataSet(Frm_Main_Basic& window) {
    try {
        window.DB_Scanner()->requery(Compare_List_Query(window.Compare_Sort));
    } catch (const std::exception& e) {
        Log_Error(e, QStringLiteral("Update_Compare_DataSet"));
    }
}

// Search_Box may give null for a page, hence the test. Any exception is dropped without a log
// entry, since a missed focus is harmless.
void Frm_Main_Basic::Set_Search_Focus() {
    try {
        if (QLineEdit* box = Search_Box(Current_Page())) box->setFocus();
    } catch (...) {
    }
}

// Does nothing while the window is hidden. Grids are shown only when their data set has rows, so
// the requery has to come first for the row count to be current.
void Frm_Main_Basic::Update_Screen_Display() {
    if (!isVisible()) return;
    try {
        Page page = Current_Page();
        switch (page) {
        case Page::Inventory:
            Grid_Frame(page)->setVisible(db_inventory_->rowCount() > 0);
            break;
        case Page::Add:
        case Page::Subtract:
        case Page::Replace:
        case Page::New_Item:
            // Puts the quantity back to 1 on every refresh, so a number typed for one item is not
            // carried over to the next.
            Quantity_Box(page)->setEditText(QStringLiteral("1"));
            break;
        case Page::Compare:
            Grid_Frame(page)->setVisible(db_scanner_->rowCount() > 0);
            Quantity_Box(page)->setEditText(QStringLiteral("1"));
            break;
        case Page::History:
            Grid_Frame(page)->setVisible(db_history_->rowCount() > 0);
            break;
        // Has to return here, because the search box is used below without a null test.
        case Page::None: return;
        }
        Search_Box(page)->setFocus();
    } catch (const std::exception& e) {
        Log_Error(e, QStringLiteral("Update_Screen_Display"));
    }
}

// Works only for pages whose table entry has family_is_history set; the others return before any
// query. Those pages share one data set, so the query takes the page to pick its rows, and
// Max_History_Size is passed along as the limit.
void Frm_Main_Basic::Update_History_DataSet() {
    try {
        Page page = Current_Page();
        if (!Info_Of(page).family_is_history) return;
        db_history_->requery(History_List_Query(page, History_Sort, Common().Max_History_Size));
        Grid_Frame(page)->setVisible(db_history_->rowCount() > 0);
    } catch (const std::exception& e) {
        Log_Error(e, QStringLiteral("Update_History_DataSet"));
    }
}

// Reads the Inventory page's own search box, whichever page is current. A jump key is only stored
// here: Timer1_Timer moves to the record after this method has requeried the grid.
void Frm_Main_Basic::Update_Inventory_Data_Set() {
    try {
        std::string text = tb::trimBlanks(Search_Box(Page::Inventory)->text()).toStdString();
        Search_Column column = Inventory_Search_Column();
        bool filter = Common().Filter_Search;
        // The local shared pointer keeps the database alive while Search_Inventory works with the
        // raw pointer. With no open database that pointer is null and the search does no lookups.
        const std::shared_ptr<db::Database> database = Stock_DB().is_open() ? Master_DB() : nullptr;
        const Inventory_Search search = Search_Inventory(database.get(), Inventory_Sort, column, filter, text);
        if (search.jump_key) Jump_To_Record_ID = *search.jump_key;
        db_inventory_->requery(search.list);
        Update_Screen_Display();
    } catch (const std::exception& e) {
        Log_Error(e, QStringLiteral("Update_Inventory_Data_Set"));
    }
}

void Frm_Main_Basic::Update_Compare_DataSet() { hooks_.compare->Update_Compare_DataSet(*this); }

void Frm_Main_Basic::Update_Comparison_Menu() { hooks_.compare->Update_Comparison_Menu(*this); }

// The order matters: the sort is reset first because the requery reads it, then the search option
// is set, then the data is fetched, and focus and display come last.
void Frm_Main_Basic::Select_Tab_Page() {
    Page page = Current_Page();
    if (page == Page::None) return;
    Page_Entry entry = Entry_Of(page);
    if (entry.reset_sort) {
        Grid_Sort_State& s = sort_of(page);
        s.Descending = entry.sort_descending;
        s.Sort_Field = entry.sort_field;
    }
    // setChecked does not emit clicked, so Option1_Click is called by hand to update the label.
    // Entry_Of gives 0 for Inventory, 5 for History and -1 for pages without an option.
    if (entry.check_option >= 0 && !Option1(entry.check_option)->isChecked()) {
        Option1(entry.check_option)->setChecked(true);
        Option1_Click(entry.check_option);
    }
    switch (entry.requery) {
    case Page_Requery::Inventory: Update_Inventory_Data_Set(); break;
    case Page_Requery::History: Update_History_DataSet(); break;
    case Page_Requery::Compare: Update_Compare_DataSet(); break;
    case Page_Requery::None: break;
    }
    Set_Search_Focus();
    Update_Screen_Display();
}

void Frm_Main_Basic::SSTab_Command_Click(int /*previous*/) { Select_Tab_Page(); }

// Options 0 to 2 belong to the Inventory page and higher ones to History, which decides the box
// that gets the focus.
void Frm_Main_Basic::Option1_Click(int index) {
    lbl_search_by_->setText(design_caption(Option1(index)));
    if (QLineEdit* box = Search_Box(index <= 2 ? Page::Inventory : Page::History)) box->setFocus();
}

}  // namespace tb
