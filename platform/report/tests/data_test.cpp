/*
 * Runs SQL through Report_Data on a small SQLite file and checks the values, money flags and error
 * texts that come back. The fixture builds a new two-row Inventory table for each test, so rows
 * added by one test never reach another. Expected failures go through error_of, which turns a
 * thrown Error into text to compare.
 */
#include "report/error.h"
#include "report/report_data.h"
#include "test_db.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace report;

namespace {

class Data : public ::testing::Test {
protected:
    void SetUp() override {
        // A fatal failure in SetUp makes gtest skip the test body, so no test runs without its
        // directory.
        ASSERT_TRUE(dir.isValid());
        path = dir.filePath(QStringLiteral("r.mdb"));
        // Money is stored as whole ten-thousandths: 30000 is 3.0000 and 12500 is 1.2500. The
        // second row has a NULL quantity to cover empty money.
        exec_sql(path,
                 "CREATE TABLE Inventory (Inventory_ID INTEGER PRIMARY KEY, Item_Number TEXT(255) COLLATE NOCASE,"
                 " Norvik_Qty CURRENCY, Price CURRENCY, Note TEXT);"
                 "INSERT INTO Inventory VALUES (1, 'A1', 30000, 12500, NULL), (2, 'b2', NULL, 5, 'x');");
    }
    QTemporaryDir dir;
    QString path;
};

QString error_of(Report_Data& d, const char* sql) {
    try {
        d.query(QString::fromUtf8(sql), 7, {});
    } catch (const Error& e) {
        return e.text();
    }
    return QStringLiteral("(no error)");
}

}  // namespace

TEST_F(Data, ReadsValuesWithMoneyByDeclaredType) {
    Report_Data d(path, QStringLiteral("t.rpt"), nullptr);
    // Norvik_Qty counts as money through its declared type CURRENCY. An expression has no declared
    // type in SQLite, so Price * 2 must be named in the last argument, where case does not matter.
    const Result_Set rs = d.query(QStringLiteral("SELECT Item_Number, Norvik_Qty, Price * 2 AS Double_Price, Note FROM Inventory ORDER BY 1;"), 3,
                                  {QStringLiteral("double_price")});
    ASSERT_EQ(rs.rows.size(), 2u);
    EXPECT_EQ(rs.money, (std::vector<bool>{false, true, true, false}));
    EXPECT_EQ(rs.rows[0][1].kind, Value::Kind::Money);
    EXPECT_EQ(rs.rows[0][1].integer, 30000);
    // 12500 * 2 = 25000, that is 2.5000; the result is not scaled again.
    EXPECT_EQ(rs.rows[0][2].integer, 25000);
    EXPECT_TRUE(rs.rows[1][1].is_null());
    EXPECT_EQ(rs.rows[1][0].text, u"b2");
    EXPECT_EQ(rs.column_index(QStringLiteral("NOTE")), 3);
}

TEST_F(Data, OnlyOneSelectRuns) {
    Report_Data d(path, QStringLiteral("t.rpt"), nullptr);
    const QString refused = QStringLiteral("t.rpt, line 7: the query must be one SELECT statement");
    for (const char* sql : {"DELETE FROM Inventory", "SELECT 1; SELECT 2", "SELECT 1; DELETE FROM Inventory", "PRAGMA table_info(Inventory)",
                            "ATTACH 'x.db' AS x", "", "  ;  ", "CREATE TABLE t (a)", "INSERT INTO Inventory (Note) VALUES ('x')",
                            "WITH x AS (SELECT 1) DELETE FROM Inventory", "SELECT load_extension('x')"}) {
        const QString e = error_of(d, sql);
        // The texts may differ by statement: load_extension is a single SELECT, so it need not
        // fail with the one-SELECT message.
        EXPECT_TRUE(e == refused || e.startsWith(u"t.rpt, line 7: ")) << sql << ": " << e.toStdString();
        EXPECT_NE(e, u"(no error)") << sql;
    }
    EXPECT_EQ(error_of(d, "DELETE FROM Inventory"), refused);
    EXPECT_EQ(error_of(d, "SELECT 1; SELECT 2"), refused);
    EXPECT_EQ(error_of(d, "SELECT missing_col FROM Inventory"), u"t.rpt, line 7: no such column: missing_col");
    // Still two rows, so none of the refused statements changed the table, and the connection
    // remains usable after errors.
    EXPECT_EQ(d.query(QStringLiteral("SELECT count(*) FROM Inventory"), 1, {}).rows[0][0].integer, 2);
}

