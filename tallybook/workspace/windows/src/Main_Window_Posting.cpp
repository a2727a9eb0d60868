/*
 * Adapts the main window to the interface the posting code calls, so that code needs no knowledge
 * of the window itself. Calls go on to the window, or to the editor and label actions in its
 * hooks. The UnProcess_This_Item overload here wraps a window in such an adapter and calls the
 * overload that does the work.
 */
#include "windows/Main_Window_Posting.h"

#include <QLabel>

namespace tb {

void Main_Window_Posting::Suspend_Timers() { window_.Suspend_Timers(); }
void Main_Window_Posting::Start_Timer2() { window_.Start_Timer2(); }
void Main_Window_Posting::Set_Search_Focus() { window_.Set_Search_Focus(); }
void Main_Window_Posting::Update_Inventory_Data_Set() { window_.Update_Inventory_Data_Set(); }
void Main_Window_Posting::Update_History_DataSet() { window_.Update_History_DataSet(); }

void Main_Window_Posting::Show_Scan_Status(const QString& word) {
    for (int i = 0; i < 3; ++i) {
        window_.Lb_Scanned(i)->setText(word);
        window_.Lb_Scanned(i)->setVisible(true);
    }
    window_.Start_Timer2();
}

void Main_Window_Posting::Show_Editor_Form(const QString& caption, const QString& title, const QString& key) {
    window_.hooks().editor->Show_Editor_Form(window_, caption, title, key);
}

void Main_Window_Posting::Show_New_Item_Page() { window_.Show_Page(Page::New_Item); }

void Main_Window_Posting::Print_Barcodes_1(const QString& item, double quantity, int mode) {
    window_.hooks().labels->Print_Barcodes_1(window_, item, quantity, mode);
}

Undo_Result UnProcess_This_Item(Frm_Main_Basic& window, const QString& item_number, std::int64_t history_id,
                                std::optional<double> quantity, const QString& method_text) {
    // The adapter lives on the stack for this one call, so the callee must not keep it.
    Main_Window_Posting posting(window);
    return UnProcess_This_Item(posting, item_number, history_id, quantity, method_text);
}

}  // namespace tb
