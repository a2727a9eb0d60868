// What the stock tables accept and refuse, through the database layer.
#include "db/Error.h"
#include "db/Transaction.h"
#include "stock/Schema.h"
#include "stock/testing/Workspace_Test.h"

using namespace tb;

namespace {

// Gives each test its own schema.db holding the stock tables, with Insert and Read as the way in
// and out. Insert turns a refusal by the engine into a text, so a test can state acceptance as an
// empty string and refusal as anything else.
class Schema : public tb::testing::Workspace_Test {
protected:
    void SetUp() override {
        Workspace_Test::SetUp();
        database = db::Database::createNew((home.home() + "schema.db").toStdString());
        // The whole DDL goes in as one transaction: if a statement throws, commit is not reached.
        db::Transaction t(database);
        database.exec(Stock_Database_Ddl());
        t.commit();
    }

    // Inserts one Inventory row with `column` set to `value`; the engine's
    // message when it is refused, "" when it went in.
    std::string Insert(const char* column, const db::Value& value, const char* item = "X1") {
        try {
            // A column name cannot be a bound parameter, so it is spliced into the SQL; the item
            // number and the value are bound.
            db::Statement s = database.prepare(std::string("INSERT INTO Inventory (Item_Number, ") + column +
                                               ") VALUES (?1, ?2)");
            s.bind(1, item).bind(2, value).run();
            return "";
        } catch (const db::Error& e) {
            return e.description;
        }
    }

    // The row has to exist. Item_Number compares without regard to case, so the item may be given
    // in another case than it was stored in.
    db::Value Read(const char* column, const char* item = "X1") {
        db::Statement s = database.prepare(std::string("SELECT ") + column + " FROM Inventory WHERE Item_Number = ?1");
        s.bind(1, item);
        EXPECT_TRUE(s.step());
        return s.value(0);
    }

    db::Database database;
};

}  // namespace

TEST_F(Schema, ColumnSnippets) {
    EXPECT_EQ(Column_Sql({"Qty", Column_Type::Double}), "Qty DOUBLE");
    EXPECT_EQ(Column_Sql({"Active", Column_Type::Bit}), "Active BIT NOT NULL DEFAULT 0 CHECK (Active IN (0,1))");
    EXPECT_EQ(Column_Sql({"Inventory_ID", Column_Type::Counter}),
              "Inventory_ID INTEGER CONSTRAINT PrimaryKey PRIMARY KEY AUTOINCREMENT");
    EXPECT_EQ(Column_Sql({"Method", Column_Type::Integer}),
              "Method INTEGER CHECK (Method BETWEEN -2147483648 AND 2147483647)");
    // The check admits 'null' beside 'integer', so a currency column may stay empty, unlike a bit
    // column.
    EXPECT_EQ(Column_Sql({"Min", Column_Type::Currency}), "Min CURRENCY CHECK (typeof(Min) IN ('integer','null'))");
}

TEST_F(Schema, OtherDatabasesBuildTheirTablesFromTheSameTypes) {
    static constexpr Column_Def columns[] = {
        {"Report_ID", Column_Type::Counter}, {"Item_Number", Column_Type::Text}, {"Price", Column_Type::Currency}};
    const Table_Def report{"Report", columns};
    EXPECT_EQ(Create_Table_Sql(report),
              "CREATE TABLE Report (Report_ID INTEGER CONSTRAINT PrimaryKey PRIMARY KEY AUTOINCREMENT, "
              "Item_Number TEXT(255) COLLATE NOCASE CHECK (length(Item_Number) <= 255), "
              "Price CURRENCY CHECK (typeof(Price) IN ('integer','null')))");
    // Running the text shows that the engine accepts it, which the string comparison alone does
    // not.
    database.exec(Create_Table_Sql(report));
    EXPECT_TRUE(database.tableExists("Report"));
}

TEST_F(Schema, BitsAreZeroOrOneAndNeverNull) {
    EXPECT_EQ(Insert("Qty", 1.0), "");
    EXPECT_EQ(Read("Active"), db::Value(false));  // default 0
    // A default applies only when the column is left out of the INSERT; an explicit null meets NOT
    // NULL and is refused.
    EXPECT_NE(Insert("Active", db::Null{}, "X2"), "");
    // 2 gets past NOT NULL and fails on the IN (0,1) check.
    EXPECT_NE(Insert("Active", 2, "X3"), "");
    EXPECT_EQ(Insert("Active", true, "X4"), "");
    EXPECT_EQ(Read("Active", "X4"), db::Value(true));
}

