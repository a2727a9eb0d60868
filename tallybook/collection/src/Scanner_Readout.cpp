#include "collection/Scanner_Readout.h"

#include <QStringList>
#include <optional>
#include <vector>

#include "collection/Scanner_Wire.h"
#include "collection/cls_Serial_IR.h"
#include "db/Currency.h"
#include "db/Statement.h"
#include "db/Transaction.h"
#include "forms/Convert.h"
#include "forms/Prompts.h"
#include "stock/Common.h"
#include "stock/Item_Routines.h"
#include "stock/Log_Error.h"
#include "stock/Readers.h"
#include "stock/Stock_Codes.h"

namespace tb {

namespace {

const QString Line_Break = QStringLiteral("\r\n");
constexpr int Scan_Files = 5;  // files 0 to 4; file 5 is the item file

long long Key(std::int64_t id) { return static_cast<long long>(id); }
db::Value Amount(double value) { return db::Value(db::Currency::fromDouble(value)); }

// The staged values of one row, in the column order of Stage_Sql.
struct Staged_Values {
    db::Value item, description, vendor, standard, cost, location, list;
};

Staged_Values From_Record(const Scanner_Record_Type& r) {
    return {Text_Value(r.Item_Number), Text_Value(r.Description), Text_Value(r.Vendor_Code),
            Amount(r.Standard_Price), Amount(r.Current_Cost), Text_Value(r.Location), Amount(r.List_Price)};
}

class Readout {
public:
    Readout(Sync_Host& host, db::Database& database) : host_(host), db_(database), ir_(host.Scanner_Link()) {}

    void Run(bool show_result);

private:
    // What became of a scan file that was not taken whole.
    enum class Left { Read_Again, Not_Cleared };

    void Prepare();
    // Reads file `file`; true when every record was read (count included).
    bool Read_File(std::int32_t file, const QString& caption);
    void Stage_Scan(std::int32_t file, const Scanner_Record_Type& record);
    void Stage_Item(const Scanner_Record_Type& record);
    void Stage(std::int32_t file, const Staged_Values& values, const db::Value& qty);
    void Tell_Left_Files();

