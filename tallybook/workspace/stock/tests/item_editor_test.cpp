// The item editor's work without its window: display texts, the checks of
// OK, storing with the journal, the deletion and the label-quantity check.
#include <limits>
#include <string>

#include "db/Error.h"
#include "db/Statement.h"
#include "stock/Item_Editor.h"
#include "stock/Journal_Undo.h"
#include "stock/Numbers.h"
#include "stock/Stock_Database.h"
#include "stock/testing/Workspace_Test.h"

using namespace tb;

namespace {

// Runs the item editor's load, check, save, delete and label steps against a stock database opened
// anew for each test. A test loads a row as texts, changes single fields and passes them through
// Check_Editor_Fields, which also rewrites empty number fields, before Save_Editor_Row stores
// them. row() and journal() then read Inventory and History back, each with its own column order,
// which the expected strings follow.
class Item_Editor_Test : public tb::testing::Workspace_Test {
protected:
    void SetUp() override {
        Workspace_Test::SetUp();
        d = &Open_New_Stock_Database();
        // The two rows get the ids 1 and 2, which the tests use directly. Prices and limits are
        // raw ten-thousandths, so 125000 is 12.5 and 20000 is 2. B1 is nearly all NULL to cover
        // empty fields.
        d->exec("INSERT INTO Inventory (Item_Number, Description, Vendor_Code, Qty, Standard_Price, Current_Cost, "
                "List_Price, Min, Max, Location, Notes, Active) VALUES "
                "('A1', 'Widget', 'ACME', 10, 125000, 99900, NULL, 20000, NULL, 'Shelf', NULL, 1), "
                "('B1', 'Other', NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, 1)");
    }
    // quote() keeps NULL apart from an empty text and a real 10.0 apart from an integer 10, so a
    // change of storage type shows as well.
    std::string row(int id) {
        return Stock_Peer("SELECT quote(Vendor_Code), quote(Item_Number), quote(Description), quote(Qty), "
                          "quote(Current_Cost), quote(Standard_Price), quote(Min), quote(Max), quote(Notes), "
                          "quote(Location), quote(List_Price), Active FROM Inventory WHERE Inventory_ID = " +
                    std::to_string(id));
    }
    // Rows are joined oldest first, and an empty History reads as "". Standard_Price stands before
    // Current_Cost here, the reverse of row().
    std::string journal() {
        return Stock_Peer("SELECT group_concat(r, ';') FROM (SELECT quote(Vendor_Code) || ',' || quote(Item_Number) || ',' "
                          "|| quote(Description) || ',' || quote(Qty) || ',' || quote(Standard_Price) || ',' || "
                          "quote(Current_Cost) || ',' || quote(Location) || ',' || quote(List_Price) || ',' || Method AS r "
                          "FROM History ORDER BY History_ID)");
    }
    // Loaded texts that pass every check.
    Editor_Texts checked(int id) {
        Editor_Texts t = Load_Editor_Row(*d, id).texts;
        // The check changes t in place: A1's empty Max and List Price leave here as "0". EXPECT is
        // needed because ASSERT cannot be used in a function that returns a value.
        EXPECT_EQ(Check_Editor_Fields(t), std::nullopt);
        return t;
    }

    db::Database* d = nullptr;
};

}  // namespace

TEST_F(Item_Editor_Test, FieldsShowTheStoredValuesExactly) {
    EXPECT_EQ(Editor_Text(db::Value()), "");
    // This sum is not the double nearest to 0.3, so it takes 17 digits to read back as the same
    // value.
    EXPECT_EQ(Editor_Text(db::Value(0.1 + 0.2)), "0.30000000000000004");
    EXPECT_EQ(Editor_Text(db::Value(12.0)), "12");
    EXPECT_EQ(Editor_Text(db::Value(-2.5)), "-2.5");
    EXPECT_EQ(Editor_Text(db::Value(1e20)), "100000000000000000000");
    // The extremes of double become hundreds of characters because no exponent is written, and the
    // text must still read back to the identical value.
    for (double v : {std::numeric_limits<double>::denorm_min(), std::numeric_limits<double>::max(), 1.0 / 3}) {
        const QString text = Editor_Text(db::Value(v));
        EXPECT_FALSE(text.contains('e')) << text.toStdString();
        EXPECT_EQ(Number_From_Text(text.toStdString()), v) << text.toStdString();
    }
    EXPECT_EQ(Editor_Text(db::Value(db::Currency::fromRaw(125000))), "12.5");
    EXPECT_EQ(Editor_Text(db::Value(db::Currency::fromRaw(7))), "0.0007");
    EXPECT_EQ(Editor_Text(db::Value(" padded ")), " padded ");

    const Editor_Row a = Load_Editor_Row(*d, 1);
    ASSERT_TRUE(a.found);
    // The first eleven texts stand in the column order of row(); the last one starts as a copy of
    // the quantity. NULL Max, Notes and List_Price load as empty texts.
    EXPECT_EQ(a.texts, (Editor_Texts{"ACME", "A1", "Widget", "10", "9.99", "12.5", "2", "", "", "Shelf", "", "10"}));
    const Editor_Row none = Load_Editor_Row(*d, 99);
    EXPECT_FALSE(none.found);
    EXPECT_EQ(none.texts, Editor_Texts{});
}

