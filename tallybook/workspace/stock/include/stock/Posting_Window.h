#pragma once
// What the typed postings and the undo need of the main window, as a plain
// interface: the library runs the road of an entry without knowing any
// widget. The windows library implements it on the main window
// (windows/Main_Window_Posting.h); tests implement it with a recorder.

#include <QString>
#include <cstdint>

namespace tb {

class Posting_Window {
public:
    virtual ~Posting_Window() = default;

    // The main window's timers: all three stopped, and the notice timer
    // (Timer2: hides the notices and refocuses one second later) started.
    virtual void Suspend_Timers() = 0;
    virtual void Start_Timer2() = 0;
    // The focus back into the current page's search box.
    virtual void Set_Search_Focus() = 0;
    // Requery the Inventory grid (and its jump lookup), or the current
    // page's history grid.
    virtual void Update_Inventory_Data_Set() = 0;
    virtual void Update_History_DataSet() = 0;
    // The notice word ("ADDED", ...) on the three posting pages, shown, then
    // Timer2 started.
    virtual void Show_Scan_Status(const QString& word) = 0;
    // Opens the item editor modally on the item whose Inventory_ID is `key`
    // (a no-op for a key that is not above 0).
    virtual void Show_Editor_Form(const QString& caption, const QString& title, const QString& key) = 0;
    // Switches to the "New Item" page (running its page entry).
    virtual void Show_New_Item_Page() = 0;
    // Prints labels (mode 2: `quantity` labels of `item`).
    virtual void Print_Barcodes_1(const QString& item, double quantity, int mode) = 0;
    // Where the id of the item an entry created last is kept.
    virtual std::int64_t* Last_Added_ID() = 0;
};

}  // namespace tb
