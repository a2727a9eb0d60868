/*
 * Exercises the path of a value through a prepared statement: bound by its C++ type, stored under
 * SQLite's affinity rules and read back either as a kind chosen by the column's declared type or
 * through a typed reader. Each test gets a fresh table with one column for each declared type of
 * interest. The tests also fix when a statement may be read, reset, reused from the cache or left
 * behind by a closed database, and which error text each misuse gives.
 */
#include <gtest/gtest.h>

#include <limits>

#include "TempDir.h"
#include "db/Database.h"
#include "db/Error.h"
#include "db/Identifier.h"

namespace {

// Members are destroyed in reverse order, so declaring the folder before the database closes the
// connection first and removes the folder after it.
class StatementTest : public ::testing::Test {
protected:
    void SetUp() override {
        d = db::Database::createNew(dir.file("s.db"));
        // The CHECK on c admits only integers and NULL, so a fractional double is rejected, and
        // the one on s counts characters, not bytes. Column n has no declared type, so SQLite
        // stores what it is given unchanged.
        d.exec(
            "CREATE TABLE t(id INTEGER PRIMARY KEY AUTOINCREMENT, b BIT NOT NULL DEFAULT 0, i INTEGER, "
            "x DOUBLE, c CURRENCY CHECK (typeof(c) IN ('integer','null')), "
            "s TEXT(255) COLLATE NOCASE CHECK (length(s) <= 255), dt DATETIME, blob BLOB, n)");
    }
    TempDir dir;
    db::Database d;
};

// Every kind goes in through its bind overload and comes back as the same
// Value, chosen by the declared type.
TEST_F(StatementTest, TypeRoundTrip) {
    std::string euro255;
    for (int k = 0; k < 255; ++k) euro255 += "\xE2\x82\xAC";  // 255 characters, 765 bytes
    struct Case {
        const char* column;
        db::Value in;
    };
    // The Int64 and Currency limits would show any detour through double, which cannot hold all
    // 64-bit integers. Empty text and an empty blob must come back as themselves, not as NULL.
    const Case cases[] = {
        {"b", true},
        {"b", false},
        {"i", std::int64_t{-2147483648LL}},
        {"i", std::numeric_limits<std::int64_t>::max()},
        {"x", 2.5},
        {"x", -0.1},
        {"c", db::Currency::fromRaw(123456)},
        {"c", db::Currency::fromRaw(std::numeric_limits<std::int64_t>::max())},
        {"c", db::Currency::fromRaw(std::numeric_limits<std::int64_t>::min())},
        {"s", "it's a \"quoted\" -- dash; 100% _x_ *?#[a]"},
        {"s", ""},
        {"s", euro255},
        {"s", "line\r\nbreak\ttab"},
        {"dt", *db::DateTime::parse("2007-02-03 14:05:09")},
        {"blob", db::Bytes{0, 1, 2, 255}},
        {"blob", db::Bytes{}},
        {"n", std::int64_t{7}},
        {"n", "free text"},
        {"s", db::Null{}},
        {"c", db::Null{}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.column) + " " + db::kindName(c.in.kind()));
        // Leaves the row inserted below as the only one, which is why the second step has to
        // report the end.
        d.exec("DELETE FROM t");
        std::string col = c.column;
        auto ins = d.prepare("INSERT INTO t(" + col + ") VALUES (?1)");
        ins.bind(1, c.in);
        EXPECT_EQ(ins.run(), 1);
        auto sel = d.prepare("SELECT " + col + " FROM t");
        ASSERT_TRUE(sel.step());
        EXPECT_EQ(sel.value(0), c.in);
        EXPECT_FALSE(sel.step());
    }
}

TEST_F(StatementTest, TextLimitsCountCharacters) {
    std::string s256;
    // 256 characters of two bytes make 512 bytes. That is less than the 765 bytes that pass in the
    // round trip, so the refusal can only come from the character count.
    for (int k = 0; k < 256; ++k) s256 += "\xC3\xA9";
    auto ins = d.prepare("INSERT INTO t(s) VALUES (?1)");
    ins.bind(1, s256);
    try {
        ins.run();
        ADD_FAILURE();
    } catch (const db::Error& e) {
        EXPECT_NE(e.description.find("CHECK constraint failed"), std::string::npos) << e.description;
    }
}

