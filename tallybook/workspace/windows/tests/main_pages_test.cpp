// Pure tables of the main window: pages, dispatch, page entry, queries,
// hover pictures and number texts.
#include <gtest/gtest.h>

#include <climits>
#include <vector>

#include "windows/Data_Set_Queries.h"
#include "windows/Grid_Columns.h"
#include "windows/Main_Commands.h"
#include "windows/Main_Pages.h"

using namespace tb;
using S = Dispatch_Step;

// Only blanks are trimmed, and only at the ends. A leading tab stays, so "\tSubtract" finds no
// page, and the doubled blank inside "New  Item" fails as well. The match is case-sensitive and
// keeps a mnemonic "&", so "history" and "&Inventory" both give Page::None, as does text that is
// empty or all blanks.
TEST(Main_Pages, CaptionsNameTheirPageWithBlanksTrimmed) {
    struct Case { const char* text; Page page; } cases[] = {
        {"Inventory", Page::Inventory}, {"  Add ", Page::Add}, {"\tSubtract", Page::None},
        {"Replace", Page::Replace}, {"Compare", Page::Compare}, {" New Item ", Page::New_Item},
        {"History", Page::History}, {"New  Item", Page::None}, {"history", Page::None},
        {"&Inventory", Page::None}, {"", Page::None}, {"   ", Page::None},
    };
    // The quotes around the text in the failure message make leading and trailing blanks visible,
    // which is what most of these rows differ in.
    for (const Case& c : cases) EXPECT_EQ(Page_From_Caption(c.text), c.page) << "'" << c.text << "'";
    // Every page's controls are distinct and its default button is its "Find"/"Enter".
    for (const Page_Info& p : Pages()) {
        // A round trip through the table: a caption edited in Pages() without Page_From_Caption
        // following it would leave that page's buttons without a plan.
        EXPECT_EQ(Page_From_Caption(p.caption), p.page);
        EXPECT_NE(p.default_button, p.clear_button);
    }
}

// A plan is looked up from the trimmed caption together with the page, so "Find" works on
// Inventory and History but gives an empty plan on Add. A blank search box removes only Run_Action
// and sets the action to None; clearing, focus and quantity reset still happen. "Clear" has no
// action to drop, so its plan does not depend on the blank flag: New Item with a blank box gets
// the same steps as Subtract with text.
TEST(Main_Pages, DispatchByCaptionPageAndBlankBox) {
    struct Case {
        const char* caption;
        Page page;
        bool blank;
        Page_Action action;
        // Order is part of the expectation. Run_Action precedes Clear_Search because the action
        // needs the text still in the box, while "Clear" empties the box before its requery so
        // that the query no longer sees the old text.
        std::vector<S> steps;
    } cases[] = {
        {"Find", Page::Inventory, false, Page_Action::Find_All_Items, {S::Run_Action, S::Clear_Search, S::Focus_Search}},
        {"Find", Page::Inventory, true, Page_Action::None, {S::Clear_Search, S::Focus_Search}},
        {"Find", Page::History, false, Page_Action::Find_History, {S::Run_Action, S::Clear_Search, S::Focus_Search}},
        {"Enter", Page::Add, false, Page_Action::Find_Add,
         {S::Run_Action, S::Clear_Search, S::Focus_Search, S::Quantity_One}},
        {"Enter", Page::Add, true, Page_Action::None, {S::Clear_Search, S::Focus_Search, S::Quantity_One}},
        {"Enter", Page::Subtract, false, Page_Action::Find_Subtract,
         {S::Run_Action, S::Clear_Search, S::Focus_Search, S::Quantity_One}},
        {"Enter", Page::Replace, false, Page_Action::Find_Replace,
         {S::Run_Action, S::Clear_Search, S::Focus_Search, S::Quantity_One}},
        {"Enter", Page::Compare, false, Page_Action::Find_Compare,
         {S::Run_Action, S::Clear_Search, S::Focus_Search, S::Quantity_One, S::Update_Comparison_Menu}},
        {"Enter", Page::Compare, true, Page_Action::None,
         {S::Clear_Search, S::Focus_Search, S::Quantity_One, S::Update_Comparison_Menu}},
        {" Enter ", Page::New_Item, false, Page_Action::Find_AddNew,
         {S::Run_Action, S::Clear_Search, S::Focus_Search, S::Quantity_One}},
        {"Clear", Page::Inventory, false, Page_Action::None,
         {S::Clear_Search, S::Update_Inventory_Data_Set, S::Focus_Search}},
        // On "Add" the quantity is reset before the requery, elsewhere after it.
        {"Clear", Page::Add, false, Page_Action::None,
         {S::Clear_Search, S::Quantity_One, S::Update_History_DataSet, S::Focus_Search}},
        {"Clear", Page::Subtract, false, Page_Action::None,
         {S::Clear_Search, S::Update_History_DataSet, S::Quantity_One, S::Focus_Search}},
        {"Clear", Page::New_Item, true, Page_Action::None,
         {S::Clear_Search, S::Update_History_DataSet, S::Quantity_One, S::Focus_Search}},
        {"Clear", Page::Compare, false, Page_Action::None,
         {S::Clear_Search, S::Update_Compare_DataSet, S::Quantity_One, S::Focus_Search}},
        {"Clear", Page::History, false, Page_Action::None,
         {S::Clear_Search, S::Update_History_DataSet, S::Focus_Search}},
        {"Find", Page::Add, false, Page_Action::None, {}},
        {"Enter", Page::Inventory, false, Page_Action::None, {}},
        {"&Start", Page::Add, false, Page_Action::None, {}},
        {"Clear", Page::None, false, Page_Action::None, {}},
    };
    for (const Case& c : cases) {
        // The caption goes in untouched, which lets the " Enter " row prove that planning does its
        // own trimming.
        Dispatch_Plan plan = Plan_Dispatch(c.caption, c.page, c.blank);
        EXPECT_EQ(plan.action, c.action) << c.caption << " on " << Info_Of(c.page).caption;
        // Vector equality compares length, content and order, so an extra, missing or swapped step
        // fails the row.
        EXPECT_EQ(plan.steps, c.steps) << c.caption << " on " << Info_Of(c.page).caption << " blank " << c.blank;
    }
}

