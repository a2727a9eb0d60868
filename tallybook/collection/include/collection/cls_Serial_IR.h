#pragma once
// The framed command protocol of the batch scanner in its infrared cradle:
// count, read, write and clear its files, write on its display, leave sync
// mode. Each command is one frame and one carriage-return-terminated reply,
// with up to three attempts and a resynchronisation after each failed one.
//
// Records travel through tb::Common().Scanner_Record, laid out on the wire
// by tb::Common().Scanner_Record_Kind; tb::Common().Abort_Process ends the
// retries. No widgets, no database; the port is opened and closed by the
// caller. One object per run (read-out, upload, or one leave-sync command).
//
// The class traps no errors of its own: a reply that should be a number but
// is not, or is beyond the 32-bit range, throws ScannerProtocolError; a
// missing Cipher library throws CipherLoadError (from the link).

#include <QByteArray>
#include <QString>
#include <cstdint>

#include "collection/Scanner_Link.h"

namespace tb {

class cls_Serial_IR {
public:
    // The files of the scanner.
    static constexpr std::int32_t Item_File = 5;
    static constexpr std::int32_t Prefix_Index_File = 6;
    // Texts of a written record keep their first 16 characters.
    static constexpr int Field_Width = 16;

    // `link` must outlive the object.
    explicit cls_Serial_IR(ScannerLink& link) : link_(link) {}

    // Blanks display lines 1 to 6 (column 0, 16 spaces each); results not
    // reported.
    void Clear_Scanner_Display();

    std::int32_t DataBase_Index() const { return DataBase_Index_; }
    std::int32_t File_Name_Index() const { return File_Name_Index_; }
    // The free memory the last successful write reported (0 before any).
    std::int32_t FreeMemory() const { return FreeMemory_; }
    // The scanner file (0-6) of commands count, clear, read and write.
    void File_Name_Index(std::int32_t file) { File_Name_Index_ = file; }
    // The record number (0-based) of commands read and write.
    void DataBase_Index(std::int32_t record) { DataBase_Index_ = record; }

    // One resynchronisation; true when the scanner answered it.
    bool Reset();
    // The record count of File_Name_Index, 0 when the command failed (then
    // Last_Command_Succeeded() is false).
    std::int32_t Record_Count();
    // Writes `text` unchanged at (line, column); the result is not reported.
    void Display_Message(std::int16_t line, std::int16_t column, const QString& text);
    // Sets File_Name_Index to `file` (it stays set) and clears that file.
    bool Delete_File(std::int16_t file);
    // Leaves sync mode.
    bool Exit_Sync_Mode();
    // Reads record DataBase_Index of File_Name_Index into Scanner_Record by
    // Scanner_Record_Kind (another kind: succeeds, record untouched). On
    // failure the record stays as it was.
    bool Read_Record_Set();
    // Appends Scanner_Record, laid out by Scanner_Record_Kind, to
    // File_Name_Index; on success FreeMemory() is the scanner's new free
    // memory. Whether it worked: Last_Command_Succeeded().
    void Write_Record_Set();
    // Sets the scanner's diagnostic level (one character).
    void Set_Diagnostic_Level(const QString& level);
    // With the delay on, the count's reply is read once the whole-second
    // clock has moved on by 2 (1 to 2 s), for the scanner's item file.
    void Set_Record_Delay_Enabled(bool enabled) { Record_Delay_ = enabled; }

    // Whether the last command (of any kind) succeeded.
    bool Last_Command_Succeeded() const { return Last_Ok_; }

private:
    enum Command : int {
        Count = 0,
        Clear = 1,
        Read = 2,
        Write = 3,
        Display = 4,
        Leave_Sync = 5,
        Diagnostic = 6,
        Resync_Code = 255,
    };

    // The frame of `code` from the current fields and Scanner_Record,
    // checksum included.
    QByteArray Build_Frame(int code) const;
    QByteArray Record_Fields() const;
    // Writes the frame (result ignored), then one turn of the event loop.
    void Send_Frame(const QByteArray& frame);
    // The reply as read, "" when none came.
    QByteArray Read_Reply();
    // Whether `reply` answers `code`; then takes its values (may throw).
    bool Judge_And_Take(int code, const QByteArray& reply);
    void Take_Record(const QString& reply);
    bool Run_Command(int code);
    bool Resync();

    ScannerLink& link_;
    std::int32_t DataBase_Index_ = 0;
    std::int32_t File_Name_Index_ = 0;
    std::int32_t Count_ = 0;
    std::int16_t Display_Line_ = 0;
    std::int16_t Display_Column_ = 0;
    QString Display_Text_;
    QString Diagnostic_Level_;
    std::int32_t FreeMemory_ = 0;
    bool Record_Delay_ = false;
    bool Last_Ok_ = false;
};

}  // namespace tb
