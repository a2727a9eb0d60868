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
};

}  // namespace tb