    Sync_Host& host_;
    db::Database& db_;
    cls_Serial_IR ir_;
    std::int64_t base_ = 0;  // rows above this id are this read-out's
    std::vector<std::pair<std::int32_t, Left>> left_;
};

void Readout::Prepare() {
    // Unposted scans of kinds 0, 1, 3 and 4 stay for the next posting;
    // compare rows, item updates and rows of no kind go.
    db_.exec("DELETE FROM Scanner_Data WHERE File_Type IS NULL OR File_Type NOT IN (0, 1, 3, 4)");
    db::Statement top = db_.prepare("SELECT ifnull(max(Scanner_Data_ID), 0) FROM Scanner_Data");
    top.step();
    base_ = top.int64(0);
}

void Readout::Run(bool show_result) {
    Prepare();
    Common_State& common = Common();
    for (std::int32_t file = 0; file <= cls_Serial_IR::Item_File; ++file) {
        const QString caption = host_.Process_Item_Caption(file);
        host_.Display_Status_Message(QStringLiteral("Reading ") + Line_Break + caption);
        ir_.Clear_Scanner_Display();
        ir_.Display_Message(2, 0, QStringLiteral("Sending"));
        ir_.Display_Message(3, 0, caption);
        const bool complete = Read_File(file, caption);
        if (common.Abort_Process) break;
        if (file < Scan_Files) {
            if (!complete) left_.emplace_back(file, Left::Read_Again);
            else if (!ir_.Delete_File(static_cast<std::int16_t>(file))) left_.emplace_back(file, Left::Not_Cleared);
        } else {
            host_.Scanner_Link().yield();
        }
    }
    if (!common.Abort_Process && !left_.empty()) Tell_Left_Files();
    if (show_result)
        host_.Display_Status_Message(common.Abort_Process ? QStringLiteral("Read from Scanner - Aborted")
                                                          : QStringLiteral("Read from Scanner - Complete"));
}

bool Readout::Read_File(std::int32_t file, const QString& caption) {
    Common_State& common = Common();
    const bool item_file = file == cls_Serial_IR::Item_File;
    ir_.Set_Record_Delay_Enabled(item_file);
    ir_.File_Name_Index(file);
    const std::int32_t n = ir_.Record_Count();
    bool complete = ir_.Last_Command_Succeeded();
    const QString total = QString::number(n);
    db::Transaction transaction(db_);
    try {
        for (std::int32_t j = 1; j <= n; ++j) {
            common.Scanner_Record_Kind = item_file ? Item_Record_Kind : Scan_Record_Kind;
            if (j == 1 || j % 10 == 0)
                ir_.Display_Message(4, 0, QStringLiteral("Rec:") + QString::number(j) + QLatin1Char('/') + total);
            host_.Display_Status_Message(caption + Line_Break + QStringLiteral("Rec: ") + QString::number(j) +
                                         QStringLiteral(" / ") + total);
            ir_.DataBase_Index(j - 1);
            if (ir_.Read_Record_Set()) {
                const Scanner_Record_Type& record = common.Scanner_Record;
                if (!record.Item_Number.isEmpty()) {
                    if (item_file) Stage_Item(record);
                    else Stage_Scan(file, record);
                }
            } else {
                complete = false;
            }
            if (common.Abort_Process) break;
        }
    } catch (...) {
        // What the item file gave so far stays staged; a scan file rolls back.
        if (item_file) {
            try {
                transaction.commit();
            } catch (...) {
                // Rolled back by the destructor; the first error is the one reported.
            }
        }
        throw;
    }
    if (common.Abort_Process) complete = false;
    if (item_file || complete) transaction.commit();
    return complete;
}

void Readout::Stage(std::int32_t file, const Staged_Values& v, const db::Value& qty) {
    db::Statement insert = db_.cached(
        "INSERT INTO Scanner_Data (Item_Number, Description, Vendor_Code, Standard_Price, Current_Cost, Location, "
        "List_Price, Qty, File_Type) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9)");
    insert.bind(1, v.item).bind(2, v.description).bind(3, v.vendor).bind(4, v.standard).bind(5, v.cost);
    insert.bind(6, v.location).bind(7, v.list).bind(8, qty).bind(9, file);
    insert.run();
}

void Readout::Stage_Scan(std::int32_t file, const Scanner_Record_Type& record) {
    const Staged_Values values = From_Record(record);
    // Only rows of this read-out take more scans: a kept row of an earlier
    // run, summed again, would count its scans twice.
    db::Statement find = db_.cached(
        "SELECT Scanner_Data_ID, Qty FROM Scanner_Data WHERE Item_Number = ?1 AND File_Type = ?2 AND "
        "Scanner_Data_ID > ?3 ORDER BY Scanner_Data_ID LIMIT 1");
    find.bind(1, values.item).bind(2, file).bind(3, Key(base_));
    if (!find.step()) {
        find.reset();
        Stage(file, values, db::Value(record.Qty));
        return;
    }
    const std::int64_t id = find.int64(0);
    const double qty = (find.isNull(1) ? 0.0 : find.real(1)) + record.Qty;
    find.reset();
    db::Statement update = db_.cached(
        "UPDATE Scanner_Data SET Item_Number = ?1, Description = ?2, Vendor_Code = ?3, Standard_Price = ?4, "
        "Current_Cost = ?5, Location = ?6, List_Price = ?7, Qty = ?8 WHERE Scanner_Data_ID = ?9");
    update.bind(1, values.item).bind(2, values.description).bind(3, values.vendor).bind(4, values.standard);
    update.bind(5, values.cost).bind(6, values.location).bind(7, values.list).bind(8, qty).bind(9, Key(id));
    update.runOne();
}

// An item as the catalogue holds it, and as the upload puts it on the wire.
struct Catalogue_Item {
    Staged_Values stored;
    std::vector<QByteArray> wire;  // description, vendor, location, standard, cost, list
};

QByteArray Text_Wire(const db::Value& v) { return Format_Text_Field(Nz_String(v), cls_Serial_IR::Field_Width); }
QByteArray Amount_Wire(const db::Value& v) { return Format_Number_Field(Nz_Currency(v).toDouble()); }

std::optional<Catalogue_Item> Read_Catalogue_Item(db::Database& database, std::int64_t id) {
    db::Statement query = database.cached(
        "SELECT Item_Number, Description, Vendor_Code, Standard_Price, Current_Cost, Location, List_Price "
        "FROM Inventory WHERE Inventory_ID = ?1");
    query.bind(1, Key(id));
    if (!query.step()) return std::nullopt;
    Catalogue_Item item;
    item.stored = {query.value(0), query.value(1), query.value(2), query.value(3),
                   query.value(4), query.value(5), query.value(6)};
    query.reset();
    const Staged_Values& s = item.stored;
    item.wire = {Text_Wire(s.description), Text_Wire(s.vendor),  Text_Wire(s.location),
                 Amount_Wire(s.standard),  Amount_Wire(s.cost),  Amount_Wire(s.list)};
    return item;
}

// The item a record of the item file stands for: the one of that number;
// else, for a number of the full width, the one item whose longer number the
// upload cut to it. nullopt for none; `ambiguous` when several fit.
std::optional<std::int64_t> Item_Of_Record(db::Database& database, const QString& number, bool& ambiguous) {
    ambiguous = false;
    if (const std::optional<std::int64_t> id = Find_Item_ID(database, number)) return id;
    if (number.size() != cls_Serial_IR::Field_Width) return std::nullopt;
    const QByteArray wire = Format_Text_Field(number, cls_Serial_IR::Field_Width);
    db::Statement query = database.cached(
        "SELECT Inventory_ID, Item_Number FROM Inventory WHERE length(Item_Number) > 16 AND "
        "substr(Item_Number, 1, 16) = ?1 COLLATE NOCASE ORDER BY Inventory_ID");
    query.bind(1, forms::toStd(number));
    std::optional<std::int64_t> found;
    while (query.step()) {
        if (Text_Wire(query.value(1)) != wire) continue;
        if (found) {
            ambiguous = true;
            return std::nullopt;
        }
        found = query.int64(0);
    }
    return found;
}

void Readout::Stage_Item(const Scanner_Record_Type& record) {
    // Staged item updates carry no quantity: the scanner's copy of the stock
    // is the one last uploaded, not a count.
    const db::Value no_qty;
    Staged_Values read = From_Record(record);
    bool ambiguous = false;
    const std::optional<std::int64_t> id = Item_Of_Record(db_, record.Item_Number, ambiguous);
    if (ambiguous) return;  // staging it would make a new item at every sync
    std::optional<Catalogue_Item> item;
    if (id) item = Read_Catalogue_Item(db_, *id);
    if (!item) {
        Stage(File_Type_Update_Pricing, read, no_qty);
        return;
    }
    // A field the scanner only cut or rounded is taken as stored.
    const std::vector<QByteArray> wire = {
        Format_Text_Field(record.Description, cls_Serial_IR::Field_Width),
        Format_Text_Field(record.Vendor_Code, cls_Serial_IR::Field_Width),
        Format_Text_Field(record.Location, cls_Serial_IR::Field_Width),
        Format_Number_Field(record.Standard_Price),
        Format_Number_Field(record.Current_Cost),
        Format_Number_Field(record.List_Price)};
    db::Value* read_fields[] = {&read.description, &read.vendor, &read.location, &read.standard, &read.cost,
                                &read.list};
    const db::Value* stored_fields[] = {&item->stored.description, &item->stored.vendor, &item->stored.location,
                                        &item->stored.standard,    &item->stored.cost,   &item->stored.list};
    bool changed = false;
    for (std::size_t f = 0; f < wire.size(); ++f) {
        if (wire[f] == item->wire[f]) *read_fields[f] = *stored_fields[f];
        else changed = true;
    }
    if (!changed) return;
    read.item = item->stored.item;
    Stage(File_Type_Update_Pricing, read, no_qty);
}

void Readout::Tell_Left_Files() {
    QStringList lines{QStringLiteral("Not all scanner files could be taken:")};
    for (const auto& [file, left] : left_)
        lines << host_.Process_Item_Caption(file) +
                     (left == Left::Read_Again
                          ? QStringLiteral(": left on the scanner; it will be read again.")
                          : QStringLiteral(": taken, but not cleared on the scanner; its scans will be read again."));
    forms::message(lines.join(Line_Break), Common().App_Title, forms::Buttons::Ok, forms::Answer::Ok,
                   forms::Icon::None);
}

}  // namespace

void Save_Record(Sync_Host& host, bool Show_Result) {
    try {
        const std::shared_ptr<db::Database> database = Master_DB();
        Readout(host, *database).Run(Show_Result);
    } catch (const std::exception& e) {
        Log_Error(e, QStringLiteral("Save_Record"));
    }
}

}  // namespace tb
