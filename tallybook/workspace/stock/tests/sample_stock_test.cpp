// The generated stock database used by the benchmarks.
#include <set>

#include "db/Database.h"
#include "stock/Sample_Stock.h"
#include "stock/Item_Numbers.h"
#include "stock/Stock_Codes.h"
#include "stock/testing/Workspace_Test.h"

using namespace tb;

namespace {
// The fixture adds nothing of its own to Workspace_Test; the tests take from it the home folder in
// which they create their database files.
class Sample_Stock : public tb::testing::Workspace_Test {};

// Takes the first column of the first row, so the SQL has to yield one; a count(*) does even for
// an empty table.
std::int64_t Count(db::Database& d, const char* sql) {
    db::Statement s = d.prepare(sql);
    EXPECT_TRUE(s.step());
    return s.int64(0);
}
}  // namespace

TEST_F(Sample_Stock, ItemNumbersAreUniqueAndClean) {
    std::set<std::string> seen;
    for (int i = 0; i < 5000; ++i) {
        const std::string n = Sample_Item_Number(i);
        EXPECT_EQ(n.size(), 8u);
        EXPECT_FALSE(Has_Reserved_Chars(QString::fromStdString(n)));
        seen.insert(n);
    }
    EXPECT_EQ(seen.size(), 5000u);
    EXPECT_EQ(Sample_Item_Number(0), "AA000000");
    // 677 is 26 * 26 + 1, so both the letter pair and the number stand one past their start.
    EXPECT_EQ(Sample_Item_Number(677), "AB000001");
}

TEST_F(Sample_Stock, FillsTheStockTablesTheSameWayForOneSeed) {
    auto make = [&](const char* name, std::uint32_t seed) {
        db::Database d = db::Database::createNew((home.home() + name).toStdString());
        Generate_Sample_Stock(d, {.items = 700, .historyPerItem = 3, .inactiveEvery = 10, .seed = seed});
        return d;
    };
    db::Database a = make("a.db", 7);
    EXPECT_EQ(Count(a, "SELECT count(*) FROM Inventory"), 700);
    // Every tenth of 700 items is inactive, which makes 70; three history rows for each item make
    // 2100.
    EXPECT_EQ(Count(a, "SELECT count(*) FROM Inventory WHERE Active = 0"), 70);
    EXPECT_EQ(Count(a, "SELECT count(*) FROM History"), 2100);
    EXPECT_EQ(Count(a, "SELECT count(*) FROM History WHERE Method NOT IN (0,1,3,4)"), 0);
    // An inner join drops history rows whose item is missing, so an unchanged 2100 shows that none
    // is orphaned.
    EXPECT_EQ(Count(a, "SELECT count(*) FROM History h JOIN Inventory i USING (Item_Number)"), 2100);
    // typeof gives 'null' for a null, so a missing price would be counted here too.
    EXPECT_EQ(Count(a, "SELECT count(*) FROM Inventory WHERE typeof(Standard_Price) <> 'integer'"), 0);

    db::Database b = make("b.db", 7);
    // A null in one of the three columns makes the whole || result null, and group_concat passes
    // over it.
    db::Statement qa = a.prepare("SELECT group_concat(Description || Qty || Standard_Price, ',') FROM Inventory");
    db::Statement qb = b.prepare("SELECT group_concat(Description || Qty || Standard_Price, ',') FROM Inventory");
    ASSERT_TRUE(qa.step());
    ASSERT_TRUE(qb.step());
    EXPECT_EQ(qa.text(0), qb.text(0));
}
