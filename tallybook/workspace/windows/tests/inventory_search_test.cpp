// The Inventory page's search and the stock total on a real stock file,
// without a window.
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "db/Error.h"
#include "stock/testing/Stock_Tables.h"
#include "windows/Inventory_Search.h"

using namespace tb;
using namespace tb::testing;

namespace {

// Checks the search functions on a new stock file for each test. Search_Inventory returns two
// things: the list query for the grid, and the key of the item to jump to when the list is not
// filtered. The tests compare the jump key with known items, and either compare the query with the
// one Inventory_List_Query builds or run it and look at its rows and its SQLite plan.
// Active_Stock_Quantity is checked on the same tables.
class Inventory_Search_Test : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir_.isValid());
        database_ = db::Database::createNew((dir_.path() + "/Inventory.MDB").toStdString());
        Create_Stock_Tables(database_);
    }

    // Declared before the database, because members are destroyed in reverse order: the file is
    // closed before its directory is removed.
    QTemporaryDir dir_;
    db::Database database_;
    // Ascending by description, the grid order that decides which of several matches is the first.
    Grid_Sort_State by_description_{false, "Description", "Description"};
};

}  // namespace

TEST_F(Inventory_Search_Test, TheJumpLookupFindsTheFirstItemInGridOrder) {
    // Has the lowest key but the last description, so a lookup that went by key instead of grid
    // order would show up.
    const int64_t zebra = Add_Item(database_, "ABC", "zebra", 1, true, "VEND");
    const int64_t apple = Add_Item(database_, "ABD", "apple", 1, true, "ACME");
    // Its vendor also starts with "AC" and "aardvark" sorts before "acorn", so it would win that
    // search if inactive items counted.
    Add_Item(database_, "OLD", "aardvark", 1, false, "ACME");   // inactive: never found
    const int64_t quote = Add_Item(database_, "X'Y", "acorn", 1, true, "AC'ME");
    // The key is 2 to the power of 32, which cut to 32 bits would become 0.
    database_.exec("INSERT INTO Inventory (Inventory_ID, Item_Number, Description, Vendor_Code, Active) "
                   "VALUES (4294967296, 'BIG', 'beta', 'VEND', 1)");

    struct Case {
        Search_Column column;
        const char* text;
        std::optional<int64_t> jump;
    };
    const Case cases[] = {
        {Search_Column::Item_Number, "ABC", zebra},
        {Search_Column::Item_Number, "abd", apple},       // without regard to case
        {Search_Column::Item_Number, "AB", std::nullopt},  // item numbers must match whole
        {Search_Column::Item_Number, "OLD", std::nullopt},
        {Search_Column::Item_Number, "X'Y", quote},        // the text is bound, quotes and all
        {Search_Column::Item_Number, "BIG", int64_t{1} << 32},
        {Search_Column::Vendor_Code, "AC", quote},          // "acorn" comes before "apple"
        {Search_Column::Vendor_Code, "VE", int64_t{1} << 32},  // "beta" before "zebra"
        {Search_Column::Description, "ze", zebra},
        {Search_Column::Description, "q", std::nullopt},
    };
    for (const Case& c : cases) {
        const Inventory_Search s = Search_Inventory(&database_, by_description_, c.column, false, c.text);
        EXPECT_EQ(s.jump_key, c.jump) << Column_Name(c.column) << " " << c.text;
        // The list query is the same whether or not the lookup found an item.
        EXPECT_EQ(s.list, Inventory_List_Query(by_description_, c.column, false, c.text));
    }
}

TEST_F(Inventory_Search_Test, NoLookupWhileFilteringForAnEmptyTextOrWithoutADatabase) {
    Add_Item(database_, "ABC", "zebra", 1);
    // ABC exists, so only the filter flag, true here, can be the reason for the missing key.
    EXPECT_EQ(Search_Inventory(&database_, by_description_, Search_Column::Item_Number, true, "ABC").jump_key,
              std::nullopt);
    EXPECT_EQ(Search_Inventory(&database_, by_description_, Search_Column::Item_Number, false, "").jump_key,
              std::nullopt);
    // Without a database the list query is still built, as that needs only the sort state and the
    // search.
    const Inventory_Search none = Search_Inventory(nullptr, by_description_, Search_Column::Item_Number, false, "ABC");
    EXPECT_EQ(none.jump_key, std::nullopt);
    EXPECT_EQ(none.list, Inventory_List_Query(by_description_, Search_Column::Item_Number, false, "ABC"));
    // A sort field is part of the SQL text and cannot be bound like a value, so a name that is no
    // known column is refused with an exception.
    EXPECT_THROW(Search_Inventory(&database_, {false, "Qty; DROP TABLE Inventory", ""}, Search_Column::Item_Number,
                                  false, "ABC"),
                 Query_Error);
    // An SQL error in the lookup reaches the caller and is not taken for "no match". This comes
    // last, as the table is gone afterwards.
    database_.exec("DROP TABLE Inventory");
    EXPECT_THROW(Search_Inventory(&database_, by_description_, Search_Column::Item_Number, false, "ABC"), db::Error);
}

