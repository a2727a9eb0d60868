/*
 * Exports the Inventory table as CSV in one of two column sets. Export_As_CSV refuses the stock
 * database as target, prepares the query for the mode and hands it to Write_Csv_File, which
 * gathers lines in memory and writes them in chunks to a pending file. The pending file replaces
 * the target only after the last byte is out, so a failure on the way leaves an earlier export as
 * it was.
 */
#include "reports/Csv_Export.h"

#include <QFile>
#include <vector>

#include "db/Error.h"
#include "db/PendingFile.h"
#include "forms/Convert.h"
#include "forms/Desktop.h"
#include "forms/Prompts.h"
#include "reports/Csv_Writer.h"
#include "reports/Export_Target.h"
#include "stock/Common.h"
#include "stock/Log_Error.h"
#include "stock/Stock_Database.h"

namespace tb {

namespace {

// Bytes gathered before each write to the file.
constexpr std::size_t Write_Chunk = 1 << 16;

void Write_Out(QFile& file, std::string& bytes) {
    if (bytes.empty()) return;
    // A short write counts as a failure too, or the file would silently lose bytes.
    if (file.write(bytes.data(), static_cast<qint64>(bytes.size())) != static_cast<qint64>(bytes.size()))
        throw db::Error(forms::toStd(file.errorString()));
    bytes.clear();
}

}  // namespace

Export_Mode Export_Mode_Of(int number) { return number == 1 ? Export_Mode::Quantities : Export_Mode::Full; }

// The select order is the column order of the file, and the column names become its header line.
std::string Export_Query(Export_Mode mode) {
    if (mode == Export_Mode::Quantities) return "SELECT Item_Number, Qty FROM Inventory ORDER BY Inventory_ID";
    return "SELECT Item_Number, Qty, Description, Vendor_Code, Standard_Price, Current_Cost, Location, "
           "List_Price, \"Min\", \"Max\", Notes FROM Inventory ORDER BY Inventory_ID";
}

// Returns the number of data rows, the header not counted. The first step() comes before the
// pending file is made, so an empty result gives 0 and leaves the target alone.
std::int64_t Write_Csv_File(db::Statement& query, const std::string& target,
                            const std::function<void()>& after_row) {
    if (!query.step()) return 0;
    const int columns = query.columnCount();
    std::vector<db::Value> row(static_cast<std::size_t>(columns));
    for (int i = 0; i < columns; ++i) row[static_cast<std::size_t>(i)] = db::Value(query.columnName(i));

    db::PendingFile pending(target);
    QFile file(QString::fromStdString(pending.path()));
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) throw db::Error(forms::toStd(file.errorString()));
    std::string bytes;
    // The size is tested after whole lines, so the buffer can pass 65536 bytes by one line; the
    // extra 4096 bytes spare a reallocation for lines shorter than that.
    bytes.reserve(Write_Chunk + 4096);
    Append_Csv_Line(bytes, row);
    std::int64_t rows = 0;
    // The first row was already fetched by the step() above, so the test has to come at the end or
    // that row would be lost.
    do {
        for (int i = 0; i < columns; ++i) row[static_cast<std::size_t>(i)] = query.value(i);
        Append_Csv_Line(bytes, row);
        ++rows;
        if (bytes.size() >= Write_Chunk) Write_Out(file, bytes);
        if (after_row) after_row();
    } while (query.step());
    Write_Out(file, bytes);
    // QFile buffers its writes, so a full disk may show only at flush() or close(). Both are
    // checked before the commit.
    if (!file.flush()) throw db::Error(forms::toStd(file.errorString()));
    file.close();
    if (file.error() != QFileDevice::NoError) throw db::Error(forms::toStd(file.errorString()));
    pending.commitReplace();
    return rows;
}

bool Export_As_CSV(Export_Mode mode, const QString& target) {
    const QString routine = QStringLiteral("Export_As_CSV(%1)").arg(static_cast<int>(mode));
    try {
        if (Is_Stock_Database_File(target)) {
            forms::message(QStringLiteral("The export file cannot be the inventory database itself."),
                           Common().App_Title, forms::Buttons::Ok, forms::Answer::Ok, forms::Icon::None);
            return false;
        }
        // Declared before the query, so the connection is still held when the statement is
        // destroyed.
        const std::shared_ptr<db::Database> database = Master_DB();
        db::Statement query = database->prepare(Export_Query(mode));
        const std::int64_t rows =
            Write_Csv_File(query, forms::toStd(target), [] { forms::yieldWithoutInput(); });
        if (rows == 0) {
            forms::message(QStringLiteral("There is nothing to Export"), Common().App_Title, forms::Buttons::Ok,
                           forms::Answer::Ok, forms::Icon::None);
            return false;
        }
    } catch (const std::exception& e) {
        QString reason = Error_Description(e);
        // The text added below starts with a full stop, so "Disk full." would otherwise end in
        // two.
        if (reason.endsWith(QLatin1Char('.'))) reason.chop(1);
        Log_Error(target + QStringLiteral(": ") + reason +
                      QStringLiteral(". The file was not written; an earlier file of that name is unchanged."),
                  routine);
        return false;
    }
    forms::message(File_Saved_Text(QStringLiteral("Export Complete."), target), QStringLiteral("Inventory Export"),
                   forms::Buttons::Ok, forms::Answer::Ok, forms::Icon::None);
    return true;
}

}  // namespace tb
