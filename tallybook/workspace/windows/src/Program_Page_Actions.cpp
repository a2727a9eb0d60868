#include "windows/Program_Page_Actions.h"

#include <QComboBox>
#include <QLineEdit>
#include <QRadioButton>
#include <array>
#include <optional>

#include "db/Statement.h"
#include "forms/Convert.h"
#include "forms/Prompts.h"
#include "stock/Common.h"
#include "stock/Entry_Posting.h"
#include "stock/Item_Numbers.h"
#include "stock/Item_Routines.h"
#include "stock/Library.h"
#include "stock/Log_Error.h"
#include "stock/Readers.h"
#include "windows/Data_Set_Queries.h"
#include "windows/Frm_Main_Basic.h"
#include "windows/Main_Window_Posting.h"

namespace tb {
namespace {

// The questions of the Inventory page's Find, by search kind.
struct Search_Kind {
    Item_Field field;
    QString inactive_question;   // title "Re-activate item"
    QString missing_question;
    QString missing_title;
};
const std::array<Search_Kind, 3>& Search_Kinds() {
    static const std::array<Search_Kind, 3> kinds{{
        {Item_Field::Item_Number, Reactivate_Item_Question, Add_New_Item_Question, QStringLiteral("Add New Item")},
        {Item_Field::Vendor,
         QStringLiteral("There is an item with this Vendor already in the system.\r\n"
                        "It is set as Inactive. Would you like to Re-activate it?"),
         QStringLiteral("Unable to find a matching vendor.\r\nWould you like to add a new item?"),
         QStringLiteral("Search Result")},
        {Item_Field::Description,
         QStringLiteral("There is an item with this description that is already in the system.\r\n"
                        "It is set as Inactive. Would you like to Re-activate it?"),
         QStringLiteral("Unable to find a matching description.\r\nWould you like to add a new item?"),
         QStringLiteral("Search Result")},
    }};
    return kinds;
}

bool Ask_Yes(const QString& text, const QString& title) {
    return forms::message(text, title, forms::Buttons::YesNo, forms::Answer::Yes, forms::Icon::None) ==
           forms::Answer::Yes;
}

// The first checked option among Option1(first) ... Option1(last), as an
// index from 0; nullopt when none is checked.
std::optional<int> Checked_Option(Frm_Main_Basic& window, int first, int last) {
    for (int i = first; i <= last; ++i)
        if (window.Option1(i)->isChecked()) return i - first;
    return std::nullopt;
}

void Edit_Item(Frm_Main_Basic& window, const char* caption, const char* title, std::int64_t id) {
    window.hooks().editor->Show_Editor_Form(window, QString::fromLatin1(caption), QString::fromLatin1(title),
                                            QString::number(id));
}

// The steps of Find_All_Items between stopping and starting the timers.
void Run_Find_All_Items(Frm_Main_Basic& window) {
    const QString text = window.Search_Box(Page::Inventory)->text();
    if (Item_Number_Has_Invalid_Chars(text)) return;
    window.Update_Inventory_Data_Set();
    const QString search = trimBlanks(text);
    const std::optional<int> option = Checked_Option(window, 0, 2);
    if (!option) return;
    const Search_Kind& kind = Search_Kinds()[size_t(*option)];
    Data_Set_Model& grid = *window.DB_Inventory();

    QString inactive_item;
    if (Is_This_Item_Number_In_the_System_As_Inactive(search, kind.field, inactive_item)) {
        if (Ask_Yes(kind.inactive_question, QStringLiteral("Re-activate item"))) {
            // The item the test found (for a vendor or a description, the
            // first with it), not the search text.
            Re_Activates_This_Item_Number(inactive_item);
            grid.requery_again();
        }
        window.Set_Search_Focus();
        return;
    }
    if (!Is_This_Item_Number_In_the_System(search, kind.field)) {
        if (!Ask_Yes(kind.missing_question, kind.missing_title)) {
            window.Set_Search_Focus();
            return;
        }
        if (kind.field != Item_Field::Item_Number) {
            // The user enters the new item there.
            window.Show_Page(Page::New_Item);
            return;
        }
        const std::int64_t id = Add_This_Item(search, db::Currency::fromInt(1), &window.Last_Added_ID);
        window.Update_Inventory_Data_Set();
        window.Suspend_Timers();
        // Only on the item just created: 0 (the trimmed number exists, or the
        // add failed and was reported) opens nothing.
        if (id > 0) Edit_Item(window, "Add Record", "Add Inventory Item", id);
        window.Start_Timer2();
        if (id > 0) grid.move_to_key(id);
        return;
    }

    // Found. With Filter_Search off the grid moves to the jump lookup's
    // item; on, it shows only the matches, the first current, and an item
    // number moves to the exact item.
    const bool filter = Common().Filter_Search;
    std::optional<std::int64_t> exact;
    if (kind.field == Item_Field::Item_Number) exact = Find_Item_ID(*Master_DB(), search);
    if (!filter) {
        if (window.Jump_To_Record_ID != -1) grid.move_to_key(window.Jump_To_Record_ID);
    } else if (exact) {
        grid.move_to_key(*exact);
    }
    if (!Common().Product_Found) return;
    const std::optional<std::int64_t> current = grid.current_key();
    // No editor on whatever row happens to be current: the lookup found
    // nothing the grid holds (pattern characters in the text).
    if (!current || (!filter && window.Jump_To_Record_ID == -1)) return;
    if (kind.field == Item_Field::Item_Number && current != exact) return;
    window.Jump_To_Record_ID = *current;
    window.Suspend_Timers();
    Edit_Item(window, "Edit Record", "Edit Inventory Item", *current);
}

// The steps of Find_AddNew between stopping and starting the timers.
void Run_Find_AddNew(Frm_Main_Basic& window) {
    // The text as it stands: a blank-padded existing number is no item here.
    const QString text = window.Search_Box(Page::New_Item)->text();
    if (Item_Number_Has_Invalid_Chars(text)) return;
    QString inactive_item;
    Data_Set_Model& grid = *window.DB_Inventory();
    if (Is_This_Item_Number_In_the_System_As_Inactive(text, Item_Field::Item_Number, inactive_item)) {
        if (Ask_Yes(Reactivate_Item_Question, QStringLiteral("Re-activate item"))) Re_Activates_This_Item_Number(text);
    } else if (!Is_This_Item_Number_In_the_System(text, Item_Field::Item_Number)) {
        const db::Currency stock = Nz_Currency(Text_Value(window.Quantity_Box(Page::New_Item)->currentText()));
        const std::int64_t id = Add_This_Item(text, stock, &window.Last_Added_ID);
        window.Update_Inventory_Data_Set();
        // By key: the stored number is the trimmed text. Only the item just
        // created is edited.
        if (id > 0) {
            grid.move_to_key(id);
            Edit_Item(window, "Add Record", "Add Inventory Item", id);
        }
    } else if (const std::optional<std::int64_t> id = Find_Item_ID(*Master_DB(), text)) {
        // The item itself, not the grid's current row (the grid may hold
        // another search's rows).
        grid.move_to_key(*id);
        Edit_Item(window, "Edit Record", "Edit Inventory Item", *id);
    }
    window.Update_Screen_Display();
    window.Update_History_DataSet();
}

// The History page's column for option 3, 4 or 5 (given from 0).
constexpr std::array<Search_Column, 3> History_Search_Columns = {Search_Column::Description,
                                                                 Search_Column::Vendor_Code,
                                                                 Search_Column::Item_Number};

void Post_Page_Entry(Frm_Main_Basic& window, Page page, Posting_Kind kind) {
    Main_Window_Posting posting(window);
    Post_Entry(posting, kind, window.Search_Box(page)->text(), window.Quantity_Box(page)->currentText());
}

}  // namespace

void Program_Page_Actions::Find_Add(Frm_Main_Basic& window) { Post_Page_Entry(window, Page::Add, Posting_Kind::Add); }

void Program_Page_Actions::Find_Subtract(Frm_Main_Basic& window) {
    Post_Page_Entry(window, Page::Subtract, Posting_Kind::Subtract);
}

void Program_Page_Actions::Find_Replace(Frm_Main_Basic& window) {
    Post_Page_Entry(window, Page::Replace, Posting_Kind::Replace);
}

void Program_Page_Actions::Find_All_Items(Frm_Main_Basic& window) {
    window.Jump_To_Record_ID = -1;
    window.Suspend_Timers();
    try {
        Run_Find_All_Items(window);
    } catch (const std::exception& e) {
        Log_Error(e, QStringLiteral("Find_All_Items"));
    }
    window.Start_Timer2();
}

void Program_Page_Actions::Find_AddNew(Frm_Main_Basic& window) {
    window.Suspend_Timers();
    try {
        Run_Find_AddNew(window);
    } catch (const std::exception& e) {
        Log_Error(e, QStringLiteral("Find_AddNew"));
    }
    window.Start_Timer2();
}

void Program_Page_Actions::Find_History(Frm_Main_Basic& window) {
    window.Suspend_Timers();
    try {
        const QString text = window.Search_Box(Page::History)->text();
        const std::optional<int> option = Checked_Option(window, 3, 5);
        if (!Item_Number_Has_Invalid_Chars(text) && option) {
            std::optional<std::int64_t> key;
            {
                const std::shared_ptr<db::Database> database = Master_DB();
                db::Statement find = Bound_Statement(
                    *database, History_Find_Query(Page::History, window.History_Sort, Common().Max_History_Size,
                                                  History_Search_Columns[size_t(*option)], forms::toStd(text)));
                if (find.step()) key = find.int64(0);
            }
            if (key) window.DB_History()->move_to_key(*key);
        }
    } catch (...) {
        // A failed search leaves the grid as it was, silently.
    }
    window.Start_Timer2();
}

}  // namespace tb
