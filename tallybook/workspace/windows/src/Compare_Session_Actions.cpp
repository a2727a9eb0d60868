/*
 * Carries out the main window's comparison commands: counts are staged item by item, shown with
 * their totals, and then reported, cleared or written over the stock. Find_Compare stages a count
 * and then has the window refresh the grid, the totals and the display; the double click turns a
 * staged row into a new stock item. Handlers that call Suspend_Timers finish with Start_Timer2, on
 * their early returns too. Where a handler has a try block, a standard exception ends its work and
 * goes to Log_Error.
 */
#include "windows/Compare_Session_Actions.h"

#include <QComboBox>
#include <QLineEdit>
#include <QLocale>

#include "forms/Prompts.h"
#include "stock/Common.h"
#include "stock/Compare_Session.h"
#include "stock/Compare_Totals.h"
#include "stock/Comparison_Table.h"
#include "stock/Item_Numbers.h"
#include "stock/Item_Routines.h"
#include "stock/Library.h"
#include "stock/Log_Error.h"
#include "stock/Numbers.h"
#include "stock/Readers.h"
#include "stock/Stock_Database.h"
#include "windows/Frm_Main_Basic.h"

namespace tb {
namespace {

forms::Answer Ask(const QString& text, const QString& title, forms::Answer default_answer) {
    return forms::message(text, title, forms::Buttons::YesNo, default_answer, forms::Icon::None);
}

// The compare grid again in its sort order; the totals stay as they are.
void Requery_Compare_Grid(Frm_Main_Basic& window) {
    window.DB_Scanner()->requery(Compare_List_Query(window.Compare_Sort));
}

// A stored cell of the compare grid; null when the row is gone.
db::Value Cell(Frm_Main_Basic& window, int row, const char* column) {
    return window.DB_Scanner()->stored_value(row, column).value_or(db::Value());
}

const QString New_Session_Question = QStringLiteral("This action will reset all current comparison scans.\r\nContinue?");

}  // namespace

// Stages the count typed on the Compare page. Text with invalid characters, or a quantity of 0 or
// less, does nothing beyond restarting the timer. Declining to create a missing item still stages
// the count, while declining to re-activate an inactive one does not. Example: an unknown item
// with quantity 5 and the answer Yes is added with stock 5, opened in the editor if it got an id,
// and staged with 5 as well.
void Compare_Session_Actions::Find_Compare(Frm_Main_Basic& window) {
    window.Suspend_Timers();
    try {
        const QString text = window.Search_Box(Page::Compare)->text();
        if (!Item_Number_Has_Invalid_Chars(text)) {
            // Throws "Overflow" beyond 32 bits: nothing is staged then.
            const std::int32_t quantity =
                Nz_Long(db::Value(Leading_Number(window.Quantity_Box(Page::Compare)->currentText())));
            const QString item = trimBlanks(text);
            if (quantity > 0) {
                // Looked up once, before any question: the staging below gets this result even
                // when the item has been added or re-activated meanwhile.
                const std::optional<Compare_Catalogue_Item> found = Find_Compare_Item(*Master_DB(), item);
                bool stage = true;
                if (!found) {
                    // Staged on either answer.
                    if (Ask(Add_New_Item_Question, QStringLiteral("Add New Item"), forms::Answer::Yes) ==
                        forms::Answer::Yes) {
                        const std::int64_t id =
                            Add_This_Item(item, db::Currency::fromInt(quantity), &window.Last_Added_ID);
                        if (id > 0) {
                            window.hooks().editor->Show_Editor_Form(window, QStringLiteral("Add Record"),
                                                                    QStringLiteral("Add Inventory Item"),
                                                                    QString::number(id));
                        }
                    } else {
                        window.Set_Search_Focus();
                    }
                } else if (!found->Active) {
                    if (Ask(Reactivate_Item_Question, QStringLiteral("Re-activate item"), forms::Answer::Yes) ==
                        forms::Answer::Yes) {
                        Re_Activates_This_Item_Number(item);
                    } else {
                        window.Set_Search_Focus();
                        stage = false;
                    }
                }
                if (stage) {
                    Stage_Compare_Count(*Master_DB(), item, quantity, found);
                    window.Update_Compare_DataSet();
                    window.Update_Screen_Display();
                }
            }
        }
    } catch (const std::exception& e) {
        Log_Error(e, QStringLiteral("Find_Compare"));
    }
    // Outside the try block, so the timer starts again after a logged error as well.
    window.Start_Timer2();
}

// Requeries the grid first and then refills the cost and price boxes. With no stock database open
// the totals keep their default values, and a box the window does not have is skipped.
void Compare_Session_Actions::Update_Compare_DataSet(Frm_Main_Basic& window) {
    try {
        Requery_Compare_Grid(window);
        Compare_Totals totals;
        if (Stock_DB().is_open()) totals = Read_Compare_Totals(*Master_DB());
        const QLocale locale = QLocale::system();
        const QString cost = Compare_Total_Text(totals.rows, totals.cost, locale);
        const QString price = Compare_Total_Text(totals.rows, totals.price, locale);
        if (auto* box = window.findChild<QLineEdit*>(QStringLiteral("txtCost"))) box->setText(cost);
        if (auto* box = window.findChild<QLineEdit*>(QStringLiteral("txtPrice"))) box->setText(price);
    } catch (const std::exception& e) {
        Log_Error(e, QStringLiteral("Update_Compare_DataSet"));
    }
}

// The answer comes from the database file and not from the grid, so the handlers that clear a
// session call this after Clear_Compare_Session.
void Compare_Session_Actions::Update_Comparison_Menu(Frm_Main_Basic& window) {
    try {
        window.Set_Comparison_Enabled(Compare_Rows_Exist(Get_Database_File_Name()));
    } catch (const std::exception& e) {
        Log_Error(e, QStringLiteral("Update_Comparison_Menu"));
    }
}

void Compare_Session_Actions::Compairson_View_Report_Click(Frm_Main_Basic& window) {
    window.Suspend_Timers();
    // Rebuilt before the report opens, so that the report does not show the table of an earlier
    // comparison.
    Rebuild_Comparison_Table();
    window.Show_Report();
    window.Start_Timer2();
}

void Compare_Session_Actions::Comparison_Clear_Scanning_Click(Frm_Main_Basic& window) {
    // The timers are left as they are.
    try {
        if (Ask(New_Session_Question, Common().App_Title, forms::Answer::Yes) != forms::Answer::Yes) return;
        Clear_Compare_Session(*Master_DB());
        Requery_Compare_Grid(window);
        window.Update_Comparison_Menu();
        window.Update_Screen_Display();
    } catch (const std::exception& e) {
        Log_Error(e, QStringLiteral("Comparison_Clear_Scanning_Click"));
    }
}

// The same reset as Comparison_Clear_Scanning_Click, but with the timers stopped while the
// question is open and the screen display refreshed even after a No.
void Compare_Session_Actions::Cmd_Compare_New_Session_Click(Frm_Main_Basic& window) {
    window.Suspend_Timers();
    try {
        const QString question = QStringLiteral("This action will reset all current Comparision scans.\r\nContinue?");
        if (Ask(question, Common().App_Title, forms::Answer::Yes) == forms::Answer::Yes) {
            Clear_Compare_Session(*Master_DB());
            window.Update_Comparison_Menu();
            Requery_Compare_Grid(window);
        }
        window.Update_Screen_Display();
    } catch (const std::exception& e) {
        Log_Error(e, QStringLiteral("Cmd_Compare_New_Session_Click"));
    }
    window.Start_Timer2();
}

// The default answer is No here, unlike in the session resets: a Yes replaces the stock quantities
// with the counts. The inventory grid is requeried after the update, so it shows the new
// quantities.
void Compare_Session_Actions::Replace_Stock_With_Comparison_Click(Frm_Main_Basic& window) {
    window.Suspend_Timers();
    const QString question = QStringLiteral(
        "This action will update all current stock values\r\nwith the physical inventory counts.  Are you sure?");
    if (Ask(question, QStringLiteral("Update Inventory Quantities?"), forms::Answer::No) == forms::Answer::Yes) {
        Update_Inventory_Stock_Counts();
        window.Update_Inventory_Data_Set();
    }
    window.Start_Timer2();
}

void Compare_Session_Actions::TDB_Scanner_Delete_Row(Frm_Main_Basic& window, int row) {
    window.Suspend_Timers();
    // Read before the question, so the answer applies to the row that was picked even if the grid
    // changes meanwhile. With a key below 1 nothing is asked or deleted.
    const std::int64_t key = Nz_Key(Cell(window, row, "Scanner_Data_ID"));
    if (key >= 1 && Ask(QStringLiteral("Are you Sure"), QStringLiteral("Delete this Record"), forms::Answer::No) ==
                        forms::Answer::Yes) {
        Delete_Scanner_Data(key);
        // The totals and the menu stay as they are.
        Requery_Compare_Grid(window);
    }
    window.Start_Timer2();
}

// Offers to add the item of a staged row when the stock does not know its number yet. An empty or
// known number ends at once. The new item starts with Empty_Stock, not with the staged count.
void Compare_Session_Actions::TDB_Scanner_DblClick(Frm_Main_Basic& window, int row) {
    window.Suspend_Timers();
    // Trimmed, so the test and the creation look for the same number.
    const QString item = Nz_String(Cell(window, row, "Item_Number"));
    // Fetched together with the number, before the question, so the record deleted later is the
    // one that was double-clicked.
    const db::Value key = Cell(window, row, "Scanner_Data_ID");
    if (item.isEmpty() || Is_This_Item_Number_In_the_System(item, Item_Field::Item_Number)) {
        window.Start_Timer2();
        return;
    }
    if (Ask(QStringLiteral("Add this Item?"), QStringLiteral("Add New Item"), forms::Answer::Yes) != forms::Answer::Yes) {
        window.Set_Search_Focus();
        window.Start_Timer2();
        return;
    }
    // The count goes only when the item came to be: after a failed add it
    // would be lost with nothing to show for it.
    if (Add_This_Item(item, Empty_Stock, &window.Last_Added_ID) > 0) Delete_Scanner_Data(Nz_Key(key));
    window.Update_Inventory_Data_Set();
    window.Start_Timer2();
}

}  // namespace tb
