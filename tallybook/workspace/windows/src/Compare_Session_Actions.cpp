#include "windows/Compare_Session_Actions.h"

#include <QLineEdit>
#include <QLocale>

#include "forms/Prompts.h"
#include "stock/Common.h"
#include "stock/Compare_Session.h"
#include "stock/Compare_Totals.h"
#include "stock/Comparison_Table.h"
#include "stock/Log_Error.h"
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

const QString New_Session_Question = QStringLiteral("This action will reset all current comparison scans.\r\nContinue?");

}  // namespace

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

void Compare_Session_Actions::Update_Comparison_Menu(Frm_Main_Basic& window) {
    try {
        window.Set_Comparison_Enabled(Compare_Rows_Exist(Get_Database_File_Name()));
    } catch (const std::exception& e) {
        Log_Error(e, QStringLiteral("Update_Comparison_Menu"));
    }
}

void Compare_Session_Actions::Compairson_View_Report_Click(Frm_Main_Basic& window) {
    window.Suspend_Timers();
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

}  // namespace tb
