/*
 * Opens the item editor modally for one Inventory key and refreshes the grid if the editor reports
 * a change. An exception is logged and goes no further, so the caller gets no sign of it.
 */
#include "windows/Program_Editor_Actions.h"

#include "stock/Log_Error.h"
#include "stock/Readers.h"
#include "windows/Frm_Main_Basic.h"

namespace tb {

void Program_Editor_Actions::Show_Editor_Form(Frm_Main_Basic& window, const QString& caption,
                                              const QString& title, const QString& key) {
    try {
        const std::int64_t id = Nz_Key(Text_Value(key));
        // A key of 0 or below stops here, before a window is built.
        if (id <= 0) return;
        std::unique_ptr<Editor_Window> editor = window.hooks().factory->Frm_Editor(&window);
        editor->Set_ID(QString::number(id));
        editor->Set_Table_Name(QStringLiteral("Inventory"));
        editor->New_Caption(caption);
        editor->New_Title(title);
        editor->exec();
        if (editor->Get_Dirty_Flag() && window.Current_Page() == Page::Inventory) {
            window.Update_Inventory_Data_Set();
            // Follows the reload, so the key is looked up among the new rows.
            window.DB_Inventory()->move_to_key(id);
        }
        editor.reset();
        window.Set_Search_Focus();
    } catch (const std::exception& e) {
        Log_Error(e, QStringLiteral("Show_Editor_Form"));
    }
}

}  // namespace tb
