/*
 * Sends the inventory catalogue to the scanner, followed by an index of where each run of equal
 * item-number prefixes starts. Update_Inventory enters through Upload, which loads the whole
 * catalogue, lets Send_Items write the records and build a Prefix_Index, and hands that index to
 * Send_Index. Records travel through the shared Common() state: the kind and the record are set
 * there first, and cls_Serial_IR picks them up when it builds the write frame.
 * Common().Abort_Process is cleared at the start and polled between records.
 */
#include "collection/Scanner_Upload.h"

#include <optional>

#include "collection/Cradle_Port.h"
#include "collection/cls_Serial_IR.h"
#include "db/Statement.h"
#include "forms/Prompts.h"
#include "stock/Common.h"
#include "stock/Log_Error.h"
#include "stock/Readers.h"

namespace tb {

namespace {

const QString Line_Break = QStringLiteral("\r\n");

QString Number(std::int64_t n) { return QString::number(n); }

// The catalogue as the scanner receives it, read before the first frame: no
// statement stays open through the minutes of yields that follow.
std::vector<Scanner_Record_Type> Read_Catalogue() {
    const std::shared_ptr<db::Database> database = Master_DB();
    db::Statement query = database->prepare(
        "SELECT Item_Number, Description, Vendor_Code, Location, Qty, Standard_Price, Current_Cost, List_Price "
        "FROM Inventory ORDER BY Item_Number");
    std::vector<Scanner_Record_Type> items;
    while (query.step()) {
        Scanner_Record_Type r;
        r.Item_Number = Nz_String(query.value(0));
        r.Description = Nz_String(query.value(1));
        r.Vendor_Code = Nz_String(query.value(2));
        r.Location = Nz_String(query.value(3));
        r.Qty = Nz_Currency(query.value(4)).toDouble();
        r.Standard_Price = Nz_Currency(query.value(5)).toDouble();
        r.Current_Cost = Nz_Currency(query.value(6)).toDouble();
        r.List_Price = Nz_Currency(query.value(7)).toDouble();
        items.push_back(std::move(r));
    }
    return items;
}

// Serves both early ends of Send_Items, a write that failed and a free-memory figure under the
// limit, hence the two causes in one text.
void Low_Memory_Box() {
    forms::message(QStringLiteral("Memory in the Scanner is running low or\r\ncradle connection is bad.\r\n"
                                  "Please try again."),
                   Common().App_Title, forms::Buttons::Ok, forms::Answer::Ok, forms::Icon::None);
}

// Sends the items; returns the index of what was sent.
Prefix_Index Send_Items(Sync_Host& host, cls_Serial_IR& ir, const std::vector<Scanner_Record_Type>& items) {
    Common_State& common = Common();
    // Besides emptying the file, this leaves its number in ir, and the writes below go to that
    // file. It has to come before the first record, since positions are counted from 0.
    ir.Delete_File(cls_Serial_IR::Item_File);
    ir.Clear_Scanner_Display();
    ir.Display_Message(2, 0, QStringLiteral("Receiving"));
    ir.Display_Message(3, 0, QStringLiteral("Inventory"));
    Prefix_Index index;
    const std::int32_t total = static_cast<std::int32_t>(items.size());
    std::int32_t sent = 0;
    for (const Scanner_Record_Type& item : items) {
        // The kind decides which fields of the shared record go into the frame, so both are set
        // before the write.
        common.Scanner_Record_Kind = Item_Record_Kind;
        common.Scanner_Record = item;
        ir.Write_Record_Set();
        // A write that failed is not sent: counting it would shift every
        // later index position.
        if (!ir.Last_Command_Succeeded()) {
            Low_Memory_Box();
            break;
        }
        // Progress is shown for records 0, 1, 10, 20 and so on, because the scanner's display
        // costs a command and a reply of its own. That command also replaces the last outcome, so
        // the check of the write has to stay above it.
        if (sent == 0 || sent == 1 || sent % 10 == 0) {
            ir.Display_Message(4, 0, QStringLiteral("Rec:") + Number(sent) + QLatin1Char('/') + Number(total));
            host.Update_Status(QStringLiteral("Sending Items") + Line_Break + QStringLiteral("Rec: ") + Number(sent) +
                                   QStringLiteral(" / ") + Number(total) + Line_Break + QStringLiteral("Free: ") +
                                   Number(ir.FreeMemory()),
                               sent, total);
        }
        // The position is taken before the count goes up: the first item is 0. An item that then
        // trips the memory limit or meets an abort is already on the scanner and stays in the
        // index.
        index.Add(item.Item_Number, sent);
        ++sent;
        // The figure comes from the scanner's reply to the write just made.
        if (ir.FreeMemory() < Low_Scanner_Memory) {
            Low_Memory_Box();
            break;
        }
        host.Scanner_Link().yield();
        if (common.Abort_Process) break;
    }
    return index;
}

void Send_Index(Sync_Host& host, cls_Serial_IR& ir, const Prefix_Index& index) {
    Common_State& common = Common();
    ir.Clear_Scanner_Display();
    // Switches the following writes from the item file to the index file.
    ir.Delete_File(cls_Serial_IR::Prefix_Index_File);
    ir.Display_Message(2, 0, QStringLiteral("Receiving"));
    ir.Display_Message(3, 0, QStringLiteral("Indexes"));
    // The highest entry number rather than the count: five entries are shown as 0/4 to 4/4.
    const std::int32_t last = static_cast<std::int32_t>(index.Entries().size()) - 1;
    for (std::int32_t k = 0; k <= last; ++k) {
        const Prefix_Index::Entry& entry = index.Entries()[static_cast<std::size_t>(k)];
        common.Scanner_Record_Kind = Prefix_Index_Record_Kind;
        // Two fields are enough, with the position travelling in Qty. The others still hold the
        // last item sent, but a frame of this kind leaves them out.
        common.Scanner_Record.Item_Number = entry.prefix;
        common.Scanner_Record.Qty = entry.position;
        ir.Write_Record_Set();
        ir.Display_Message(4, 0, QStringLiteral("Rec:") + Number(k) + QLatin1Char('/') + Number(last));
        host.Update_Status(QStringLiteral("Uploading Indexes") + Line_Break + QStringLiteral("Rec: ") + Number(k) +
                               QStringLiteral(" / ") + Number(last),
                           k, last);
        if (common.Abort_Process) break;
    }
}

// With standalone set, this function opens the port, prompts the user, ends sync mode and closes
// the port. Otherwise the port must already be open, and the caller ends the session.
void Upload(Sync_Host& host, bool standalone) {
    Common_State& common = Common();
    // A flag left over from an earlier abort would end this run before it sent anything.
    common.Abort_Process = false;
    if (standalone) {
        if (!host.Open_Comm_Port()) return;
        host.Display_Status_Message(QStringLiteral("Ready Scanner"));
        if (forms::message(Get_Cradle_Instructions(), common.App_Title, forms::Buttons::OkCancel, forms::Answer::Ok,
                           forms::Icon::None) != forms::Answer::Ok)
            common.Abort_Process = true;
    }
    std::optional<cls_Serial_IR> ir;
    if (!common.Abort_Process) {
        const std::vector<Scanner_Record_Type> items = Read_Catalogue();
        ir.emplace(host.Scanner_Link());
        const Prefix_Index index = Send_Items(host, *ir, items);
        // An index is sent even when the items stopped early on an error or low memory; it then
        // covers the items that arrived.
        if (!common.Abort_Process && !index.Entries().empty()) Send_Index(host, *ir, index);
    }
    host.Update_Status(QString(), 0, 0);
    host.Display_Status_Message(common.Abort_Process ? QStringLiteral("Processing - Aborted")
                                                     : QStringLiteral("Processing - Complete"));
    if (standalone) {
        // A user who cancelled the prompt got here before ir was made, yet the scanner is still
        // told to leave sync mode. This needs the link, so the port is closed last.
        if (!ir) ir.emplace(host.Scanner_Link());
        ir->Exit_Sync_Mode();
        host.Close_Comm_Port();
    }
}

}  // namespace

// Adds an entry when the first two characters differ from those of the previous item, so equal
// prefixes must arrive together. AB1, AB2 and AC1 at positions 0, 1 and 2 give (AB, 0) and (AC,
// 2). An item number shorter than two characters gets an entry each time.
void Prefix_Index::Add(const QString& item_number, std::int32_t position) {
    if (item_number.size() < 2 || item_number.left(2) != last_) {
        last_ = item_number.left(2);
        entries_.push_back({last_, position});
    }
}

// A std::exception ends here as a log entry, so the caller gets no sign that the upload failed.
void Update_Inventory(Sync_Host& host, bool Standalone) {
    try {
        Upload(host, Standalone);
    } catch (const std::exception& e) {
        Log_Error(e, QStringLiteral("Update_Inventory"));
    }
}

}  // namespace tb
