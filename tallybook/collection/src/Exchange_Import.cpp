/*
 * Moves rows between the handheld's exchange files and the stock database. An import reads the
 * whole file into memory, closes it, and then stages the rows in Scanner_Data within one
 * transaction, marked with the file's type. In the other direction, Refill_Item_List attaches the
 * item list to the stock connection and replaces its rows with the current Inventory. Both
 * directions take their column pairs from the exchange column table, so a change there alters what
 * is staged and what is sent.
 */
#include "collection/Exchange_Import.h"

#include <QFile>

#include "db/Currency.h"
#include "db/Error.h"
#include "db/Identifier.h"
#include "db/Statement.h"
#include "db/Transaction.h"
#include "forms/Desktop.h"
#include "stock/Stock_Codes.h"

namespace tb {

namespace {

enum class Conversion { As_Read, Number, Currency };

struct Import_Column {
    const char* exchange;
    const char* stock;
    Conversion conversion;
};

// The columns a file brings, in table order.
std::vector<Import_Column> Import_Columns(Exchange_File file) {
    std::vector<Import_Column> columns;
    for (const Exchange_Column& c : Exchange_Table_Columns(file)) {
        // A column without a stock counterpart lives only in the exchange file and is not staged.
        if (c.stock == nullptr) continue;
        const std::string stock = c.stock;
        const bool itemOrQty = stock == "Item_Number" || stock == "Qty";
        if (file == Exchange_File::ItemList && stock == "Qty") continue;
        // AddNew brings every paired column and ItemList all but Qty, while the other files bring
        // only Item_Number and Qty; an AddTo row thus stages two values and its File_Type.
        if (file != Exchange_File::AddNew && file != Exchange_File::ItemList && !itemOrQty) continue;
        // Qty is tested first, so it stays a plain number even where its field type is numeric,
        // which would otherwise turn it into currency.
        const Conversion conversion = stock == "Qty"                     ? Conversion::Number
                                      : c.type == kFieldNumeric          ? Conversion::Currency
                                                                         : Conversion::As_Read;
        columns.push_back({c.name, c.stock, conversion});
    }
    return columns;
}

[[noreturn]] void Type_Mismatch() { throw db::Error("Type mismatch"); }

// A value read from the file as the staging column takes it.
db::Value Staged_Value(const db::Value& v, Conversion conversion) {
    if (conversion == Conversion::As_Read || v.isNull()) return v;
    if (const double* d = v.getIf<double>()) {
        if (conversion == Conversion::Number) return v;
        // Currency counts ten-thousandths, so a price read as 2.5 is staged as 25000.
        return db::Value(db::Currency::fromDouble(*d));
    }
    if (const std::int64_t* i = v.getIf<std::int64_t>()) {
        if (conversion == Conversion::Number) return v;
        return db::Value(db::Currency::fromInt(*i));
    }
    // Text in a number or price column ends here; as the rows are converted while the file is
    // read, the import stops before it has staged any of them.
    Type_Mismatch();
}

// Edit is true only as a number other than 0.
bool Edit_Is_Set(const db::Value& v) {
    if (const bool* b = v.getIf<bool>()) return *b;
    if (const std::int64_t* i = v.getIf<std::int64_t>()) return *i != 0;
    if (const double* d = v.getIf<double>()) return *d != 0;
    // A null or a text counts as not edited, so that row of the item list is skipped.
    return false;
}

std::string Quoted_Table() { return db::quoted(Exchange_Table); }

// The item list's name while it is attached to the stock database.
constexpr char Item_List_Alias[] = "xl";

}  // namespace

std::int32_t Exchange_File_Type(Exchange_File file) {
    switch (file) {
    case Exchange_File::AddNew: return File_Type_Add_New_Item;
    case Exchange_File::ItemList: return File_Type_Update_Pricing;
    case Exchange_File::AddTo: return File_Type_Add;
    case Exchange_File::Subtract: return File_Type_Subtract;
    case Exchange_File::Replace: return File_Type_Replace;
    case Exchange_File::Compare: return File_Type_Compare;
    case Exchange_File::Ordered: return -1;
    }
    return -1;
}

std::string Exchange_Path_Bytes(Exchange_File file) {
    return QFile::encodeName(Exchange_File_Path(file)).toStdString();
}

// Returns the Scanner_Data ids of the staged rows in the file's rowid order, or an empty list when
// there was nothing to take. The exchange file itself is not changed; emptying it is a separate
// call, Empty_Exchange_File.
std::vector<std::int64_t> Import_Exchange_File(db::Database& stock, Exchange_File file) {
    const std::int32_t fileType = Exchange_File_Type(file);
    // Ordered has the type -1 and is refused before its file is opened.
    if (fileType < 0) throw db::Error("This exchange file is never imported.");
    const std::vector<Import_Column> columns = Import_Columns(file);
    const bool editOnly = file == Exchange_File::ItemList;

    // The whole file first: no statement of it stays open across the yields,
    // and the connection is closed before the conduit takes the file again.
    std::vector<std::vector<db::Value>> rows;
    {
        db::Database exchange = db::Database::open(Exchange_Path_Bytes(file));
        std::string select = "SELECT ";
        for (const Import_Column& c : columns) select += db::quoted(c.exchange) + ", ";
        // The NULL only closes the comma list for files without the edit test; it is never read,
        // because the test below looks at editOnly first.
        select += editOnly ? db::quoted("Edit") : std::string("NULL");
        select += " FROM " + Quoted_Table() + " ORDER BY rowid";
        db::Statement read = exchange.prepare(select);
        const int editColumn = static_cast<int>(columns.size());
        while (read.step()) {
            if (editOnly && !Edit_Is_Set(read.value(editColumn))) continue;
            std::vector<db::Value> row;
            row.reserve(columns.size());
            for (std::size_t i = 0; i < columns.size(); ++i) {
                row.push_back(Staged_Value(read.value(static_cast<int>(i)), columns[i].conversion));
            }
            rows.push_back(std::move(row));
        }
    }

    std::string insert = "INSERT INTO Scanner_Data(";
    std::string marks;
    for (const Import_Column& c : columns) {
        insert += std::string(c.stock) + ", ";
        marks += "?, ";
    }
    // For a file with two columns this gives INSERT INTO Scanner_Data(Item_Number, Qty, File_Type)
    // VALUES(?, ?, ?), with the columns in table order.
    insert += "File_Type) VALUES(" + marks + "?)";

    std::vector<std::int64_t> ids;
    ids.reserve(rows.size());
    db::Transaction transaction(stock);
    db::Statement add = stock.prepare(insert);
    for (const std::vector<db::Value>& row : rows) {
        // Parameters count from 1 and row values from 0; the file type takes the place after the
        // last value.
        for (std::size_t i = 0; i < row.size(); ++i) add.bind(static_cast<int>(i) + 1, row[i]);
        add.bind(static_cast<int>(row.size()) + 1, fileType);
        add.run();
        ids.push_back(stock.lastInsertRowId());
        // The transaction is still open here, hence the yield without input: a click handled now
        // could start other work inside it.
        forms::yieldWithoutInput();
    }
    // Releases the prepared insert before the commit, so that it does not outlive the transaction.
    add = db::Statement();
    transaction.commit();
    return ids;
}

void Empty_Exchange_File(Exchange_File file) {
    db::Database exchange = db::Database::open(Exchange_Path_Bytes(file));
    exchange.prepare("DELETE FROM " + Quoted_Table()).run();
}

void Refill_Item_List(db::Database& stock) {
    // With the file attached, one INSERT ... SELECT can copy straight from the catalogue into it.
    stock.attach(Exchange_Path_Bytes(Exchange_File::ItemList), Item_List_Alias, false);
    // Detached on every path, after the transaction ended and its
    // statements are gone (a detach inside the transaction fails).
    struct Detach {
        db::Database& database;
        ~Detach() {
            // A destructor must not throw, least of all while another error is on its way out, so
            // a failed detach is dropped.
            try {
                database.detach(Item_List_Alias);
            } catch (const db::Error&) {
            }
        }
    } detach{stock};
    const std::string table = std::string(Item_List_Alias) + "." + Quoted_Table();
    std::string targets, sources;
    for (const Exchange_Column& c : Exchange_Columns) {
        if (c.stock == nullptr) continue;
        if (!targets.empty()) {
            targets += ", ";
            sources += ", ";
        }
        // Targets and sources pair up by position, so both lists must grow together. A price
        // stored as 125000 is selected as 125000 / 10000.0, which gives 12.5; an integer divisor
        // would cut it to 12.
        targets += db::quoted(c.name);
        // Prices are currency counts of ten-thousandths; the quotient is the
        // double nearest the decimal value, and a null stays null.
        sources += c.type == kFieldNumeric && std::string(c.stock) != "Qty" ? std::string(c.stock) + " / 10000.0"
                                                                            : std::string(c.stock);
    }
    {
        // Delete and refill share one transaction, so an error between them does not leave the
        // list empty.
        db::Transaction transaction(stock);
        stock.prepare("DELETE FROM " + table).run();
        stock.prepare("INSERT INTO " + table + "(" + targets + ") SELECT " + sources +
                      " FROM main.Inventory ORDER BY Inventory_ID")
            .run();
        transaction.commit();
    }
}

std::int64_t Catalogue_Size(db::Database& stock) {
    db::Statement count = stock.prepare("SELECT count(*) FROM main.Inventory");
    // A count yields one row even for an empty table, so the result of the step needs no test.
    count.step();
    return count.int64(0);
}

}  // namespace tb