// The trap the Currency overload avoids: numeric affinity turns 12.0 and
// '12' into the integer 12 (0.0012), and the CHECK lets it through.
TEST_F(StatementTest, DoubleIntoCurrencyIsTheTrap) {
    d.prepare("INSERT INTO t(c) VALUES (?1)").bind(1, 12.0).run();
    auto sel = d.prepare("SELECT c FROM t");
    ASSERT_TRUE(sel.step());
    EXPECT_EQ(sel.value(0), db::Value(db::Currency::fromRaw(12)));
    sel.reset();
    d.exec("DELETE FROM t");
    // 12.5 has no exact integer form, so it stays REAL and the typeof check rejects it. Only whole
    // amounts slip through.
    EXPECT_THROW(d.prepare("INSERT INTO t(c) VALUES (?1)").bind(1, 12.5).run(), db::Error);
}

TEST_F(StatementTest, ValuesThatDoNotFitKeepTheirStorageClass) {
    d.exec("INSERT INTO t(b, x, i, dt, s) VALUES (5, 3, 'abc', 'yesterday', 12)");
    auto sel = d.prepare("SELECT b, x, i, dt, s FROM t");
    ASSERT_TRUE(sel.step());
    // A BIT column can hold a number other than 0 or 1; 5 reads as true.
    EXPECT_EQ(sel.value(0), db::Value(true));
    EXPECT_EQ(sel.value(1), db::Value(3.0));                // INTEGER in DOUBLE -> double
    EXPECT_EQ(sel.value(2), db::Value("abc"));             // text in INTEGER stays text
    EXPECT_EQ(sel.value(3), db::Value("yesterday"));       // not the pattern: text
    EXPECT_EQ(sel.value(4), db::Value("12"));              // TEXT affinity stores '12'
}

TEST_F(StatementTest, ExpressionsHaveNoDeclaredType) {
    d.prepare("INSERT INTO t(c, dt, b) VALUES (?1, ?2, ?3)")
        .bind(1, db::Currency::fromRaw(55000))
        .bind(2, *db::DateTime::parse("2020-01-01 00:00:00"))
        .bind(3, true)
        .run();
    // SQLite reports a declared type only for a direct column reference, so max(c), c + 0 and the
    // cast lose CURRENCY. The aggregate folds the table into one row, and the bare columns take
    // their values from it.
    auto sel = d.prepare("SELECT max(c), c, c + 0, CAST(c AS INTEGER), dt, b, count(*) FROM t");
    ASSERT_TRUE(sel.step());
    EXPECT_EQ(sel.columnDeclType(0), "");
    EXPECT_EQ(sel.columnKind(0), db::Kind::Null);
    EXPECT_EQ(sel.value(0), db::Value(std::int64_t{55000}));  // raw ten-thousandths
    // For such an expression the caller has to ask for currency by name: the raw 55000 is then
    // read as 5.5.
    EXPECT_EQ(sel.currency(0), db::Currency::fromRaw(55000));
    EXPECT_EQ(sel.columnDeclType(1), "CURRENCY");
    EXPECT_EQ(sel.value(1), db::Value(db::Currency::fromRaw(55000)));
    EXPECT_EQ(sel.value(2).kind(), db::Kind::Int64);
    EXPECT_EQ(sel.value(3).kind(), db::Kind::Int64);
    EXPECT_EQ(sel.value(4).kind(), db::Kind::DateTime);
    EXPECT_EQ(sel.value(5), db::Value(true));
    EXPECT_EQ(sel.int32(6), 1);
}

TEST_F(StatementTest, TypedReaders) {
    // 3000000000 is above the 32-bit maximum of 2147483647 but fits easily in 64 bits.
    d.exec("INSERT INTO t(i, x, s) VALUES (3000000000, 1.5, '2001-01-01 10:00:00')");
    auto sel = d.prepare("SELECT i, x, s, n FROM t");
    ASSERT_TRUE(sel.step());
    EXPECT_EQ(sel.int64(0), 3000000000);
    try {
        (void)sel.int32(0);
        ADD_FAILURE();
    } catch (const db::Error& e) {
        EXPECT_EQ(e.description, "Overflow");
    }
    EXPECT_DOUBLE_EQ(sel.real(0), 3e9);
    EXPECT_DOUBLE_EQ(sel.real(1), 1.5);
    EXPECT_EQ(sel.text(1), "1.5");
    // Column s is declared TEXT, so this reader goes by the stored text and not by the declared
    // type.
    EXPECT_EQ(sel.dateTime(2).hour, 10);
    // Reading 1.5 as an integer is refused instead of being cut to 1.
    try {
        (void)sel.int64(1);
        ADD_FAILURE();
    } catch (const db::Error& e) {
        EXPECT_EQ(e.description, "Type mismatch");
    }
    try {
        (void)sel.text(3);
        ADD_FAILURE();
    } catch (const db::Error& e) {
        EXPECT_EQ(e.description, "Invalid use of Null");
    }
    EXPECT_TRUE(sel.isNull(3));
    EXPECT_EQ(sel.columnName(1), "x");
    EXPECT_EQ(sel.columnCount(), 4);
}

