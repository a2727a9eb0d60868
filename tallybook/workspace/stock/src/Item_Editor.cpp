/*
 * Carries an Inventory row to the editor's text boxes and back, and journals what the editor
 * changes. The texts sit in an array indexed by the Field_ constants, which also match the column
 * order of the loading SELECT. Check_Editor_Fields comes before Save_Editor_Row, because it puts 0
 * into empty optional numbers that the save then converts. Saving and deleting each write the item
 * and its History row in one transaction. Decide_Label_Print works from the label quantity text
 * alone and touches no table.
 */
#include "stock/Item_Editor.h"

#include <array>
#include <charconv>
#include <cmath>
#include <string>

#include "db/Currency.h"
#include "db/Error.h"
#include "db/Statement.h"
#include "db/Transaction.h"
#include "forms/Clock.h"
#include "forms/Convert.h"
#include "stock/Library.h"
#include "stock/Numbers.h"
#include "stock/Readers.h"
#include "stock/Stock_Codes.h"

namespace tb {
namespace {

const QString Invalid_Quantity = QStringLiteral("Invalid Quantity");

// The optional number fields in the order they are checked, with their messages.
struct Optional_Number_Check {
    // Index into Editor_Texts.
    int field;
    const char* message;
};
// Checking stops at the first failure, so with several bad fields this order decides which message
// the user sees.
constexpr std::array<Optional_Number_Check, 6> Optional_Number_Checks{{
    {Field_Min, "Please enter a valid number for minimum quantity."},
    {Field_Max, "Please enter a valid number for maximum quantity."},
    {Field_Cost, "Please enter a valid number for cost."},
    {Field_Current_Price, "Please enter a valid number for current price."},
    {Field_List_Price, "Please enter a valid number for list price."},
    {Field_Label_Quantity, "Please enter a valid number for barcode quantity."},
}};

bool Is_Number(const QString& text) { return Number_From_Text(forms::toStd(text)).has_value(); }

// A text field's value: as typed, NULL when empty.
db::Value Text_Field(const QString& text) {
    if (text.isEmpty()) return db::Value();
    return db::Value(forms::toStd(text));
}

// The converted values of the stored fields.
struct Editor_Values {
    // The label quantity has no member here, as it is not a column of Inventory.
    db::Value vendor, item_number, description, notes, location;
    double qty = 0;
    db::Currency cost, price, list_price, min, max;
};

// A text that is no amount and an amount out of range end in the same exception. For example
// 1000000000000000 is a valid number, but times 10000 it is 10^19, above the 64-bit limit of about
// 9.22 x 10^18.
db::Currency Currency_Field(const QString& text) {
    try {
        if (std::optional<db::Currency> c = db::Currency::parse(forms::toStd(text))) return *c;
    } catch (const db::Error&) {
        // Out of range: reported as a field that cannot be stored.
    }
    throw Editor_Conversion_Error();
}

Editor_Values Convert(const Editor_Texts& t) {
    Editor_Values v;
    v.vendor = Text_Field(t[Field_Vendor]);
    v.item_number = Text_Field(t[Field_Item_Number]);
    v.description = Text_Field(t[Field_Description]);
    v.notes = Text_Field(t[Field_Notes]);
    v.location = Text_Field(t[Field_Location]);
    const std::optional<double> qty = Number_From_Text(forms::toStd(t[Field_Qty]));
    // Infinity and NaN are refused here even if the text could be read as such.
    if (!qty || !std::isfinite(*qty)) throw Editor_Conversion_Error();
    v.qty = *qty;
    v.cost = Currency_Field(t[Field_Cost]);
    v.price = Currency_Field(t[Field_Current_Price]);
    v.list_price = Currency_Field(t[Field_List_Price]);
    v.min = Currency_Field(t[Field_Min]);
    v.max = Currency_Field(t[Field_Max]);
    return v;
}

// The quantity is passed apart from the other values because an edit journals the old stock next
// to the new texts; only an added item journals v.qty.
void Journal(db::Database& database, const Editor_Values& v, double qty, std::int32_t method) {
    db::Statement insert = database.cached(
        "INSERT INTO History (Vendor_Code, Item_Number, Description, Qty, Standard_Price, Current_Cost, Location, "
        "List_Price, Time_Stamp, Method) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10)");
    insert.bind(1, v.vendor).bind(2, v.item_number).bind(3, v.description).bind(4, qty).bind(5, v.price);
    insert.bind(6, v.cost).bind(7, v.location).bind(8, v.list_price).bind(9, forms::toDb(forms::now()));
    insert.bind(10, method);
    insert.run();
}

}  // namespace

Editor_Conversion_Error::Editor_Conversion_Error()
    : std::runtime_error("One or more of the number fields contains incorrect values") {}

QString Editor_Text(const db::Value& value) {
    if (value.isNull()) return QString();
    if (const double* d = value.getIf<double>()) {
        // Wide enough for the longest fixed-point double (the smallest
        // subnormal has 1074 decimals).
        char buffer[1100];
        // Without a precision this gives the fewest digits that read back as the same double, and
        // the fixed format keeps exponents out of the box: 0.1 shows as 0.1 and 0.00001 does not
        // turn into 1e-05.
        const std::to_chars_result r = std::to_chars(buffer, buffer + sizeof buffer, *d, std::chars_format::fixed);
        return QString::fromLatin1(buffer, static_cast<qsizetype>(r.ptr - buffer));
    }
    if (const db::Currency* c = value.getIf<db::Currency>()) return QString::fromStdString(c->toString());
    if (const std::string* s = value.getIf<std::string>()) return forms::toQString(*s);
    if (const std::int64_t* n = value.getIf<std::int64_t>()) return QString::number(*n);
    return Nz_String(value);
}

Editor_Row Load_Editor_Row(db::Database& database, std::int64_t id) {
    db::Statement query = database.cached(
        "SELECT Vendor_Code, Item_Number, Description, Qty, Current_Cost, Standard_Price, Min, Max, Notes, "
        "Location, List_Price FROM Inventory WHERE Inventory_ID = ?1");
    query.bind(1, static_cast<long long>(id));
    Editor_Row row;
    // No such row: found keeps its default and the caller gets the texts as constructed.
    if (!query.step()) return row;
    row.found = true;
    // Column n fills text n, so a column added to the SELECT needs the same position among the
    // Field_ constants, below Field_Label_Quantity.
    for (int field = 0; field < Field_Label_Quantity; ++field) row.texts[size_t(field)] = Editor_Text(query.value(field));
    row.texts[Field_Label_Quantity] = row.texts[Field_Qty];
    // Kept as database values, so that Delete_Editor_Row journals what was loaded, not what has
    // been typed since, and a NULL stays NULL.
    row.vendor = query.value(Field_Vendor);
    row.item_number = query.value(Field_Item_Number);
    row.description = query.value(Field_Description);
    return row;
}

// Changes the caller's texts: an empty optional number becomes 0 even if a later field then fails.
std::optional<Editor_Check_Failure> Check_Editor_Fields(Editor_Texts& texts) {
    if (trimBlanks(texts[Field_Item_Number]).isEmpty())
        return Editor_Check_Failure{Field_Item_Number, QStringLiteral("Please enter a valid item number."),
                                    QStringLiteral("Invalid Item Number")};
    if (trimBlanks(texts[Field_Qty]).isEmpty())
        return Editor_Check_Failure{Field_Qty, QStringLiteral("Please enter a quantity."), Invalid_Quantity};
    if (!Is_Number(texts[Field_Qty]))
        return Editor_Check_Failure{Field_Qty, QStringLiteral("Please enter a number for quantity."), Invalid_Quantity};
    for (const Optional_Number_Check& check : Optional_Number_Checks) {
        QString& text = texts[size_t(check.field)];
        // Only a truly empty text is filled; one made of blanks goes on to the number test as it
        // is.
        if (text.isEmpty()) text = QStringLiteral("0");
        if (!Is_Number(text)) return Editor_Check_Failure{check.field, QString::fromLatin1(check.message), Invalid_Quantity};
    }
    return std::nullopt;
}

void Save_Editor_Row(db::Database& database, std::int64_t id, const Editor_Texts& texts, bool add_mode) {
    // Converted before the transaction begins, so a bad field throws with nothing written.
    const Editor_Values v = Convert(texts);
    const long long key = static_cast<long long>(id);
    db::Transaction transaction(database);
    // In both modes the Inventory row must already exist: adding also ends in the UPDATE below,
    // and add_mode only decides what is journalled.
    if (add_mode) {
        Journal(database, v, v.qty, Method_Added_New_Item);
    } else {
        // Stays empty when the row is missing or its stock is NULL; no replacement is journalled
        // then.
        std::optional<double> stored;
        {
            db::Statement query = database.cached("SELECT Qty FROM Inventory WHERE Inventory_ID = ?1");
            query.bind(1, key);
            if (query.step() && !query.isNull(0)) stored = query.real(0);
        }
        // Changing 7 to 20 journals 7, the figure an undo puts back. Saving with the stock
        // unchanged writes no History row, whatever other fields were edited.
        if (stored && *stored != v.qty) Journal(database, v, *stored, Method_Replaced);
    }
    {
        db::Statement update = database.cached(
            "UPDATE Inventory SET Vendor_Code = ?1, Item_Number = ?2, Description = ?3, Qty = ?4, Current_Cost = ?5, "
            "Standard_Price = ?6, Min = ?7, Max = ?8, Notes = ?9, Location = ?10, List_Price = ?11 "
            "WHERE Inventory_ID = ?12");
        update.bind(1, v.vendor).bind(2, v.item_number).bind(3, v.description).bind(4, v.qty).bind(5, v.cost);
        update.bind(6, v.price).bind(7, v.min).bind(8, v.max).bind(9, v.notes).bind(10, v.location);
        update.bind(11, v.list_price).bind(12, key);
        // Fails if the item has gone meanwhile, and the journal row written above is then not
        // committed either.
        update.runOne();
    }
    transaction.commit();
}

// The item is only marked inactive, never removed, which is what lets an undo bring it back by
// setting Active again.
void Delete_Editor_Row(db::Database& database, std::int64_t id, const Editor_Row& loaded, const QString& qty_text) {
    const std::string text = forms::toStd(qty_text);
    const std::optional<double> number = Number_From_Text(text);
    // The quantity box may hold anything at this point, so a text that is no finite number falls
    // back to Leading_Number instead of raising an error here.
    const double qty = number && std::isfinite(*number) ? *number : Leading_Number(text);
    db::Transaction transaction(database);
    {
        db::Statement update = database.cached("UPDATE Inventory SET Active = 0 WHERE Inventory_ID = ?1");
        update.bind(1, static_cast<long long>(id));
        update.runOne();
    }
    {
        db::Statement insert = database.cached(
            "INSERT INTO History (Vendor_Code, Item_Number, Description, Qty, Time_Stamp, Method) "
            "VALUES (?1, ?2, ?3, ?4, ?5, ?6)");
        insert.bind(1, loaded.vendor).bind(2, loaded.item_number).bind(3, loaded.description).bind(4, qty);
        insert.bind(5, forms::toDb(forms::now())).bind(6, Method_Deleted);
        insert.run();
    }
    transaction.commit();
}

Label_Print_Decision Decide_Label_Print(const QString& label_quantity_text) {
    const QString text = trimBlanks(label_quantity_text);
    if (text.isEmpty()) return Label_Print_Message{QStringLiteral("Please enter a quantity to print.")};
    const std::optional<double> value = Number_From_Text(forms::toStd(text));
    if (!value) return Label_Print_Message{QStringLiteral("Please enter a number.")};
    // Zero is a valid answer meaning no labels: neither a message nor a count is returned.
    if (*value == 0) return std::monostate{};
    // Tested before rounding: 30000 passes, while 30000.4 is refused although it would round to
    // 30000.
    if (*value > 30000) return Label_Print_Message{QStringLiteral("Quantity is too large")};
    // Halves to the even neighbour (the default rounding mode).
    return Label_Print_Count{std::nearbyint(*value)};
}

}  // namespace tb