// Entry_Of gives what a page needs when it is entered: which data to query, the sort to start from
// and the search option to check. The option numbers 0 and 5 are Option1 indexes of the main
// window, and Add's -1 lies outside them.
TEST(Main_Pages, PageEntryResetsSortAndChecksItemNumber) {
    EXPECT_EQ(Entry_Of(Page::Inventory).requery, Page_Requery::Inventory);
    EXPECT_FALSE(Entry_Of(Page::Inventory).sort_descending);
    EXPECT_STREQ(Entry_Of(Page::Inventory).sort_field, "Description");
    EXPECT_EQ(Entry_Of(Page::Inventory).check_option, 0);
    // These five pages share the history data and start with the newest entry first. Inventory
    // instead starts ascending by description.
    for (Page p : {Page::Add, Page::Subtract, Page::Replace, Page::New_Item, Page::History}) {
        EXPECT_EQ(Entry_Of(p).requery, Page_Requery::History);
        EXPECT_TRUE(Entry_Of(p).sort_descending);
        EXPECT_STREQ(Entry_Of(p).sort_field, "Time_Stamp");
    }
    EXPECT_EQ(Entry_Of(Page::History).check_option, 5);
    EXPECT_EQ(Entry_Of(Page::Add).check_option, -1);
    EXPECT_EQ(Entry_Of(Page::Compare).requery, Page_Requery::Compare);
    // With no page there is nothing to query, so the entry must not fall back to another page's
    // data.
    EXPECT_EQ(Entry_Of(Page::None).requery, Page_Requery::None);
}

