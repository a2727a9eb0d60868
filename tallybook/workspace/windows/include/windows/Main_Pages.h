// The main window's seven pages as data: which controls each page holds,
// what page entry does, and what each Command_Center button does on it.
// Pure tables and functions; the window reads them and acts.
#pragma once

#include <QString>
#include <array>
#include <string>
#include <string_view>
#include <vector>

namespace tb {

enum class Page { None, Inventory, Add, Subtract, Replace, Compare, New_Item, History };

struct Page_Info {
    Page page;
    const char* caption;            // design caption of the tab
    const char* search_box;         // objectName of the search box
    const char* search_frame;       // caption of the frame around the search box
    const char* quantity_box;       // objectName of the quantity box, nullptr when none
    int default_button;             // Command_Center index pressed by Enter
    int clear_button;               // Command_Center index of "Clear"
    const char* default_caption;    // "Find" or "Enter"
    int notice;                     // Lb_Scanned index, -1 when none
    const char* grid;               // objectName of the grid
    const char* frame;              // objectName of the grid's frame
    const char* frame_caption;      // caption of the grid's frame
    bool family_is_history;         // the grid shows the history data set
    int history_method;             // Method filter of the history query, -1 = none
};

// The seven pages in tab order.
const std::array<Page_Info, 7>& Pages();
// The table row of a page; Page::None has an all-empty row.
const Page_Info& Info_Of(Page page);

// The page whose caption equals text with leading and trailing blanks removed;
// Page::None for any other text.
Page Page_From_Caption(const QString& text);

// The action of another part of the workspace that a button runs.
enum class Page_Action { None, Find_All_Items, Find_History, Find_Add, Find_Subtract, Find_Replace,
                         Find_Compare, Find_AddNew };

// One step of a button's dispatch, in order.
enum class Dispatch_Step {
    Run_Action,               // the page's action, only when the box is not blank
    Clear_Search,             // empty the page's search box
    Focus_Search,             // focus the page's search box
    Quantity_One,             // the page's quantity box text becomes "1"
    Update_Inventory_Data_Set,
    Update_History_DataSet,
    Update_Compare_DataSet,
    Update_Comparison_Menu,
};

struct Dispatch_Plan {
    Page_Action action = Page_Action::None;
    std::vector<Dispatch_Step> steps;   // empty: the button does nothing on this page
};

// What a button with caption (trimmed) does on page; blank tells whether the
// page's search box (trimmed) is empty, which leaves Run_Action out.
Dispatch_Plan Plan_Dispatch(const QString& caption, Page page, bool blank);

// What entering a page does, before Update_Screen_Display.
enum class Page_Requery { None, Inventory, History, Compare };
struct Page_Entry {
    Page_Requery requery = Page_Requery::None;
    bool reset_sort = false;
    bool sort_descending = false;
    const char* sort_field = "";
    int check_option = -1;   // Option1 index checked on entry, -1 = unchanged
};
Page_Entry Entry_Of(Page page);

// The row button of a page's history grid: the title of its "Are you sure?"
// and what follows the undo: the same query again (Add, New Item, History;
// the frame is not checked again) or Update_History_DataSet (Subtract,
// Replace). An empty title: the page has no history grid.
struct History_Undo {
    const char* title = "";
    bool update_history = false;
};
History_Undo Undo_Of(Page page);

// Picture buttons: three pairs of labels, unlit and lit.
enum class Picture { Print_Barcode = 0, Report = 1, Synch = 2 };
struct Hover_State {
    std::array<bool, 3> lit{};   // lit[i]: the lit label shows, its unlit one hides
    bool operator==(const Hover_State&) const = default;
};
// The pointer entered the unlit label of p: only p is lit.
Hover_State Hover_Enter(Picture p);
// The pointer moved over the background: nothing is lit.
Hover_State Hover_Clear();
// A click on the lit label of p has run its command: p shows unlit again.
Hover_State Hover_After_Click(Hover_State state, Picture p);

// The question of "Print Barcodes" for a total.
std::string Print_Barcodes_Question(double total);

}  // namespace tb