TEST_F(Item_Editor_Test, ChecksRunInOrderAndStopAtTheFirstFailure) {
    struct Case {
        int field;
        const char* text;
        int failed_field;   // -1: passes
        const char* message;
    };
    // Blanks around a number are accepted, a thousands comma is not. The quantity is required and
    // has its own message when blank, while an optional number may be empty but not blank: ""
    // passes as 0, " " fails.
    const Case cases[] = {
        {Field_Item_Number, "   ", Field_Item_Number, "Please enter a valid item number."},
        {Field_Item_Number, "", Field_Item_Number, "Please enter a valid item number."},
        {Field_Qty, "  ", Field_Qty, "Please enter a quantity."},
        {Field_Qty, "12abc", Field_Qty, "Please enter a number for quantity."},
        {Field_Qty, "1,000", Field_Qty, "Please enter a number for quantity."},
        {Field_Qty, " 1e3 ", -1, nullptr},
        {Field_Min, "x", Field_Min, "Please enter a valid number for minimum quantity."},
        {Field_Min, " ", Field_Min, "Please enter a valid number for minimum quantity."},   // blanks are no number
        {Field_Max, "x", Field_Max, "Please enter a valid number for maximum quantity."},
        {Field_Cost, "abc", Field_Cost, "Please enter a valid number for cost."},
        {Field_Current_Price, "$5", Field_Current_Price, "Please enter a valid number for current price."},
        {Field_List_Price, "5,00", Field_List_Price, "Please enter a valid number for list price."},
        {Field_Label_Quantity, "two", Field_Label_Quantity, "Please enter a valid number for barcode quantity."},
        {Field_Vendor, "", -1, nullptr},
        {Field_Notes, "-'\"", -1, nullptr},   // no reserved-character test here
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.field) + " '" + c.text + "'");
        // Loaded afresh for each case, since the check rewrites its argument and one case's text
        // must not reach the next.
        Editor_Texts t = Load_Editor_Row(*d, 1).texts;
        t[size_t(c.field)] = QString::fromLatin1(c.text);
        const std::optional<Editor_Check_Failure> failure = Check_Editor_Fields(t);
        if (c.failed_field < 0) {
            EXPECT_EQ(failure, std::nullopt);
        } else {
            ASSERT_TRUE(failure);
            EXPECT_EQ(failure->field, c.failed_field);
            EXPECT_EQ(failure->message, c.message);
            // The price fields share the quantity's title; only the item number has its own.
            EXPECT_EQ(failure->title, c.failed_field == Field_Item_Number ? "Invalid Item Number" : "Invalid Quantity");
        }
    }
    // Empty optional number fields become "0" and pass; an earlier failure stops before them.
    Editor_Texts t = Load_Editor_Row(*d, 2).texts;
    // B1 has no stored quantity, so without this the check would stop there and leave the later
    // fields empty.
    t[Field_Qty] = "1";
    EXPECT_EQ(Check_Editor_Fields(t), std::nullopt);
    for (int f : {Field_Min, Field_Max, Field_Cost, Field_Current_Price, Field_List_Price, Field_Label_Quantity})
        EXPECT_EQ(t[size_t(f)], "0") << f;
    EXPECT_EQ(t[Field_Vendor], "");
    // With the quantity still empty the check fails before it reaches Min, which therefore keeps
    // "" instead of becoming "0".
    Editor_Texts bad_qty = Load_Editor_Row(*d, 2).texts;
    ASSERT_TRUE(Check_Editor_Fields(bad_qty));
    EXPECT_EQ(bad_qty[Field_Min], "");
}