// Search text reaches SQL as a bound value, so the quote in "A'B" needs no escaping. A jump query
// exists only when filtering is off and the text is not empty; with filtering on, the list query
// itself carries the condition. Both queries use the same ORDER BY, so the jump's LIMIT 1 picks
// the first match in grid order.
TEST(Data_Set_Queries, InventoryAndJumpQueriesBindEveryText) {
    // The members are the direction, the current sort field and the field sorted last. The key is
    // added as a tie-break in the same direction, so Qty DESC is followed by Inventory_ID DESC.
    Grid_Sort_State by_desc{false, "Description", "Description"};
    Grid_Sort_State qty_desc{true, "Qty", "Qty"};
    // An empty sort field leaves the key as the sole ordering, which keeps the row order defined.
    Grid_Sort_State none{false, "", ""};
    struct Case {
        Grid_Sort_State sort;
        Search_Column column;
        // With the filter on, an item number or vendor text without wildcards becomes a range:
        // "V1" gives >= "V1" and < "V1\xFF", which takes in "V1" and "V10" but not "V2". The "%"
        // in "50%" is ordinary text here, while the "?" in "5?" switches the query to LIKE with a
        // trailing "*". In SQLite the unary + on Active or Description keeps that term from using
        // an index, leaving the range on the searched column to do so.
        bool filter;
        std::string text;
        Sql_Query list;
        std::optional<Sql_Query> jump;
    } cases[] = {
        {by_desc, Search_Column::Item_Number, false, "",
         {"SELECT Inventory_ID FROM Inventory WHERE Active = 1 ORDER BY \"Description\" ASC, Inventory_ID ASC", {}},
         std::nullopt},
        {by_desc, Search_Column::Item_Number, false, "A'B",
         {"SELECT Inventory_ID FROM Inventory WHERE Active = 1 ORDER BY \"Description\" ASC, Inventory_ID ASC", {}},
         Sql_Query{"SELECT Inventory_ID FROM Inventory WHERE Active = 1 AND \"Item_Number\" = ?1 ORDER BY "
                   "\"Description\" ASC, Inventory_ID ASC LIMIT 1",
                   {std::string("A'B")}}},
        {qty_desc, Search_Column::Vendor_Code, false, "AC",
         {"SELECT Inventory_ID FROM Inventory WHERE Active = 1 ORDER BY \"Qty\" DESC, Inventory_ID DESC", {}},
         Sql_Query{"SELECT Inventory_ID FROM Inventory WHERE Active = 1 AND \"Vendor_Code\" LIKE ?1 ORDER BY "
                   "\"Qty\" DESC, Inventory_ID DESC LIMIT 1",
                   {std::string("AC*")}}},
        {by_desc, Search_Column::Description, true, "",
         {"SELECT Inventory_ID FROM Inventory WHERE Active = 1 AND \"Description\" LIKE ?1 ORDER BY "
          "\"Description\" ASC, Inventory_ID ASC",
          {std::string("*")}},
         std::nullopt},
        {none, Search_Column::Item_Number, true, "50%",
         {"SELECT Inventory_ID FROM Inventory WHERE +Active = 1 AND \"Item_Number\" >= ?1 "
          "AND \"Item_Number\" < ?2 ORDER BY Inventory_ID ASC",
          {std::string("50%"), std::string("50%\xFF")}},
         std::nullopt},
        {by_desc, Search_Column::Vendor_Code, true, "V1",
         {"SELECT Inventory_ID FROM Inventory WHERE Active = 1 AND \"Vendor_Code\" >= ?1 "
          "AND \"Vendor_Code\" < ?2 ORDER BY +\"Description\" ASC, Inventory_ID ASC",
          {std::string("V1"), std::string("V1\xFF")}},
         std::nullopt},
        {none, Search_Column::Item_Number, true, "5?",
         {"SELECT Inventory_ID FROM Inventory WHERE Active = 1 AND \"Item_Number\" LIKE ?1 ORDER BY Inventory_ID ASC",
          {std::string("5?*")}},
         std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Inventory_List_Query(c.sort, c.column, c.filter, c.text), c.list) << c.text;
        auto jump = Jump_Lookup_Query(c.sort, c.column, c.filter, c.text);
        // This has to be an ASSERT: if a jump came back where none is expected, the comparison
        // below would dereference the empty c.jump.
        ASSERT_EQ(jump.has_value(), c.jump.has_value()) << c.text;
        if (jump) {
            EXPECT_EQ(*jump, *c.jump) << c.text;
        }
    }
}