TEST_F(Inventory_Search_Test, TheStockTotalCountsActiveItemsOnly) {
    // SUM over no rows is NULL in SQL; the function turns that into 0.
    EXPECT_EQ(Active_Stock_Quantity(database_), 0);   // no items
    Add_Item(database_, "A", "a", 2.5);
    Add_Item(database_, "B", "b", 4);
    Add_Item(database_, "C", "c", 100, false);
    database_.exec("INSERT INTO Inventory (Item_Number, Active) VALUES ('N', 1)");   // no quantity
    // 2.5 + 4: the inactive 100 is left out, and the item without a quantity adds nothing.
    EXPECT_EQ(Active_Stock_Quantity(database_), 6.5);
    database_.exec("UPDATE Inventory SET Qty = NULL");
    EXPECT_EQ(Active_Stock_Quantity(database_), 0);
}

TEST_F(Inventory_Search_Test, APrefixThatMatchesMostItemsReadsInGridOrderAndFindsTheSameRows) {
    database_.exec("BEGIN");
    // Leaves 36 active items, as 8, 17, 26 and 35 are inactive: 27 with "VA" and 9 with "VB".
    // Since 7 and 40 share no factor, the 40 descriptions all differ and the sort has no ties.
    for (int i = 0; i < 40; ++i) {
        // Vendors "VA.." for 30 items, "VB.." for 10; descriptions out of key order.
        Add_Item(database_, "I" + std::to_string(100 + i), "d" + std::to_string((i * 7) % 40), 1, i % 9 != 8,
                 (i < 30 ? "VA" : "VB") + std::to_string(i % 3));
    }
    database_.exec("COMMIT");
    // Keeps the bound values and puts only the EXPLAIN prefix before the SQL. Column 3 of SQLite's
    // answer holds the readable step, with the index name in it.
    auto plan_of = [&](const Sql_Query& q) {
        Sql_Query explain = q;
        explain.sql = "EXPLAIN QUERY PLAN " + q.sql;
        db::Statement s = Bound_Statement(database_, explain);
        std::string plan;
        while (s.step()) plan += s.text(3) + "; ";
        return plan;
    };
    auto keys_of = [&](const Sql_Query& q) {
        db::Statement s = Bound_Statement(database_, q);
        std::vector<int64_t> keys;
        while (s.step()) keys.push_back(s.int64(0));
        return keys;
    };
    struct Case {
        Search_Column column;
        const char* text;
        bool broad;          // with 20 as the broad range
        const char* index;   // the index the rows are read along
    };
    // Against a limit of 20, "v" and "I" match 36 active items and are broad, while "VB" and "I11"
    // match 9 each and use their own column's index. "d" also matches 36, but there the searched
    // column is the sort column, so one index serves both.
    const Case cases[] = {
        {Search_Column::Vendor_Code, "v", true, "Inventory_Active_Description"},
        {Search_Column::Vendor_Code, "VB", false, "Inventory_Active_Vendor"},
        {Search_Column::Item_Number, "I", true, "Inventory_Active_Description"},
        {Search_Column::Item_Number, "I11", false, "Item_Number"},
        {Search_Column::Description, "d", false, "Inventory_Active_Description"},
    };
    for (const Case& c : cases) {
        const Sql_Query list = Search_Inventory(&database_, by_description_, c.column, true, c.text, 20).list;
        const std::string plan = plan_of(list);
        EXPECT_NE(plan.find(c.index), std::string::npos) << c.text << ": " << plan;
        if (c.broad) {
            // SQLite names a separate sort step this way. Rows read along the description index
            // are already in order and need none.
            EXPECT_EQ(plan.find("TEMP B-TREE"), std::string::npos) << c.text << ": " << plan;
        }
        // Either way the same rows in the same order as the plain pattern finds them.
        Sql_Query pattern = Inventory_List_Query(by_description_, c.column, true, std::string(c.text) + "*");
        pattern.values[0] = std::string(c.text) + "*";   // a trailing "*" is the pattern itself
        const std::vector<int64_t> expected = keys_of(pattern);
        // Two empty lists would be equal and prove nothing.
        EXPECT_FALSE(expected.empty()) << c.text;
        EXPECT_EQ(keys_of(list), expected) << c.text;
        // Forces the walk in sort order for the narrow prefixes too: the plan may change the
        // speed, never the rows or their order.
        EXPECT_EQ(keys_of(Inventory_List_Query(by_description_, c.column, true, c.text, Range_Plan::Sort_Order)),
                  expected) << c.text;
    }
    // Under another sort order nothing is counted: the column's index, then the sort.
    const Grid_Sort_State by_qty{false, "Qty", "Qty"};
    // "V" matches 36 items, above the limit of 20, yet the query is the one built without a chosen
    // plan.
    EXPECT_EQ(Search_Inventory(&database_, by_qty, Search_Column::Vendor_Code, true, "V", 20).list,
              Inventory_List_Query(by_qty, Search_Column::Vendor_Code, true, "V"));
}