TEST_F(Item_Editor_Test, AnUntouchedEditStoresTheSameValuesAndJournalsNothing) {
    // A value that needs full precision: a digit lost between loading and saving would count as a
    // changed quantity and add a journal row.
    d->exec("UPDATE Inventory SET Qty = 0.1 + 0.2 WHERE Inventory_ID = 1");
    Save_Editor_Row(*d, 1, checked(1), false);
    EXPECT_EQ(journal(), "");
    // Empty Max and List Price store 0, empty Notes stay NULL.
    EXPECT_EQ(row(1), "'ACME'|'A1'|'Widget'|3.00000000000000044408e-01|99900|125000|20000|0|NULL|'Shelf'|0|1");
    db::Statement q = d->prepare("SELECT Qty FROM Inventory WHERE Inventory_ID = 1");
    ASSERT_TRUE(q.step());
    EXPECT_EQ(q.real(0), 0.1 + 0.2);
}

TEST_F(Item_Editor_Test, AChangedQuantityJournalsTheOldOneAndItsUndoRestoresIt) {
    Editor_Texts t = checked(1);
    // Leading_Number would take 1.2 from this text, while Number_From_Text gives 12, so two
    // different readers would be noticed.
    t[Field_Qty] = "1.2e1";               // one reader: the journal and the store agree
    t[Field_Description] = " Renamed ";   // stored as typed
    Save_Editor_Row(*d, 1, t, false);
    EXPECT_EQ(row(1), "'ACME'|'A1'|' Renamed '|12.0|99900|125000|20000|0|NULL|'Shelf'|0|1");
    // Only the quantity is the old one, 10; the description and the list price are already the new
    // values. Method 3 is also what a Replace posting writes, so the same undo fits both.
    EXPECT_EQ(journal(), "'ACME','A1',' Renamed ',10.0,125000,99900,'Shelf',0,3");
    db::Statement id = d->prepare("SELECT History_ID, Qty FROM History");
    ASSERT_TRUE(id.step());
    const std::int64_t history = id.int64(0);
    const double qty = id.real(1);
    id.reset();
    EXPECT_TRUE(Undo_Journal_Row(*d, "A1", history, qty, "Replaced Item"));
    EXPECT_EQ(Stock_Peer("SELECT quote(Qty) FROM Inventory WHERE Inventory_ID = 1"), "10.0");

    // An item without a stored quantity journals nothing when it gets one.
    Editor_Texts b = Load_Editor_Row(*d, 2).texts;
    b[Field_Qty] = "4";
    ASSERT_EQ(Check_Editor_Fields(b), std::nullopt);
    Save_Editor_Row(*d, 2, b, false);
    EXPECT_EQ(Stock_Peer("SELECT count(*) FROM History"), "0");
    EXPECT_EQ(row(2), "NULL|'B1'|'Other'|4.0|0|0|0|0|NULL|NULL|0|1");
}

TEST_F(Item_Editor_Test, AddModeAlwaysJournalsTheNewItem) {
    Editor_Texts t = checked(1);
    Save_Editor_Row(*d, 1, t, true);
    // The quantity equals the stored one, which journals nothing in edit mode; add mode writes its
    // row with method 4 regardless.
    EXPECT_EQ(journal(), "'ACME','A1','Widget',10.0,125000,99900,'Shelf',0,4");
}

