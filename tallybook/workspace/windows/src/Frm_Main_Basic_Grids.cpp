// The main window's grid events: header sorting, row buttons, double-clicks.
#include "windows/Frm_Main_Basic.h"

#include <QHeaderView>
#include <QTableView>

#include "forms/Prompts.h"
#include "stock/Log_Error.h"
#include "stock/Readers.h"
#include "stock/Stock_Codes.h"
#include "windows/Cell_Button_Delegate.h"
#include "windows/Main_Window_Posting.h"

namespace tb {
namespace {

// Connects header clicks, row buttons and double-clicks of the grids to their handlers, which run
// inside Guarded under the name of the event. A header click goes through the sort state of the
// grid's family and may reload its data set. A row event first makes that row current in the
// model, then leads to the editor, the barcode prompt, the undo question or a compare hook. The
// inventory and history row handlers suspend the timers before this and call Start_Timer2 at the
// end.
Grid_Family Family_Of(Page page) {
    if (page == Page::Inventory) return Grid_Family::Inventory;
    if (page == Page::Compare) return Grid_Family::Compare;
    return Grid_Family::History;
}

// A text cell as stored (blanks kept); any other value as Nz_String reads it.
QString Stored_Text(const std::optional<db::Value>& value) {
    if (!value) return QString();
    if (const std::string* text = value->getIf<std::string>()) return QString::fromStdString(*text);
    return Nz_String(*value);
}

}  // namespace

void Frm_Main_Basic::wire_grid(QTableView* view, Page page) {
    const Grid_Family family = Family_Of(page);
    // Copied into the lambdas below, which build the handler name from it at each event, so
    // make_grid must have set the object name before.
    const std::string name = view->objectName().toStdString();
    view->horizontalHeader()->setSectionsClickable(true);
    connect(view->horizontalHeader(), &QHeaderView::sectionClicked, this, [this, family, name](int column) {
        Guarded((name + "_HeadClick").c_str(), [this, family, column] { Header_Click(family, column); });
    });
    if (page == Page::Inventory) {
        // setItemDelegate takes no ownership; the view as parent is what deletes the delegate.
        // Columns 0 and 5 must agree with the test in TDB_Inventory_ButtonClick.
        auto* buttons = new Cell_Button_Delegate({0, 5}, view);
        view->setItemDelegate(buttons);
        connect(buttons, &Cell_Button_Delegate::buttonClicked, this, [this](const QModelIndex& index) {
            Guarded("TDB_Inventory_ButtonClick", [this, index] { TDB_Inventory_ButtonClick(index); });
        });
        connect(view, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex& index) {
            Guarded("TDB_Inventory_DblClick", [this, index] { TDB_Inventory_DblClick(index); });
        });
        // Clicks and keys in the grid drive Timer3 (eventFilter).
        inventory_grid_ = view;
        // Both are needed: key events arrive at the view, mouse events at its viewport.
        view->installEventFilter(this);
        view->viewport()->installEventFilter(this);
    } else if (Info_Of(page).family_is_history) {
        auto* buttons = new Cell_Button_Delegate({0}, view);
        view->setItemDelegate(buttons);
        connect(buttons, &Cell_Button_Delegate::buttonClicked, this, [this, page, name](const QModelIndex& index) {
            Guarded((name + "_ButtonClick").c_str(), [this, page, index] { History_Row_Button(page, index); });
        });
    } else if (page == Page::Compare) {
        auto* buttons = new Cell_Button_Delegate({0}, view);
        view->setItemDelegate(buttons);
        connect(buttons, &Cell_Button_Delegate::buttonClicked, this, [this](const QModelIndex& index) {
            Guarded("TDB_Scanner_Delete_Row", [this, index] {
                db_scanner_->move_to_row(index.row());
                hooks_.compare->TDB_Scanner_Delete_Row(*this, index.row());
            });
        });
        connect(view, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex& index) {
            Guarded("TDB_Scanner_DblClick", [this, index] {
                db_scanner_->move_to_row(index.row());
                hooks_.compare->TDB_Scanner_DblClick(*this, index.row());
            });
        });
    }
}

