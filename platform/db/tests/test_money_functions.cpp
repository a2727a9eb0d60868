// The SQL money functions of report and label databases.
#include <gtest/gtest.h>

#include <string>

#include "TempDir.h"
#include "db/Database.h"
#include "db/Error.h"
#include "db/MoneyFunctions.h"

namespace {

// Checks SQL money arithmetic by running expressions through a real database connection. Before
// each test a new database file is created and the functions are registered on that connection,
// which has to happen before a query can name them. The tests pass SQL expressions to a shared
// evaluator that returns the value as text, so integers and NULL compare the same way. Amounts are
// integers in ten-thousandths, so 2.5 is 25000.
class MoneyFunctions : public ::testing::Test {
protected:
    void SetUp() override {
        database = db::Database::createNew(dir.file("money.db"));
        db::registerMoneyFunctions(database);
    }
    // The one value of a SELECT, as text ("NULL" for null).
    std::string eval(const std::string& expression) {
        // The expression becomes part of the SQL text, not a bound parameter, so a row can hold
        // literals of different types, a blob or a nested sum.
        db::Statement s = database.prepare("SELECT " + expression);
        if (!s.step()) return "(no row)";
        return s.isNull(0) ? "NULL" : s.text(0);
    }
    // Members are destroyed in reverse order, so the database goes before the directory holding
    // its file.
    TempDir dir;
    db::Database database;
};

TEST_F(MoneyFunctions, ExactWithTiesToEven) {
    // money_mul takes two scaled amounts and divides the product by 10000: 15 * 5000 / 10000 =
    // 7.5, a tie that goes to the even 8. money_times takes an unscaled factor and keeps its
    // digits beyond the fourth, hence 3333300 for 0.33333 but 3333000 for 0.3333.
    const std::pair<const char*, const char*> cases[] = {
        {"to_currency(NULL)", "NULL"},
        {"to_currency(3)", "30000"},
        {"to_currency(2.5)", "25000"},
        {"to_currency(0.1 + 0.2)", "3000"},
        {"to_currency('12.5')", "125000"},
        {"to_currency(0.33333)", "3333"},
        {"money_mul(25000, 12500)", "31250"},
        {"money_mul(15, 5000)", "8"},     // 7.5 -> 8
        {"money_mul(5, 5000)", "2"},      // 2.5 -> 2
        {"money_mul(-15, 5000)", "-8"},
        {"money_mul(NULL, 1)", "NULL"},
        // A price times a plain quantity, rounded once.
        {"money_times(10000000, 0.33333)", "3333300"},  // 1000.00 x 0.33333 = 333.33
        {"money_times(10000000, 0.3333)", "3333000"},
        {"money_times(12500, 3)", "37500"},
        {"money_times(12500, 3.0)", "37500"},
        {"money_times(10000, 0.00005)", "0"},           // exactly half: to even
        {"money_times(30000, 0.00005)", "2"},           // 1.5 -> 2
        {"money_times(-30000, 0.00005)", "-2"},
        {"money_times(10000, 0.1 + 0.2)", "3000"},      // the double's shortest digits: 0.30000000000000004
        {"money_times(10000, 1e-300)", "0"},
        {"money_times(1, 1e15)", "1000000000000000"},
        {"money_times(20000, '2.5')", "50000"},
        {"money_times(0, 1e300)", "0"},
        {"money_times(NULL, 2)", "NULL"},
        {"money_times(2, NULL)", "NULL"},
    };
    for (const auto& [expression, expected] : cases) EXPECT_EQ(eval(expression), expected) << expression;
}

TEST_F(MoneyFunctions, BadArgumentsAndOverflowFail) {
    // A huge factor is no error in itself: 1e300 times 0 gives 0 above, while times 10000 the
    // result leaves the 64-bit range and fails.
    for (const char* bad : {"to_currency('abc')", "to_currency(1e300)", "money_mul(1.5, 2)",
                            "money_mul(9223372036854775807, 20000)", "money_times(1.5, 2)", "money_times(10000, 'abc')",
                            "money_times(10000, x'00')", "money_times(9223372036854775807, 2)",
                            "money_times(9223372036854775807, 1.5)", "money_times(10000, 1e300)"}) {
        EXPECT_THROW(eval(bad), db::Error) << bad;
    }
}

}  // namespace