TEST_F(StatementTest, PrepareRefusesASecondStatement) {
    // SQLite compiles only the first statement of a string and hands back the rest as a tail.
    // Without a check on that tail the DELETE would be dropped silently.
    EXPECT_THROW(d.prepare("INSERT INTO t(i) VALUES (1); DELETE FROM t"), db::Error);
    EXPECT_THROW(d.prepare("SELECT 1; SELECT 2"), db::Error);
    EXPECT_THROW(d.prepare("SELECT 1; garbage"), db::Error);
    // Blank text compiles to no statement at all, which SQLite does not count as an error, so it
    // needs a check of its own.
    EXPECT_THROW(d.prepare("   "), db::Error);
    EXPECT_THROW(d.prepare("SELEKT 1"), db::Error);
    // A trailing semicolon, blanks or a comment are fine.
    EXPECT_NO_THROW(d.prepare("SELECT 1;  \n"));
    EXPECT_NO_THROW(d.prepare("SELECT 1; -- done"));
    EXPECT_NO_THROW(d.prepare("SELECT 1;;"));
    auto cnt = d.prepare("SELECT count(*) FROM t");
    ASSERT_TRUE(cnt.step());
    EXPECT_EQ(cnt.int64(0), 0);  // the refused INSERT never ran
}

TEST_F(StatementTest, BindingsAndErrors) {
    auto ins = d.prepare("INSERT INTO t(i, s) VALUES (?1, ?2)");
    EXPECT_EQ(ins.parameterCount(), 2);
    // Parameters are numbered from 1, so with two of them both 3 and 0 are out of range.
    EXPECT_THROW(ins.bind(3, 1), db::Error);
    EXPECT_THROW(ins.bind(0, 1), db::Error);
    // A null character pointer is bound as NULL. The typed variable matters, because a bare
    // nullptr could pick a different overload.
    const char* nothing = nullptr;
    ins.bind(1, 7).bind(2, nothing);
    EXPECT_EQ(ins.run(), 1);
    ins.bind(1, 8L).bind(2, std::string("s"));
    EXPECT_EQ(ins.run(), 1);  // run() resets, so the statement is reusable
    // SQLite keeps bindings across a reset, so without this call the next run would insert 8 and
    // "s" again instead of two NULLs.
    ins.clearBindings();
    ins.run();
    auto sel = d.prepare("SELECT i, s FROM t ORDER BY id");
    ASSERT_TRUE(sel.step());
    EXPECT_EQ(sel.int64(0), 7);
    EXPECT_TRUE(sel.isNull(1));
    ASSERT_TRUE(sel.step());
    EXPECT_EQ(sel.text(1), "s");
    ASSERT_TRUE(sel.step());
    EXPECT_TRUE(sel.isNull(0));
    EXPECT_FALSE(sel.step());
}

TEST_F(StatementTest, AnInvalidDateIsNotStored) {
    auto ins = d.prepare("INSERT INTO t(dt) VALUES (?1)");
    // These are built field by field and so never pass through parse; bind has to do the checking.
    // The error is expected from bind itself, before anything runs.
    for (const db::DateTime& bad : {db::DateTime{0, 0, 0, 0, 0, 0}, db::DateTime{2007, 2, 30, 0, 0, 0},
                                    db::DateTime{2007, 1, 1, 24, 0, 0}}) {
        try {
            ins.bind(1, bad);
            ADD_FAILURE() << bad.toString();
        } catch (const db::Error& e) {
            EXPECT_EQ(e.description, "Data type conversion error.");
        }
    }
}

TEST_F(StatementTest, RunOneWantsAChangedRow) {
    d.exec("INSERT INTO t(i) VALUES (1)");
    auto upd = d.prepare("UPDATE t SET i = i + 1 WHERE id = ?1");
    upd.bind(1, 1);
    EXPECT_EQ(upd.runOne(), 1);
    upd.bind(1, 99);
    try {
        // An UPDATE that matches no row is a success to SQLite; runOne turns the zero count into
        // an error.
        upd.runOne();
        ADD_FAILURE();
    } catch (const db::Error& e) {
        EXPECT_EQ(e.description, "No current record.");
    }
    EXPECT_EQ(d.prepare("SELECT 1").run(), 0);
    // The updates in between do not move this id, which still belongs to the first insert.
    EXPECT_EQ(d.lastInsertRowId(), 1);
}

