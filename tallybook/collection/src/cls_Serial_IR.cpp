/*
 * Runs the scanner's commands over the link and reports whether they succeeded. The public methods
 * store their arguments in members and call Run_Command, which has Build_Frame encode them, sends
 * the frame, and lets Judge_And_Take check the reply and store what it carries. Records go in and
 * out through Common().Scanner_Record, whose layout follows Common().Scanner_Record_Kind, so both
 * must be set before a write and the kind before a read. A failed attempt is followed by Resync
 * and a fresh try, unless Common().Abort_Process is set.
 */
#include "collection/cls_Serial_IR.h"

#include <cmath>
#include <limits>
#include <optional>

#include "collection/Scanner_Protocol_Error.h"
#include "collection/Scanner_Wire.h"
#include "stock/Common.h"
#include "stock/Library.h"
#include "stock/Numbers.h"

namespace tb {

namespace {

constexpr int kAttempts = 3;
constexpr int kResyncPasses = 3;
constexpr int kMaxLengthByte = 255;
// Sent as it stands, without length byte or checksum.
const QByteArray kResyncFrame(4, '\xFF');
const QByteArray kTrue("True");

// A number of a reply, by the one number reader.
double Number_Of(const QString& text) {
    const std::optional<double> v = Number_From_Text(text.toStdString());
    if (!v) throw ScannerProtocolError("Type mismatch");
    if (!std::isfinite(*v)) throw ScannerProtocolError("Overflow");
    return *v;
}

// A whole number of a reply: rounded half to even, within 32 bits.
std::int32_t Int32_Of(const QString& text) {
    // The range is checked after rounding and before the cast, since casting a double outside the
    // range is undefined. 2147483647.4 rounds down and still passes.
    const double r = std::nearbyint(Number_Of(text));
    if (r < std::numeric_limits<std::int32_t>::min() || r > std::numeric_limits<std::int32_t>::max())
        throw ScannerProtocolError("Overflow");
    return static_cast<std::int32_t>(r);
}

// "FALSE" in any ASCII letter case.
bool Says_False(const QString& reply) {
    QString upper = reply;
    for (QChar& c : upper)
        if (c >= QLatin1Char('a') && c <= QLatin1Char('z')) c = QChar(c.unicode() - 'a' + 'A');
    return upper.contains(QLatin1String("FALSE"));
}

bool Starts_With_Digit(const QString& s) {
    return !s.isEmpty() && s[0] >= QLatin1Char('0') && s[0] <= QLatin1Char('9');
}

}  // namespace

void cls_Serial_IR::Clear_Scanner_Display() {
    // Blanks the lines by writing spaces over them, one display command a line.
    for (std::int16_t line = 1; line <= 6; ++line) Display_Message(line, 0, QString(Field_Width, QLatin1Char(' ')));
}

bool cls_Serial_IR::Reset() { return Run_Command(Resync_Code); }

// A failed command gives 0 as well; Last_Command_Succeeded tells it from an empty file.
std::int32_t cls_Serial_IR::Record_Count() { return Run_Command(Count) ? Count_ : 0; }

void cls_Serial_IR::Display_Message(std::int16_t line, std::int16_t column, const QString& text) {
    Display_Line_ = line;
    Display_Column_ = column;
    Display_Text_ = text;
    Run_Command(Display);
}

// The file number stays set afterwards, so later reads, writes and counts address this file until
// another one is chosen.
bool cls_Serial_IR::Delete_File(std::int16_t file) {
    File_Name_Index_ = file;
    return Run_Command(Clear);
}

bool cls_Serial_IR::Exit_Sync_Mode() { return Run_Command(Leave_Sync); }

bool cls_Serial_IR::Read_Record_Set() { return Run_Command(Read); }

void cls_Serial_IR::Write_Record_Set() { Run_Command(Write); }

void cls_Serial_IR::Set_Diagnostic_Level(const QString& level) {
    Diagnostic_Level_ = level;
    Run_Command(Diagnostic);
}

// Builds the part of a write frame after the file and record numbers. Text fields contain no
// spaces once formatted, so the single spaces between fields are unambiguous. A kind not listed
// gives no fields.
QByteArray cls_Serial_IR::Record_Fields() const {
    const Scanner_Record_Type& r = Common().Scanner_Record;
    auto text = [](const QString& t) { return Format_Text_Field(t, Field_Width); };
    const QByteArray sp(" ");
    switch (Common().Scanner_Record_Kind) {
        case Scan_Record_Kind:
        case Prefix_Index_Record_Kind:
            return text(r.Item_Number) + sp + Format_Number_Field(r.Qty);
        case Item_Record_Kind:
            return text(r.Item_Number) + sp + text(r.Description) + sp + text(r.Vendor_Code) + sp +
                   Format_Number_Field(r.Standard_Price) + sp + Format_Number_Field(r.Current_Cost) + sp +
                   Format_Number_Field(r.Qty) + sp + text(r.Location) + sp + Format_Number_Field(r.List_Price);
        default:
            return {};
    }
}

// A frame is a length byte, the command code in decimal, the command's arguments and a checksum.
// For the write and display commands the length counts the whole frame, which is the payload plus
// two.
QByteArray cls_Serial_IR::Build_Frame(int code) const {
    const QByteArray file = QByteArray::number(File_Name_Index_);
    const QByteArray record = QByteArray::number(DataBase_Index_);
    QByteArray payload = QByteArray::number(code);
    int length = 0;
    switch (code) {
        case Count:
        case Clear:
            // The fixed 4 counts the length byte, a one-digit code, a one-digit file number and
            // the checksum.
            payload += file;
            length = 4;
            break;
        case Read:
            // The read's length byte counts one short.
            payload += file + record + '~';
            length = static_cast<int>(payload.size()) + 1;
            break;
        case Write:
            payload += file + record + ' ' + Record_Fields();
            length = static_cast<int>(payload.size()) + 2;
            break;
        case Display:
            payload += QByteArray::number(Display_Column_) + QByteArray::number(Display_Line_) +
                       To_Scanner_Bytes(Display_Text_);
            length = static_cast<int>(payload.size()) + 2;
            break;
        case Leave_Sync:
            length = 3;
            break;
        case Diagnostic:
            payload += To_Scanner_Bytes(Diagnostic_Level_);
            length = 4;
            break;
        default:
            break;
    }
    // A larger length would wrap around in its single byte and announce a shorter frame.
    if (length > kMaxLengthByte) throw ScannerProtocolError("Invalid procedure call or argument");
    return Add_Checksum(QByteArray(1, static_cast<char>(length)) + payload);
}

void cls_Serial_IR::Send_Frame(const QByteArray& frame) {
    link_.write(frame);
    link_.yield();
}

// A time-out becomes an empty reply, which fails the check of every command and so leads to a
// retry.
QByteArray cls_Serial_IR::Read_Reply() { return link_.read().value_or(QByteArray()); }

void cls_Serial_IR::Take_Record(const QString& reply) {
    const std::int16_t kind = Common().Scanner_Record_Kind;
    // For other kinds the read still counts as successful, but the shared record is left alone.
    if (kind != Scan_Record_Kind && kind != Item_Record_Kind) return;
    // Built aside, so a field that is no number leaves the record as it was.
    Scanner_Record_Type r;
    r.Item_Number = Get_Field(reply, 0);
    if (kind == Scan_Record_Kind) {
        r.Qty = Number_Of(Get_Field(reply, 1));
        r.Description = Get_Field(reply, 2);
    } else {
        r.Description = Get_Field(reply, 1);
        r.Standard_Price = Number_Of(Get_Field(reply, 2));
        r.Current_Cost = Number_Of(Get_Field(reply, 3));
        r.Qty = Number_Of(Get_Field(reply, 4));
        r.Vendor_Code = Get_Field(reply, 5);
        r.Location = Get_Field(reply, 6);
        r.List_Price = Number_Of(Get_Field(reply, 7));
    }
    Common().Scanner_Record = r;
}

// Returning false asks Run_Command for another attempt. A number that cannot be read or is out of
// range throws instead, which ends the command without a retry.
bool cls_Serial_IR::Judge_And_Take(int code, const QByteArray& reply) {
    switch (code) {
        case Count: {
            const QString s = Strip_At_CR(From_Scanner_Bytes(reply));
            if (s.isEmpty()) return false;
            Count_ = Int32_Of(s);
            return true;
        }
        case Read: {
            const QString s = Strip_At_CR(From_Scanner_Bytes(reply));
            if (s.isEmpty() || Says_False(s)) return false;
            Take_Record(s);
            return true;
        }
        case Write: {
            const QString s = Strip_At_CR(From_Scanner_Bytes(reply));
            // Tested before the conversion, so that a reply that is a word or noise is retried and
            // does not throw.
            if (!Starts_With_Digit(s)) return false;
            FreeMemory_ = Int32_Of(s);
            return true;
        }
        default:
            return reply.contains(kTrue);
    }
}

// Makes up to three attempts, each failure followed by a resynchronisation of up to three bursts.
// A silent scanner thus gets three frames and nine bursts before the command fails.
bool cls_Serial_IR::Run_Command(int code) {
    // Cleared first, so a command that throws also counts as failed.
    Last_Ok_ = false;
    if (code == Resync_Code) {
        Last_Ok_ = Resync();
        return Last_Ok_;
    }
    const bool known = code >= Count && code <= Diagnostic;
    for (int attempt = 1; attempt <= kAttempts; ++attempt) {
        if (known) {
            // Rebuilt for every attempt from the fields as they are now.
            const QByteArray frame = Build_Frame(code);
            if (code == Clear) {
                link_.write(frame);
            } else {
                Send_Frame(frame);
            }
            if (code == Count && Record_Delay_) {
                // Waits until the second after next begins, which is between one and two seconds.
                // At 1000300 ms the deadline is 1002000 ms, 1.7 s away.
                const std::int64_t second = link_.nowMs() / 1000;
                link_.waitWithEvents((second + 2) * 1000);
            }
            if (Judge_And_Take(code, Read_Reply())) {
                Last_Ok_ = true;
                return true;
            }
        }
        // Tested after the attempt, so a command issued once the user has aborted, such as leaving
        // sync mode, is still sent once.
        if (Common().Abort_Process) break;
        Resync();
        link_.yield();
        // A late reply to this attempt must not answer the next one.
        link_.purge();
    }
    return false;
}

bool cls_Serial_IR::Resync() {
    for (int pass = 1; pass <= kResyncPasses; ++pass) {
        // Drops old input first; a "True" left from an earlier command would pass for the answer
        // to the burst.
        link_.purge();
        Send_Frame(kResyncFrame);
        if (Read_Reply().contains(kTrue)) return true;
        if (Common().Abort_Process) return false;
    }
    return false;
}

}  // namespace tb
