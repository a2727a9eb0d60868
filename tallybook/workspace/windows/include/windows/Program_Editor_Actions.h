#pragma once
// The program's Editor_Actions: the item editor opened from the main window.

#include "windows/Main_Window_Hooks.h"

namespace tb {

class Program_Editor_Actions final : public Editor_Actions {
public:
    // Opens the item editor modally on the Inventory row whose Inventory_ID
    // is `key` (text; Nz_Long): nothing at all when it is not above 0.
    // Otherwise a fresh editor from the window's factory gets the id, the
    // table "Inventory", the caption ("Add Record" puts it in add mode) and
    // the heading; after it closed having stored or deleted (its dirty flag)
    // while the Inventory page shows, the Inventory grid is requeried and
    // moved to the item. The editor is released and the focus goes back to
    // the search box. Errors go to Log_Error ("Show_Editor_Form").
    void Show_Editor_Form(Frm_Main_Basic& window, const QString& caption, const QString& title,
                          const QString& key) override;
};

}  // namespace tb
