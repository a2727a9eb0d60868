// Actions of other parts of the workspace that the main window calls by
// name. Each interface has a do-nothing default; the parts that own the
// actions install their implementations, tests install recording fakes.
// Implementations work through the main window's public surface.
#pragma once

#include <QString>

namespace tb {

class Frm_Main_Basic;

// The posting and search actions of the Inventory, Add, Subtract, Replace,
// New Item and History pages.
class Page_Actions {
public:
    virtual ~Page_Actions() = default;
    virtual void Find_Add(Frm_Main_Basic&) {}
    virtual void Find_Subtract(Frm_Main_Basic&) {}
    virtual void Find_Replace(Frm_Main_Basic&) {}
    virtual void Find_All_Items(Frm_Main_Basic&) {}
    virtual void Find_AddNew(Frm_Main_Basic&) {}
    virtual void Find_History(Frm_Main_Basic&) {}
};

// The compare session: the Compare page's entry, its data set and totals,
// the Comparison menu and its commands.
class Compare_Actions {
public:
    virtual ~Compare_Actions() = default;
    virtual void Find_Compare(Frm_Main_Basic&) {}
    // Default: requery the compare data set in its sort order.
    virtual void Update_Compare_DataSet(Frm_Main_Basic& window);
    virtual void Update_Comparison_Menu(Frm_Main_Basic&) {}
    // The Comparison submenu's commands and the Compare page's
    // "Start a New Session" button.
    virtual void Compairson_View_Report_Click(Frm_Main_Basic&) {}
    virtual void Comparison_Clear_Scanning_Click(Frm_Main_Basic&) {}
    virtual void Replace_Stock_With_Comparison_Click(Frm_Main_Basic&) {}
    virtual void Cmd_Compare_New_Session_Click(Frm_Main_Basic&) {}
    // The compare grid's row button and double-click, on the row of
    // DB_Scanner that was clicked (made current before the call).
    virtual void TDB_Scanner_Delete_Row(Frm_Main_Basic&, int /*row*/) {}
    virtual void TDB_Scanner_DblClick(Frm_Main_Basic&, int /*row*/) {}
};

class Label_Actions {
public:
    virtual ~Label_Actions() = default;
    virtual void Print_Barcodes_1(Frm_Main_Basic&, const QString& /*item*/, double /*quantity*/, int /*mode*/) {}
    virtual void Prompt_Barcode_Quantity(Frm_Main_Basic&, const QString& /*item*/) {}
};

class Editor_Actions {
public:
    virtual ~Editor_Actions() = default;
    virtual void Show_Editor_Form(Frm_Main_Basic&, const QString& /*caption*/, const QString& /*title*/,
                                  const QString& /*key*/) {}
};

}  // namespace tb
