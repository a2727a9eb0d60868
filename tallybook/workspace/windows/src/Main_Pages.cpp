/*
 * Holds the fixed facts about each page and decides what a button press, a page entry, an undo or
 * a hover leads to, without touching a widget. The functions return plain values that the caller
 * carries out: Select_Tab_Page, for one, applies the result of Entry_Of. The table in Pages() is
 * the one source for both Info_Of and Page_From_Caption. Nothing here changes shared state.
 */
#include "windows/Main_Pages.h"

#include "stock/Double_Text.h"
#include "stock/Library.h"

namespace tb {

// Entries are found by searching, so their order need not follow the enum. Inventory and History
// have nullptr in place of a combo box name, and callers must allow for that.
const std::array<Page_Info, 7>& Pages() {
    static const std::array<Page_Info, 7> pages = {{
        {Page::Inventory, "Inventory", "txt_Search", "Find Item", nullptr, 0, 1, "Find", -1,
         "TDB_Inventory", "InventoryFrame", "Inventory Items", false, -1},
        {Page::Add, "Add", "txt_Search_Add", "Add To Inventory", "cbo_Add", 5, 4, "Enter", 1,
         "TDB_Adds", "Add_Frame", "History of Additions", true, 0},
        {Page::Subtract, "Subtract", "txt_Search_Subtract", "Subtract From Inventory", "cbo_Subtract", 7, 6,
         "Enter", 0, "TDB_Subtract", "Subtract_Frame", "History of Subtractions", true, 1},
        {Page::Replace, "Replace", "txt_Search_Replace", "Replace Inventory Quantities", "cbo_Replace", 9, 8,
         "Enter", 2, "TDB_Replace", "Replace_Frame", "History of Replaced", true, 3},
        {Page::Compare, "Compare", "txt_Search_Compare", "Physical Inventory Comparison", "Cbo_Compare", 11, 10,
         "Enter", -1, "TDB_Scanner_2", "CompareFrame", "Comparison Session", false, -1},
        {Page::New_Item, "New Item", "txt_Search_AddNew", "Add New Items", "cbo_AddNew", 13, 12, "Enter", -1,
         "TDB_Add_New", "Add_New_Frame", "History of New Items Entered", true, 4},
        {Page::History, "History", "txt_Search_History", "Find Item", nullptr, 3, 2, "Find", -1,
         "TDB_History", "HistoryFrame", "History Grid", true, -1},
    }};
    return pages;
}

// An unlisted page gets the empty record, so the result can be read without a check. Page::None,
// for example, has family_is_history false and Update_History_DataSet returns at once.
const Page_Info& Info_Of(Page page) {
    static const Page_Info none{Page::None, "", "", "", nullptr, -1, -1, "", -1, "", "", "", false, -1};
    for (const Page_Info& p : Pages())
        if (p.page == page) return p;
    return none;
}

// Blanks around the text are ignored, but case counts. A text that matches no caption gives
// Page::None.
Page Page_From_Caption(const QString& text) {
    QString t = tb::trimBlanks(text);
    for (const Page_Info& p : Pages())
        if (t == QLatin1String(p.caption)) return p.page;
    return Page::None;
}

// Turns a button caption and page into an ordered list of steps. A blank search drops only the
// action: "Enter" on Add still clears the search, focuses it and sets the quantity to one. An
// unknown caption, or one that does not fit the page, gives an empty plan.
Dispatch_Plan Plan_Dispatch(const QString& caption_text, Page page, bool blank) {
    using S = Dispatch_Step;
    std::string caption = tb::trimBlanks(caption_text).toStdString();
    Dispatch_Plan plan;
    // Must be called before the other steps are added, because the action needs the search text
    // that Clear_Search removes.
    auto action = [&](Page_Action a) {
        if (!blank) {
            plan.action = a;
            plan.steps.push_back(S::Run_Action);
        }
    };
    if (caption == "Find") {
        if (page == Page::Inventory) action(Page_Action::Find_All_Items);
        else if (page == Page::History) action(Page_Action::Find_History);
        else return plan;
        plan.steps.insert(plan.steps.end(), {S::Clear_Search, S::Focus_Search});
    } else if (caption == "Enter") {
        switch (page) {
        case Page::Add: action(Page_Action::Find_Add); break;
        case Page::Subtract: action(Page_Action::Find_Subtract); break;
        case Page::Replace: action(Page_Action::Find_Replace); break;
        case Page::Compare: action(Page_Action::Find_Compare); break;
        case Page::New_Item: action(Page_Action::Find_AddNew); break;
        default: return plan;
        }
        plan.steps.insert(plan.steps.end(), {S::Clear_Search, S::Focus_Search, S::Quantity_One});
        // Comes last, so the menu is updated after the action has run.
        if (page == Page::Compare) plan.steps.push_back(S::Update_Comparison_Menu);
    } else if (caption == "Clear") {
        // "Clear" ignores the blank flag and runs no action. The search is cleared before the
        // requery, because Update_Inventory_Data_Set reads the text from the box.
        switch (page) {
        case Page::Inventory:
            plan.steps = {S::Clear_Search, S::Update_Inventory_Data_Set, S::Focus_Search};
            break;
        case Page::Add:
            plan.steps = {S::Clear_Search, S::Quantity_One, S::Update_History_DataSet, S::Focus_Search};
            break;
        case Page::Subtract:
        case Page::Replace:
        case Page::New_Item:
            plan.steps = {S::Clear_Search, S::Update_History_DataSet, S::Quantity_One, S::Focus_Search};
            break;
        case Page::Compare:
            plan.steps = {S::Clear_Search, S::Update_Compare_DataSet, S::Quantity_One, S::Focus_Search};
            break;
        case Page::History:
            plan.steps = {S::Clear_Search, S::Update_History_DataSet, S::Focus_Search};
            break;
        case Page::None: break;
        }
    }
    return plan;
}

// Inventory and Compare start sorted by Description ascending; the history pages start with the
// latest Time_Stamp. The last value is the search option to check, with -1 for none.
Page_Entry Entry_Of(Page page) {
    switch (page) {
    case Page::Inventory: return {Page_Requery::Inventory, true, false, "Description", 0};
    case Page::Add:
    case Page::Subtract:
    case Page::Replace:
    case Page::New_Item: return {Page_Requery::History, true, true, "Time_Stamp", -1};
    case Page::Compare: return {Page_Requery::Compare, true, false, "Description", -1};
    case Page::History: return {Page_Requery::History, true, true, "Time_Stamp", 5};
    case Page::None: break;
    }
    return {};
}

// Pages with nothing to undo get a default record, so callers need to handle one without a
// question.
History_Undo Undo_Of(Page page) {
    switch (page) {
    case Page::Add:
    case Page::New_Item: return {"Undo this addition?", false};
    case Page::Subtract: return {"Undo this subtraction?", true};
    case Page::Replace: return {"Restore Original Value?", true};
    case Page::History: return {"Unprocess this item?", false};
    case Page::Inventory:
    case Page::Compare:
    case Page::None: break;
    }
    return {};
}

// Starts from a fresh state and not the previous one, so a picture the pointer has left does not
// stay lit.
Hover_State Hover_Enter(Picture p) {
    Hover_State s;
    s.lit[static_cast<size_t>(p)] = true;
    return s;
}

Hover_State Hover_Clear() { return {}; }

// Works on a copy and darkens only the clicked picture; the caller has to store the result.
Hover_State Hover_After_Click(Hover_State state, Picture p) {
    state.lit[static_cast<size_t>(p)] = false;
    return state;
}

std::string Print_Barcodes_Question(double total) {
    return "This action will print barcodes for every item (" + Double_Text(total) +
           ") in your inventory.  Continue?";
}

}  // namespace tb
