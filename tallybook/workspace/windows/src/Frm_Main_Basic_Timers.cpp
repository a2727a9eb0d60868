// The main window's three timers: the delayed search (Timer1) and the two focus returns.
#include "windows/Frm_Main_Basic.h"

#include <QLabel>
#include <QLineEdit>

#include "forms/Timer.h"
#include "stock/Item_Numbers.h"

namespace tb {

// Tags only the timers that were running as "Disabled"; an idle timer keeps its tag.
void Frm_Main_Basic::Suspend_Timers() {
    for (forms::Timer* t : {timer1_, timer2_, timer3_}) {
        if (t->isActive()) {
            t->stop();
            t->setProperty("Tag", QStringLiteral("Disabled"));
        }
    }
}

void Frm_Main_Basic::Start_Timer2() { timer2_->start(); }
void Frm_Main_Basic::Start_Timer3() { timer3_->start(); }

// Stops all three timers first, so none fires again during the requery. Each path ends by starting
// Timer2, which brings the focus back. Text with invalid characters skips the search and leaves
// the grid as it was.
void Frm_Main_Basic::Timer1_Timer() {
    Suspend_Timers();
    Page page = Current_Page();
    if (page == Page::Inventory) {
        if (Item_Number_Has_Invalid_Chars(Search_Box(page)->text())) {
            Start_Timer2();
            return;
        }
        Update_Inventory_Data_Set();
        // -1 means no jump is waiting. The move follows the requery so that it acts on the new
        // rows, and the reset keeps it from repeating on the next search.
        if (Jump_To_Record_ID != -1) {
            db_inventory_->move_to_key(Jump_To_Record_ID);
            Jump_To_Record_ID = -1;
        }
    } else if (page == Page::Compare) {
        Update_Compare_DataSet();
    }
    Start_Timer2();
}

// Stops itself first, so it acts once per start.
void Frm_Main_Basic::Timer2_Timer() {
    timer2_->stop();
    for (QLabel* l : lb_scanned_) l->hide();
    Set_Search_Focus();
}

void Frm_Main_Basic::Timer3_Timer() {
    timer3_->stop();
    Set_Search_Focus();
}

}  // namespace tb