// The page selects the Method value: Add 0, Subtract 1, Replace 3 and New Item 4. The History page
// has no such condition, so its limit is bound as ?1 instead of ?2. Limits below zero are raised
// to zero, which returns no rows: -7 is bound as 0.
TEST(Data_Set_Queries, HistoryQueriesFilterByPageAndNeverUnlimited) {
    Grid_Sort_State newest{true, "Time_Stamp", "Time_Stamp"};
    struct Case { Page page; int64_t limit; Sql_Query q; } cases[] = {
        {Page::Add, 100,
         {"SELECT History_ID FROM History WHERE Method = ?1 ORDER BY \"Time_Stamp\" DESC, History_ID DESC LIMIT ?2",
          {int64_t{0}, int64_t{100}}}},
        {Page::Subtract, 5, {"SELECT History_ID FROM History WHERE Method = ?1 ORDER BY \"Time_Stamp\" DESC, History_ID DESC LIMIT ?2", {int64_t{1}, int64_t{5}}}},
        {Page::Replace, 5, {"SELECT History_ID FROM History WHERE Method = ?1 ORDER BY \"Time_Stamp\" DESC, History_ID DESC LIMIT ?2", {int64_t{3}, int64_t{5}}}},
        {Page::New_Item, 5, {"SELECT History_ID FROM History WHERE Method = ?1 ORDER BY \"Time_Stamp\" DESC, History_ID DESC LIMIT ?2", {int64_t{4}, int64_t{5}}}},
        {Page::History, 0, {"SELECT History_ID FROM History ORDER BY \"Time_Stamp\" DESC, History_ID DESC LIMIT ?1", {int64_t{0}}}},
        // A negative limit would mean "no limit" to SQLite.
        {Page::History, -7, {"SELECT History_ID FROM History ORDER BY \"Time_Stamp\" DESC, History_ID DESC LIMIT ?1", {int64_t{0}}}},
    };
    for (const Case& c : cases) EXPECT_EQ(History_List_Query(c.page, newest, c.limit), c.q);
    // A default sort state has an empty field and is ascending, so the key alone orders the rows.
    EXPECT_EQ(History_List_Query(Page::History, Grid_Sort_State{}, 10).sql,
              "SELECT History_ID FROM History ORDER BY History_ID ASC LIMIT ?1");
    // Inventory has no history list, and asking for one is an error instead of an unfiltered list.
    EXPECT_THROW(History_List_Query(Page::Inventory, newest, 10), Query_Error);
    EXPECT_EQ(Compare_List_Query(Grid_Sort_State{false, "Description", ""}).sql,
              "SELECT Scanner_Data_ID FROM Scanner_Data WHERE File_Type = 2 ORDER BY \"Description\" ASC, "
              "Scanner_Data_ID ASC");
}

// A column name cannot be a bound parameter, so it goes into the SQL text and must match a fixed
// list for its grid exactly. Wrong case ("description"), added quotes and a column of another grid
// ("Time_Stamp" on Inventory) are all refused with Query_Error.
TEST(Data_Set_Queries, SortColumnsOutsideTheWhitelistAreRefused) {
    for (const char* bad : {"Qty; DROP TABLE Inventory", "description", "Time_Stamp", "\"Qty\"", "Label_Qty"}) {
        Grid_Sort_State s{false, bad, ""};
        EXPECT_THROW(Inventory_List_Query(s, Search_Column::Item_Number, false, ""), Query_Error) << bad;
    }
    EXPECT_THROW(History_List_Query(Page::Add, Grid_Sort_State{true, "Inventory_ID", ""}, 1), Query_Error);
    EXPECT_THROW(Compare_List_Query(Grid_Sort_State{true, "Method", ""}), Query_Error);
    // Every bound grid column is sortable in its family, and unbound ones give an empty field.
    for (auto [layout, family] : {std::pair{&Inventory_Data_Set(), Grid_Family::Inventory},
                                std::pair{&History_Data_Set(), Grid_Family::History},
                                std::pair{&Compare_Data_Set(), Grid_Family::Compare}})
        for (const Column_Layout& c : layout->columns)
            if (!c.column.empty()) {
                // This ties the grid layouts to the list of sortable columns. A column bound in a
                // layout but left off that list would make a click on its header lead to a refused
                // query.
                EXPECT_TRUE(Is_Sort_Column(family, c.column)) << c.column;
            }
}

