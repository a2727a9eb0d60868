#pragma once
// A Posting_Window that records what the posting and undo routines ask of
// the main window, in order, for tests that run without any widget.
//
//     Recording_Posting_Window w;
//     Post_Entry(w, Posting_Kind::Add, "A1", "3");
//     EXPECT_EQ(w.calls, (std::vector<std::string>{"Suspend_Timers", "Show_Scan_Status(ADDED)", ...}));

#include <QString>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "stock/Double_Text.h"
#include "stock/Posting_Window.h"

namespace tb::testing {

class Recording_Posting_Window final : public Posting_Window {
public:
    std::vector<std::string> calls;
    bool timer2_active = false;
    std::int64_t last_added_id = 0;
    // Runs inside Show_Editor_Form (the editor is "open"), e.g. to play its OK.
    std::function<void(const QString& key)> during_editor;

    void Suspend_Timers() override {
        timer2_active = false;
        calls.push_back("Suspend_Timers");
    }
    void Start_Timer2() override {
        timer2_active = true;
        calls.push_back("Start_Timer2");
    }
    void Set_Search_Focus() override { calls.push_back("Set_Search_Focus"); }
    void Update_Inventory_Data_Set() override { calls.push_back("Update_Inventory_Data_Set"); }
    void Update_History_DataSet() override { calls.push_back("Update_History_DataSet"); }
    void Show_Scan_Status(const QString& word) override {
        calls.push_back("Show_Scan_Status(" + word.toStdString() + ")");
    }
    void Show_Editor_Form(const QString& caption, const QString& title, const QString& key) override {
        calls.push_back("Show_Editor_Form(" + caption.toStdString() + "," + title.toStdString() + "," +
                        key.toStdString() + ")");
        if (during_editor) during_editor(key);
    }
    void Show_New_Item_Page() override { calls.push_back("Show_New_Item_Page"); }
    void Print_Barcodes_1(const QString& item, double quantity, int mode) override {
        calls.push_back("Print_Barcodes_1(" + item.toStdString() + "," + Double_Text(quantity) + "," +
                        std::to_string(mode) + ")");
    }
    std::int64_t* Last_Added_ID() override { return &last_added_id; }
};

}  // namespace tb::testing
