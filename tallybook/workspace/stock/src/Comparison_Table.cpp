/*
 * Builds the Compare table from the Scanner_Data rows with File_Type 2, where rows naming the same
 * item add up in one Compare row. Rebuild_Comparison_Table empties the table and calls
 * Post_Comparison_Table inside one transaction; that reads the scanner rows first, looks up each
 * item among the active Inventory rows, then grows or inserts its Compare row. A row that fails is
 * noted and the build goes on, unless the failure took the transaction with it. Errors travel back
 * in the Comparison_Build value and are logged once the transaction object is gone.
 */
#include "stock/Comparison_Table.h"

#include "db/Currency.h"
#include "db/Statement.h"
#include "db/Transaction.h"
#include "forms/Desktop.h"
#include "stock/Common.h"
#include "stock/Library.h"
#include "stock/Log_Error.h"
#include "stock/Readers.h"

namespace tb {
namespace {

const QString Records_Routine = QStringLiteral("Post_Compare_Records");
const QString Table_Routine = QStringLiteral("Post_Comparison_Table");

// The item's Compare row grows by the row's count; false when it has none.
bool Add_To_Existing(db::Database& database, const Compare_Row& row) {
    // Both values are copied out of the block, so the select's handle is gone before the update of
    // the same row starts.
    std::optional<std::int64_t> id;
    db::Value counted;
    {
        db::Statement find = database.cached(
            "SELECT Compare_Data_ID, Scanner_Qty FROM Compare WHERE Item_Number = ?1 ORDER BY Compare_Data_ID LIMIT 1");
        find.bind(1, row.Item_Number);
        if (!find.step()) return false;
        id = find.int64(0);
        counted = find.value(1);
    }
    // The sum is made in fixed point, in ten-thousandths: 0.1 + 0.2 is 1000 + 2000 = 3000, exactly
    // 0.3, where adding doubles would leave a stray last digit.
    const db::Currency sum = Nz_Currency(counted) + Nz_Currency(row.Qty);
    db::Statement grow = database.cached("UPDATE Compare SET Scanner_Qty = ?1 WHERE Compare_Data_ID = ?2");
    grow.bind(1, sum.toDouble()).bind(2, static_cast<long long>(*id));
    grow.runOne();
    return true;
}

// A new Compare row: the counted quantity and item number of the compare
// row, the book stock and the other fields from `fields`.
void Insert_Compare(db::Database& database, const Compare_Row& row, db::Currency book, const Catalogue_Row& fields) {
    db::Statement add = database.cached(
        "INSERT INTO Compare (Scanner_Qty, Norvik_Qty, Item_Number, Description, Vendor_Code, Location, Standard_Price,"
        " Current_Cost, List_Price) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9)");
    add.bind(1, Nz_Currency(row.Qty).toDouble()).bind(2, book).bind(3, row.Item_Number);
    add.bind(4, fields.Description).bind(5, fields.Vendor_Code).bind(6, fields.Location);
    add.bind(7, Nz_Currency(fields.Standard_Price)).bind(8, Nz_Currency(fields.Current_Cost));
    add.bind(9, Nz_Currency(fields.List_Price));
    add.run();
}

std::vector<Compare_Row> Read_Compare_Rows(db::Database& database) {
    std::vector<Compare_Row> rows;
    // The order matters: an item's first scanner row creates the Compare row and so decides its
    // description, location and prices, while later rows add only their quantity.
    db::Statement all = database.cached(
        "SELECT Scanner_Data_ID, Item_Number, Qty, Description, Vendor_Code, Location, Standard_Price, Current_Cost,"
        " List_Price FROM Scanner_Data WHERE File_Type = 2 ORDER BY Scanner_Data_ID");
    while (all.step()) {
        rows.push_back({all.int64(0), all.value(1), all.value(2), all.value(3), all.value(4), all.value(5),
                        all.value(6), all.value(7), all.value(8)});
    }
    return rows;
}

// An item whose Inventory row is inactive gives nullopt like an unknown one, so it is compared
// against a book stock of 0 and keeps the scanner row's own fields.
std::optional<Catalogue_Row> Active_Catalogue_Row(db::Database& database, const db::Value& item) {
    db::Statement find = database.cached(
        "SELECT Qty, Description, Vendor_Code, Location, Standard_Price, Current_Cost, List_Price FROM Inventory"
        " WHERE Item_Number = ?1 AND Active = 1 LIMIT 1");
    find.bind(1, item);
    if (!find.step()) return std::nullopt;
    return Catalogue_Row{find.value(0), find.value(1), find.value(2), find.value(3),
                         find.value(4), find.value(5), find.value(6)};
}

// The build's own failure: it ends the build.
struct Build_Ended {
    // Not a std::exception, and caught by its own handler, which only records the text: with the
    // transaction gone there is nothing to commit.
    QString description;
};

}  // namespace

// With a book stock of 10 and scanner rows of 3 and 2, the first call inserts Scanner_Qty 3 and
// Norvik_Qty 10; the second raises Scanner_Qty to 5 and leaves the rest.
void Post_Compare_Records(db::Database& database, const Compare_Row& row, const Catalogue_Row& catalogue) {
    if (Add_To_Existing(database, row)) return;
    Insert_Compare(database, row, Nz_Currency(catalogue.Qty), catalogue);
}

void Post_Compare_Record_Not_In_Inventory(db::Database& database, const Compare_Row& row) {
    if (Add_To_Existing(database, row)) return;
    // The empty first field is not read: Insert_Compare takes the book stock as its own argument.
    const Catalogue_Row own{db::Value(), row.Description, row.Vendor_Code, row.Location,
                            row.Standard_Price, row.Current_Cost, row.List_Price};
    Insert_Compare(database, row, db::Currency{}, own);
}

Comparison_Build Post_Comparison_Table(db::Database& database) {
    Comparison_Build build;
    // Declared outside the try block so that the handler can still commit it, and optional so that
    // a failure to begin is caught too and leaves it empty.
    std::optional<db::Transaction> transaction;
    try {
        transaction.emplace(database);
        // Read first, so that no statement is pending while the event loop runs.
        const std::vector<Compare_Row> rows = Read_Compare_Rows(database);
        for (const Compare_Row& row : rows) {
            // A row with a blank item number is passed over, neither counted nor reported.
            if (!trimBlanks(Nz_String(row.Item_Number)).isEmpty()) {
                const std::optional<Catalogue_Row> catalogue = Active_Catalogue_Row(database, row.Item_Number);
                try {
                    if (catalogue) Post_Compare_Records(database, row, *catalogue);
                    else Post_Compare_Record_Not_In_Inventory(database, row);
                    // Counts scanner rows posted, not Compare rows made: three rows of one item
                    // add 3 here but give one Compare row.
                    ++build.rows_added;
                } catch (const std::exception& e) {
                    // The engine undoes the failing statement only, unless the
                    // failure (a full disk, an I/O error) rolled back the whole
                    // transaction: then nothing more can be built.
                    if (!database.inTransaction()) throw Build_Ended{Error_Description(e)};
                    build.row_errors.push_back(Error_Description(e));
                }
            }
            forms::yieldWithoutInput();
        }
        transaction->commit();
    } catch (const Build_Ended& ended) {
        build.error = ended.description;
    } catch (const std::exception& e) {
        build.error = Error_Description(e);
        // Keep what was built so far.
        if (transaction && database.inTransaction()) {
            // A second failure here is dropped, because build.error already holds the one that
            // ended the build.
            try {
                transaction->commit();
            } catch (const std::exception&) {
            }
        }
    }
    return build;
}

void Report_Comparison_Build(const Comparison_Build& build) {
    for (const QString& error : build.row_errors) Log_Error(error, Records_Routine);
    if (build.error) Log_Error(*build.error, Table_Routine);
}

void Rebuild_Comparison_Table() {
    Comparison_Build build;
    try {
        const std::shared_ptr<db::Database> database = Master_DB();
        db::Transaction transaction(*database);
        database->cached("DELETE FROM Compare").run();
        build = Post_Comparison_Table(*database);
        // The build can return normally after the whole transaction was rolled back, with the
        // reason in build.error; the DELETE was then undone as well and no commit is due.
        if (database->inTransaction()) transaction.commit();
    } catch (const std::exception& e) {
        // What the build met is told first, then the failure to empty,
        // begin or commit.
        Report_Comparison_Build(build);
        // Cleared so that the final report logs just this failure and does not repeat what was
        // reported above.
        build = {};
        build.error = Error_Description(e);
    }
    Report_Comparison_Build(build);
}

}  // namespace tb