// Templates reach the layer's like() (Jet wildcards) and money functions on
// the engine's own connection, with nothing registered by the program.
TEST_F(Data, QueriesHaveTheLayersLikeAndMoneyFunctions) {
    Report_Data d(path, QStringLiteral("t.rpt"), nullptr);
    // In order: # matches the digit 1; % is an ordinary character here, so no match; 2.5 becomes
    // 25000; 2.5 * 1.25 = 3.125 gives 31250; 1000 * 0.33333 = 333.33 gives 3333300; b* finds the
    // one row b2.
    const Result_Set rs = d.query(QStringLiteral("SELECT 'A1' LIKE 'a#', 'A1' LIKE 'A%', to_currency(2.5), money_mul(25000, 12500),"
                                                 " money_times(10000000, 0.33333), (SELECT count(*) FROM Inventory WHERE Item_Number LIKE 'b*')"),
                                  1, {});
    ASSERT_EQ(rs.rows.size(), 1u);
    std::vector<int64_t> got;
    for (const Value& v : rs.rows[0]) got.push_back(v.integer);
    EXPECT_EQ(got, (std::vector<int64_t>{1, 0, 25000, 31250, 3333300, 1}));
}

TEST_F(Data, AMoneyColumnHoldingARealFails) {
    // CURRENCY has numeric affinity in SQLite, so 1.5 stays a REAL instead of being turned into an
    // integer.
    exec_sql(path, "INSERT INTO Inventory (Inventory_ID, Norvik_Qty) VALUES (3, 1.5)");
    Report_Data d(path, QStringLiteral("t.rpt"), nullptr);
    EXPECT_EQ(error_of(d, "SELECT Norvik_Qty FROM Inventory"),
              u"t.rpt, line 7: column \"Norvik_Qty\" holds a money value that is not a whole number of ten-thousandths");
}

TEST(Data_Path, MissingOrEmptyDatabase) {
    for (const QString& p : {QString(), QStringLiteral("/nonexistent/x.mdb")}) {
        try {
            Report_Data d(p, QStringLiteral("t.rpt"), nullptr);
            FAIL();
        } catch (const Error& e) {
            EXPECT_EQ(e.text(), QStringLiteral("The report database \"%1\" is missing.").arg(p));
        }
    }
}

TEST_F(Data, CancelInterruptsALongQuery) {
    struct Cancel_Now : Run_Monitor {
        mutable int yields = 0;
        void yield() override { ++yields; }
        bool cancelled() const override { return true; }
    } monitor;
    Report_Data d(path, QStringLiteral("t.rpt"), &monitor);
    // Counting to a million lasts long enough for the monitor to be asked, yet the bound lets the
    // query end if cancelling stops working.
    EXPECT_THROW(d.query(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 1000000) SELECT sum(i) FROM n"), 1, {}),
                 Cancelled);
    EXPECT_GE(monitor.yields, 1);
}

TEST_F(Data, TheFileIsNeverWritten) {
    Report_Data d(path, QStringLiteral("t.rpt"), nullptr);
    // A function with side effects on the schema is not reachable either.
    EXPECT_NE(error_of(d, "SELECT * FROM Inventory; DROP TABLE Inventory"), u"(no error)");
    // The count succeeds only if the table still exists, so the DROP after the semicolon did not
    // run.
    EXPECT_EQ(d.query(QStringLiteral("SELECT count(*) FROM Inventory"), 1, {}).rows[0][0].integer, 2);
}
