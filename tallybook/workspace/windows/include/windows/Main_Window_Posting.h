#pragma once
// The main window as the postings and the undo see it (stock/Posting_Window.h),
// and the undo as the history grids call it.

#include <QString>
#include <cstdint>
#include <optional>

#include "stock/Journal_Undo.h"
#include "stock/Posting_Window.h"
#include "windows/Frm_Main_Basic.h"

namespace tb {

// Forwards each request to the window: its timers, grids and pages, its
// editor hook (hooks().editor) and its label hook (hooks().labels). The
// window must outlive the object; make one per call.
class Main_Window_Posting final : public Posting_Window {
public:
    explicit Main_Window_Posting(Frm_Main_Basic& window) : window_(window) {}

    void Suspend_Timers() override;
    void Start_Timer2() override;
    void Set_Search_Focus() override;
    void Update_Inventory_Data_Set() override;
    void Update_History_DataSet() override;
    // Lb_Scanned 0, 1 and 2 show the word; then Timer2.
    void Show_Scan_Status(const QString& word) override;
    void Show_Editor_Form(const QString& caption, const QString& title, const QString& key) override;
    void Show_New_Item_Page() override;
    void Print_Barcodes_1(const QString& item, double quantity, int mode) override;
    std::int64_t* Last_Added_ID() override { return &window_.Last_Added_ID; }

private:
    Frm_Main_Basic& window_;
};

// The undo of one journal row on this window (stock/Journal_Undo.h): the
// history grids call it after their "Are you sure?" with the row's
// Item_Number, History_ID, Qty as stored (nullopt for NULL) and Method
// display text, then requery their grid.
Undo_Result UnProcess_This_Item(Frm_Main_Basic& window, const QString& item_number, std::int64_t history_id,
                                std::optional<double> quantity, const QString& method_text);

}  // namespace tb
