#pragma once
// The program's Page_Actions: the postings of the Add, Subtract and Replace
// pages and the searches of the Inventory, New Item and History pages. The
// main window's dispatch calls each one only for a search box that is not
// blank, inside its handler guard, and clears the box afterwards.

#include "windows/Main_Window_Hooks.h"

namespace tb {

class Program_Page_Actions final : public Page_Actions {
public:
    // Post_Entry (stock/Entry_Posting.h) with the page's search box and
    // quantity box.
    void Find_Add(Frm_Main_Basic& window) override;
    void Find_Subtract(Frm_Main_Basic& window) override;
    void Find_Replace(Frm_Main_Basic& window) override;

    // The Inventory page's Find: by the checked Search By option, offers to
    // re-activate an inactive item or to add a missing one, moves the grid
    // to the item found and, with Product_Found, opens it in the editor.
    // Errors: "Find_All_Items".
    void Find_All_Items(Frm_Main_Basic& window) override;
    // The New Item page's Enter: creates a missing item with the page's
    // quantity (no question) and edits it, edits an existing one, offers to
    // re-activate an inactive one. Errors: "Find_AddNew".
    void Find_AddNew(Frm_Main_Basic& window) override;
    // The History page's Find: moves the grid to the first of its rows whose
    // searched column equals the text. Errors change nothing and show
    // nothing.
    void Find_History(Frm_Main_Basic& window) override;
};

}  // namespace tb