// The clicked column's field is compared with Last_Sort_Field. If they are equal the direction
// flips, otherwise the sort becomes descending, and both fields then take the clicked one. Unbound
// columns all have the empty field, so they count as the same column: after column 4 gives
// descending, 4 again, 14, 99 and -1 go on flipping it.
TEST(Data_Set_Queries, HeaderClicksChooseTheFieldAndItsDirection) {
    struct Click {
        int column;
        bool descending;
        const char* sort_field;
        const char* last_field;
    };
    struct Case {
        const char* what;
        Grid_Family family;
        // The current and last fields may differ, as they do after a page entry. From {true,
        // "Description", "Qty"} a click on Qty matches the last field, so descending turns to
        // false.
        Grid_Sort_State start;
        std::vector<Click> clicks;   // the state after each click
    } cases[] = {
        {"a new column sorts descending first, the same toggles", Grid_Family::History,
         {true, "Time_Stamp", "Time_Stamp"},
         {{3, true, "Qty", "Qty"}, {3, false, "Qty", "Qty"}, {3, true, "Qty", "Qty"}, {7, true, "Time_Stamp", "Time_Stamp"}}},
        {"the column clicked last toggles after a page entry reset the field", Grid_Family::Compare,
         {true, "Description", "Qty"},
         {{3, false, "Qty", "Qty"}}},
        {"unbound columns and columns outside the layout give an empty field", Grid_Family::Inventory,
         {false, "Description", "Description"},
         {{4, true, "", ""}, {4, false, "", ""}, {14, true, "", ""}, {99, false, "", ""}, {-1, true, "", ""}}},
        {"Inventory column 0 changes nothing", Grid_Family::Inventory,
         {false, "Description", "Location"},
         {{0, false, "Description", "Location"}, {5, true, "Location", "Location"}, {0, true, "Location", "Location"}}},
        {"column 0 of the other grids sorts by the key", Grid_Family::Compare,
         {false, "Description", "Description"},
         {{0, true, "Scanner_Data_ID", "Scanner_Data_ID"}}},
        {"the comparison is exact", Grid_Family::History,
         {false, "Qty", "qty"},
         {{3, true, "Qty", "Qty"}}},
    };
    for (const Case& c : cases) {
        const Data_Set_Layout& layout = c.family == Grid_Family::Inventory ? Inventory_Data_Set()
                                        : c.family == Grid_Family::Compare ? Compare_Data_Set()
                                                                           : History_Data_Set();
        // One state is carried through all clicks of a case, so each expected row builds on the
        // one before it.
        Grid_Sort_State s = c.start;
        for (const Click& k : c.clicks) {
            const bool changed = Sort_By_Header(c.family, layout, k.column, s);
            // The return value says whether the click was taken as a sort. It is false for
            // Inventory column 0 alone, where the state must also stay as it was.
            EXPECT_EQ(changed, !(c.family == Grid_Family::Inventory && k.column == 0)) << c.what;
            EXPECT_EQ(s.Descending, k.descending) << c.what << ", column " << k.column;
            EXPECT_EQ(s.Sort_Field, k.sort_field) << c.what << ", column " << k.column;
            EXPECT_EQ(s.Last_Sort_Field, k.last_field) << c.what << ", column " << k.column;
        }
    }
}

// Hover_Enter builds the whole state from the entered picture and takes no earlier state, so two
// pictures cannot be lit together. Report is index 1 of the array and Synch is index 2.
TEST(Main_Pages, HoverPicturesLightOneAtATime) {
    Hover_State s = Hover_Enter(Picture::Report);
    EXPECT_EQ(s.lit, (std::array<bool, 3>{false, true, false}));
    s = Hover_Enter(Picture::Synch);   // moving to another picture unlights the first
    EXPECT_EQ(s.lit, (std::array<bool, 3>{false, false, true}));
    // A click clears the hover state even though the pointer may still be over the picture.
    EXPECT_EQ(Hover_After_Click(s, Picture::Synch), Hover_Clear());
    EXPECT_EQ(Hover_Clear().lit, (std::array<bool, 3>{false, false, false}));
}

TEST(Main_Pages, NumberTextsAreLocaleIndependent) {
    EXPECT_EQ(Print_Barcodes_Question(12),
              "This action will print barcodes for every item (12) in your inventory.  Continue?");
    // The raw value counts ten-thousandths, so 10000 is "1.00". Two decimals are shown and an
    // exact half goes to the even digit: 123450 and 123350 both give "12.34". One unit more,
    // 123451, gives "12.35". A negative value that rounds to zero loses its sign, as -49 does.
    // INT64_MIN is included because its negation does not fit in int64_t.
    struct C { int64_t raw; const char* text; } money[] = {
        {0, "0.00"}, {123450, "12.34"}, {123451, "12.35"}, {123449, "12.34"}, {123350, "12.34"}, {123250, "12.32"},
        {-5000, "-0.50"}, {-49, "0.00"}, {-51, "-0.01"}, {10000, "1.00"},
        {INT64_MIN, "-922337203685477.58"}, {INT64_MAX, "922337203685477.58"},
    };
    for (const C& c : money) EXPECT_EQ(Currency_Display(c.raw), c.text) << c.raw;
}
