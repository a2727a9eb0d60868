// The main window's load and its shut-down.
#include "windows/Frm_Main_Basic.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QGroupBox>
#include <functional>

#include "forms/Timer.h"
#include "stock/Common.h"
#include "stock/Item_Numbers.h"
#include "stock/Stock_Database.h"

namespace tb {

// Brings the window to its starting state and shuts it down once. Each load step runs in a try of
// its own, so an exception in one, such as the database open, still lets the later steps run.
// loaded_ is set last, because resizeEvent ignores size changes until then and afterwards snaps
// the window back to the design_size_ taken here.
void Frm_Main_Basic::Form_Load() {
    auto step = [](const std::function<void()>& f) {
        try {
            f();
        } catch (...) {
        }
    };
    step([this] { Jump_To_Record_ID = -1; });
    step([this] { design_size_ = size(); });
    step([] { Common().Comm_Port_Open = false; });
    step([] { Open_DataBase_File(); });
    step([this] { Update_Comparison_Menu(); });
    step([this] {
        Inventory_Sort = {false, "Description", "Description"};
        Compare_Sort = {false, "Description", "Description"};
        History_Sort = {true, "Time_Stamp", "Time_Stamp"};
    });
    step([] { Check_For_Invalid_Chars(); });
    step([this] { Update_Inventory_Data_Set(); });
    step([this] { Update_Screen_Display(); });
    step([this] {
        for (Page p : {Page::Add, Page::Subtract, Page::Replace, Page::Compare, Page::New_Item})
            for (int n = 1; n <= 100; ++n) Quantity_Box(p)->addItem(QString::number(n));
    });
    // A step of its own, so the boxes are set to 1 even when filling the lists has thrown.
    step([this] {
        for (Page p : {Page::Add, Page::Subtract, Page::Replace, Page::Compare, Page::New_Item})
            Quantity_Box(p)->setEditText(QStringLiteral("1"));
    });
    loaded_ = true;
}

void Frm_Main_Basic::Form_Activate() {
    setWindowTitle(QStringLiteral("Tallybook"));
    if (QGroupBox* f = Grid_Frame(Page::Inventory)) f->setVisible(db_inventory_->rowCount() > 0);
}

void Frm_Main_Basic::Exit_Application() {
    if (exit_done_) return;
    // Set before the work, so a second call returns at once, even after a trim that threw.
    exit_done_ = true;
    try {
        timer1_->stop();
        timer2_->stop();
        timer3_->stop();
    } catch (...) {
    }
    try {
        Trim_History_At_Exit();
    } catch (...) {
    }
}

void Frm_Main_Basic::closeEvent(QCloseEvent* event) {
    Exit_Application();
    event->accept();
}

}  // namespace tb