TEST_F(StatementTest, StepErrorsCarryTheEngineMessage) {
    d.exec("CREATE UNIQUE INDEX t_s ON t(s)");
    d.exec("INSERT INTO t(s) VALUES ('abc')");
    auto ins = d.prepare("INSERT INTO t(s) VALUES (?1)");
    // The index takes over the column's NOCASE collation, so "ABC" equals the stored "abc".
    ins.bind(1, "ABC");
    try {
        ins.run();
        ADD_FAILURE() << "NOCASE unique index let ABC in after abc";
    } catch (const db::Error& e) {
        // This is the extended code: 19 for a constraint, plus 8 * 256 for the unique kind, makes
        // 2067. The primary code alone would be 19.
        EXPECT_EQ(e.code, 2067);  // SQLITE_CONSTRAINT_UNIQUE
        EXPECT_NE(e.description.find("UNIQUE constraint failed"), std::string::npos);
        EXPECT_STREQ(e.what(), e.description.c_str());
    }
    ins.bind(1, "abd");
    EXPECT_EQ(ins.run(), 1);  // usable again after the failure
}

TEST_F(StatementTest, CacheHandsBackResetStatements) {
    const std::string sql = "SELECT i FROM t WHERE i >= ?1 ORDER BY i";
    d.exec("INSERT INTO t(i) VALUES (1), (2), (3)");
    sqlite3_stmt* first = nullptr;
    {
        auto st = d.cached(sql);
        // The raw handle serves to recognise the same compiled statement when the cache hands it
        // out again.
        first = st.handle();
        st.bind(1, 2);
        ASSERT_TRUE(st.step());  // left mid-way, with a binding
        // The same text while in use: a separate statement.
        auto other = d.cached(sql);
        EXPECT_NE(other.handle(), first);
    }
    auto again = d.cached(sql);
    EXPECT_EQ(again.handle(), first);
    EXPECT_FALSE(again.step());  // reset, binding cleared: NULL matches nothing
    again.reset();
    again.bind(1, 3);
    ASSERT_TRUE(again.step());
    EXPECT_EQ(again.int64(0), 3);
}

TEST_F(StatementTest, StatementOutlivingItsDatabase) {
    db::Statement st = d.cached("SELECT 1");
    db::Statement st2 = d.prepare("SELECT 2");
    // Two statements, one cached and one not, are still alive here. Stepping one must give an
    // error, not reach the closed connection.
    d.close();
    EXPECT_THROW(st.step(), db::Error);
    // Destroying both after the close must be clean (sanitizers watch).
}

}  // namespace

namespace {

TEST_F(StatementTest, ReadingWithoutACurrentRow) {
    d.exec("INSERT INTO t(i) VALUES (1)");
    auto sel = d.prepare("SELECT i, s AS Name FROM t");
    auto expectError = [](auto&& f, const char* text) {
        try {
            f();
            ADD_FAILURE() << "no error, expected " << text;
        } catch (const db::Error& e) {
            EXPECT_EQ(e.description, text);
        }
    };
    // A prepared statement has no row until the first step succeeds, and loses it again when a
    // later step reports the end.
    expectError([&] { (void)sel.value(0); }, "No current record.");
    ASSERT_TRUE(sel.step());
    // Column names are matched without regard to case, and an alias counts as the name: "name"
    // finds s AS Name.
    EXPECT_EQ(sel.int64(sel.columnIndex("I")), 1);
    EXPECT_EQ(sel.columnIndex("name"), 1);
    expectError([&] { (void)sel.columnIndex("missing"); }, "Item not found in this collection.");
    // Indexes start at 0 here, unlike parameters, so two columns allow 0 and 1 only.
    expectError([&] { (void)sel.value(2); }, "Item not found in this collection.");
    expectError([&] { (void)sel.isNull(-1); }, "Item not found in this collection.");
    EXPECT_FALSE(sel.step());
    expectError([&] { (void)sel.int64(0); }, "No current record.");
}

}  // namespace

namespace {

// Names from a table definition, however odd, make the table they describe.
TEST_F(StatementTest, QuotedNamesCreateThatTable) {
    // Unless its inner quotes are doubled, this name would end the identifier early and turn the
    // rest into a DROP of the fixture's table.
    const std::string table = "Stock \"list\"; DROP TABLE t; --";
    const std::string column = "Unit price (%)";
    d.exec("CREATE TABLE " + db::quoted(table) + " (" + db::quoted(column) + " CURRENCY)");
    EXPECT_TRUE(d.tableExists("t"));
    EXPECT_TRUE(d.tableExists(table));
    // The lookup takes the plain name, not the quoted form used in the CREATE statement.
    auto cols = d.columns(table);
    ASSERT_EQ(cols.size(), 1u);
    EXPECT_EQ(cols[0].name, column);
}

}  // namespace