TEST_F(Item_Editor_Test, AFailedStoreWritesNothing) {
    // A duplicate item number: the unique index refuses it, and the add-mode
    // journal row goes with it.
    Editor_Texts t = checked(1);
    Editor_Texts b = Load_Editor_Row(*d, 2).texts;
    b[Field_Qty] = "1";
    // Differs from A1 in case only, so this also shows that the unique index ignores case.
    b[Field_Item_Number] = "a1";
    ASSERT_EQ(Check_Editor_Fields(b), std::nullopt);
    try {
        Save_Editor_Row(*d, 2, b, true);
        ADD_FAILURE() << "stored a duplicate";
    } catch (const db::Error& e) {
        EXPECT_EQ(e.description, "UNIQUE constraint failed: Inventory.Item_Number");
    }
    // A price out of the currency's range: the fields' message, before any write.
    t[Field_Cost] = "1e30";
    ASSERT_EQ(Check_Editor_Fields(t), std::nullopt);
    try {
        Save_Editor_Row(*d, 1, t, true);
        ADD_FAILURE() << "stored an overflowing price";
    } catch (const Editor_Conversion_Error& e) {
        EXPECT_STREQ(e.what(), "One or more of the number fields contains incorrect values");
    }
    t[Field_Cost] = "1";
    // Reads as infinity. The cost is valid again, so the quantity alone can cause the exception.
    t[Field_Qty] = "1e999";
    EXPECT_THROW(Save_Editor_Row(*d, 1, t, true), Editor_Conversion_Error);
    // The row is gone: no phantom save, no journal row.
    t[Field_Qty] = "1";
    EXPECT_THROW(Save_Editor_Row(*d, 99, t, true), db::Error);
    EXPECT_EQ(journal(), "");
    // Max and List_Price are still NULL. A completed save would have turned them into 0, so the
    // row was not even partly stored.
    EXPECT_EQ(row(1), "'ACME'|'A1'|'Widget'|10.0|99900|125000|20000|NULL|NULL|'Shelf'|NULL|1");
}

TEST_F(Item_Editor_Test, DeleteMakesTheRowInactiveAndJournalsItAsLoaded) {
    struct Case {
        const char* qty_text;
        const char* journal_qty;
    };
    // A finite number in the whole text is used as it is, so "1e3" gives 1000. Otherwise the
    // leading number counts: "12abc" gives 12, "abc" gives 0, and "1e999", which overflows, gives
    // 1.
    const Case cases[] = {{"10", "10.0"}, {"1e3", "1000.0"}, {"12abc", "12.0"}, {"abc", "0.0"}, {"1e999", "1.0"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.qty_text);
        d->exec("UPDATE Inventory SET Active = 1; DELETE FROM History");
        const Editor_Row loaded = Load_Editor_Row(*d, 1);
        Delete_Editor_Row(*d, 1, loaded, c.qty_text);
        // Only Active changes; the journal names the row as loaded.
        EXPECT_EQ(row(1), "'ACME'|'A1'|'Widget'|10.0|99900|125000|20000|NULL|NULL|'Shelf'|NULL|0");
        EXPECT_EQ(journal(), std::string("'ACME','A1','Widget',") + c.journal_qty + ",NULL,NULL,NULL,NULL,7");
    }
    EXPECT_THROW(Delete_Editor_Row(*d, 99, Load_Editor_Row(*d, 99), "1"), db::Error);
    // The one row is left from the last case, so the failed deletion added none.
    EXPECT_EQ(Stock_Peer("SELECT count(*) FROM History"), "1");
}

TEST_F(Item_Editor_Test, LabelQuantityDecidesWhatPrintDoes) {
    struct Case {
        const char* text;
        const char* message;   // nullptr: no box
        std::optional<double> count;
    };
    // The limit of 30000 is inclusive, and halves go to the even neighbour: 2.5 gives 2, 3.5 gives
    // 4. Zero is tested before rounding, so "0" quietly does nothing while "0.4" is passed on as a
    // count of 0. Negative counts are passed on too.
    const Case cases[] = {
        {"", "Please enter a quantity to print.", std::nullopt},
        {"   ", "Please enter a quantity to print.", std::nullopt},
        {"abc", "Please enter a number.", std::nullopt},
        {"0", nullptr, std::nullopt},
        {" 0.0 ", nullptr, std::nullopt},
        {"30001", "Quantity is too large", std::nullopt},
        {"1e999", "Quantity is too large", std::nullopt},
        {"30000", nullptr, 30000},
        {"2.5", nullptr, 2},
        {"3.5", nullptr, 4},
        {"0.4", nullptr, 0},   // passed on: the label run decides
        {"-2", nullptr, -2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const Label_Print_Decision decision = Decide_Label_Print(c.text);
        if (c.message) {
            ASSERT_TRUE(std::holds_alternative<Label_Print_Message>(decision));
            EXPECT_EQ(std::get<Label_Print_Message>(decision).text, c.message);
        } else if (c.count) {
            ASSERT_TRUE(std::holds_alternative<Label_Print_Count>(decision));
            EXPECT_EQ(std::get<Label_Print_Count>(decision).count, *c.count);
        } else {
            EXPECT_TRUE(std::holds_alternative<std::monostate>(decision));
        }
    }
}
