// The program's compare session on the main window: the Compare page's
// count entry, its grid with the totals below it, the Comparison menu's
// enabled state and commands, the page's "Start a New Session" button, and
// the compare grid's row button and double-click. The work on the stock
// database is in stock/Compare_Session.h and stock/Comparison_Table.h.
#pragma once

#include "windows/Main_Window_Hooks.h"

namespace tb {

class Compare_Session_Actions final : public Compare_Actions {
public:
    // One count from the page: the item number typed in txt_Search_Compare
    // (blanks trimmed), the quantity of Cbo_Compare (its leading number,
    // rounded to a whole number); an unknown item may be added, an inactive
    // one re-activated; then the count is staged. Timer2 starts on every way
    // out.
    void Find_Compare(Frm_Main_Basic& window) override;
    // Requeries the compare grid in its sort order and shows the totals in
    // txtCost and txtPrice in the system's currency format.
    void Update_Compare_DataSet(Frm_Main_Basic& window) override;
    // Enables the Comparison menu exactly when a compare row exists; a
    // failed question leaves it as it was.
    void Update_Comparison_Menu(Frm_Main_Basic& window) override;
    // "View Report": builds Compare again, then the comparison report options.
    void Compairson_View_Report_Click(Frm_Main_Basic& window) override;
    // "Start a New Session", from the menu and from the page's button.
    void Comparison_Clear_Scanning_Click(Frm_Main_Basic& window) override;
    void Cmd_Compare_New_Session_Click(Frm_Main_Basic& window) override;
    // "Update Stock Values": the stock from the counts, after a question.
    void Replace_Stock_With_Comparison_Click(Frm_Main_Basic& window) override;
    // Deletes the row's count after a question (no question for a row
    // without a key).
    void TDB_Scanner_Delete_Row(Frm_Main_Basic& window, int row) override;
    // Offers to add the row's item to the catalogue when it is not there;
    // once it is added, its count is deleted.
    void TDB_Scanner_DblClick(Frm_Main_Basic& window, int row) override;
};

}  // namespace tb