// The data set is reloaded only when Sort_By_Header returns true; otherwise the click leaves the
// rows as they are.
void Frm_Main_Basic::Header_Click(Grid_Family family, int column) {
    switch (family) {
    case Grid_Family::Inventory:
        if (Sort_By_Header(family, db_inventory_->layout(), column, Inventory_Sort)) Update_Inventory_Data_Set();
        break;
    case Grid_Family::Compare:
        if (Sort_By_Header(family, db_scanner_->layout(), column, Compare_Sort)) Update_Compare_DataSet();
        break;
    case Grid_Family::History:
        if (Sort_By_Header(family, db_history_->layout(), column, History_Sort)) Update_History_DataSet();
        break;
    }
}

void Frm_Main_Basic::Edit_Inventory_Row(int row) {
    const QString key = Stored_Text(db_inventory_->stored_value(row, "Inventory_ID"));
    hooks_.editor->Show_Editor_Form(*this, QStringLiteral("Edit Record"), QStringLiteral("Edit Inventory Item"), key);
}

void Frm_Main_Basic::TDB_Inventory_ButtonClick(const QModelIndex& index) {
    const int column = index.column();
    if (column != 0 && column != 5) return;
    Suspend_Timers();
    db_inventory_->move_to_row(index.row());
    if (column == 0) {
        Edit_Inventory_Row(index.row());
    } else {
        // Column 5: the prompt gets the item number as stored, with any blanks, so it still
        // matches the record.
        hooks_.labels->Prompt_Barcode_Quantity(*this, Stored_Text(db_inventory_->stored_value(index.row(), "Item_Number")));
    }
    Start_Timer2();
}

void Frm_Main_Basic::History_Row_Button(Page page, const QModelIndex& index) {
    const History_Undo undo = Undo_Of(page);
    // A page with an empty undo title has no row undo; this returns before the timers are touched.
    if (!*undo.title) return;
    Suspend_Timers();
    const int row = index.row();
    db_history_->move_to_row(row);
    auto cell = [this, row](const char* column) { return db_history_->stored_value(row, column).value_or(db::Value()); };
    const std::int64_t history_id = Nz_Key(cell("History_ID"));
    // An ID below 1 skips the question as well as the undo, but still reaches Start_Timer2. No is
    // the preset answer, so a stray Enter deletes nothing.
    if (history_id >= 1 && forms::message(QStringLiteral("Are you sure?"), QString::fromLatin1(undo.title),
                                          forms::Buttons::YesNo, forms::Answer::No,
                                          forms::Icon::None) == forms::Answer::Yes) {
        const db::Value method = cell("Method");
        // Null when the stored method is not an integer; the item is then undone with an empty
        // method text.
        const std::int64_t* code = method.getIf<std::int64_t>();
        // The journal quantity as stored, unrounded; an unknown method
        // changes nothing but still deletes the row.
        UnProcess_This_Item(*this, Stored_Text(cell("Item_Number")), history_id, Stored_Quantity(cell("Qty")),
                            code ? Method_Display_Text(*code) : QString());
        if (undo.update_history) {
            Update_History_DataSet();
        } else {
            // Caught and logged here instead of in Guarded, so that the repaint and Start_Timer2
            // below still run after a failed requery.
            try {
                db_history_->requery_again();
            } catch (const std::exception& e) {
                Log_Error(e, QStringLiteral("Update_History_DataSet"));
            }
            Grid(page)->viewport()->update();
        }
    }
    Start_Timer2();
}

void Frm_Main_Basic::TDB_Inventory_DblClick(const QModelIndex& index) {
    Suspend_Timers();
    db_inventory_->move_to_row(index.row());
    Edit_Inventory_Row(index.row());
    Start_Timer2();
}

}  // namespace tb