TEST_F(Schema, CurrencyTakesOnlyIntegers) {
    // Currency is kept as whole ten-thousandths, so 12.3456 goes in as the integer 123456 and
    // passes the typeof check.
    EXPECT_EQ(Insert("Standard_Price", *db::Currency::parse("12.3456")), "");
    EXPECT_EQ(Read("Standard_Price"), db::Value(*db::Currency::parse("12.3456")));
    // 12.5 stays a real number and "abc" stays text, so typeof is neither 'integer' nor 'null' for
    // either.
    EXPECT_NE(Insert("Standard_Price", 12.5, "X2"), "");
    EXPECT_NE(Insert("Standard_Price", "abc", "X3"), "");
    EXPECT_EQ(Insert("Standard_Price", db::Null{}, "X4"), "");
}

TEST_F(Schema, TextsCountCharactersUpTo255) {
    // The euro sign takes three bytes in UTF-8, so this text has 255 characters in 765 bytes; a
    // limit counted in bytes would refuse it.
    const std::string euros255 = [] {
        std::string s;
        for (int i = 0; i < 255; ++i) s += "€";
        return s;
    }();
    EXPECT_EQ(Insert("Description", euros255), "");
    EXPECT_EQ(Read("Description"), db::Value(euros255));
    // One more character makes 256, the first length over the limit.
    EXPECT_NE(Insert("Description", euros255 + "x", "X2"), "");
}

TEST_F(Schema, QuotesDashesAndWildcardsComeBackUnchanged) {
    // The value reaches the engine as a bound parameter and is not parsed as SQL, so the quotes,
    // the comment dashes and the DROP TABLE are plain text.
    const std::string tricky = "12\" 'O''Brien' -- 50% _x_ *?#[!a] ; DROP TABLE Inventory";
    EXPECT_EQ(Insert("Description", tricky), "");
    EXPECT_EQ(Insert("Notes", tricky, "X2"), "");
    EXPECT_EQ(Read("Description"), db::Value(tricky));
    EXPECT_EQ(Read("Notes", "X2"), db::Value(tricky));
}

TEST_F(Schema, DatesAndIntegers) {
    db::Statement h = database.prepare("INSERT INTO History (Time_Stamp, Method) VALUES (?1, ?2)");
    EXPECT_NO_THROW(h.bind(1, db::DateTime{2007, 2, 3, 14, 5, 9}).bind(2, 4).run());
    EXPECT_NO_THROW(h.bind(1, db::Null{}).bind(2, 0).run());
    // Month and day have one digit here; a date given as text has to be in the padded form.
    EXPECT_THROW(h.bind(1, "2007-2-3 14:05:09").bind(2, 0).run(), db::Error);
    // 2147483648 is one more than the upper bound of the range check on integer columns.
    EXPECT_THROW(h.bind(1, db::Null{}).bind(2, 2147483648LL).run(), db::Error);
    // Only the first insert used method 4, so this finds the row with the date.
    db::Statement r = database.prepare("SELECT Time_Stamp FROM History WHERE Method = 4");
    ASSERT_TRUE(r.step());
    EXPECT_EQ(r.value(0), db::Value(db::DateTime{2007, 2, 3, 14, 5, 9}));
}

TEST_F(Schema, ItemNumbersAreUniqueWithoutRegardToCase) {
    EXPECT_EQ(Insert("Qty", 1.0, "abc"), "");
    EXPECT_NE(Insert("Qty", 1.0, "ABC"), "");
    EXPECT_EQ(Insert("Qty", 1.0, "abc "), "");  // blanks count
    // This reads the row "abc"; the row "abc " differs by its blank and does not match.
    EXPECT_EQ(Read("Qty", "ABC"), db::Value(1.0));
}

TEST_F(Schema, KeysAreNeverReused) {
    EXPECT_EQ(Insert("Qty", 1.0, "A"), "");
    EXPECT_EQ(Insert("Qty", 1.0, "B"), "");
    database.exec("DELETE FROM Inventory WHERE Item_Number = 'B'");
    EXPECT_EQ(Insert("Qty", 1.0, "C"), "");
    // A got key 1 and B key 2. AUTOINCREMENT remembers the highest key ever given, so C gets 3; a
    // plain INTEGER PRIMARY KEY would hand out 2 again once B is deleted.
    EXPECT_EQ(Read("Inventory_ID", "C"), db::Value(3));
}
