#pragma once
// The program's one error reporter: a message box, then an entry in
// "ErrorLog.txt" in the program folder.

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <exception>
#include <functional>

namespace tb {

// Shows the error box (title App_Title, OK, no icon) and appends one entry
// to "ErrorLog.txt". Never throws: a log that cannot be written costs one
// line on stderr.
void Log_Error(const QString& description, const QString& routine);
// The same with the description of an exception (Error_Description).
void Log_Error(const std::exception& error, const QString& routine);
// The description of an exception: a db::Error's description, else what().
QString Error_Description(const std::exception& error);

// Runs `handler`, the body of an event handler (a slot, a timer, a menu
// command): an exception leaving it goes to Log_Error under `routine` and
// no further, since an exception leaving a Qt slot ends the program.
void Guarded(const QString& routine, const std::function<void()>& handler);

// The text of the error box.
QString Log_Error_Box_Text(const QString& description, const QString& routine);
// The bytes of one log entry (UTF-8, CR LF line ends, two empty lines at the
// end) for a report at `when` on the computer `computerName`.
QByteArray Log_Error_Entry(const QString& description, const QString& routine, const QDateTime& when,
                           const QString& computerName);

// The computer's name without control characters and surrounding blanks;
// "UnKnownName" when the system does not tell it.
QString Get_Computer_Name();
// The text without the characters below 32.
QString Strip_Control_Chars(const QString& text);

}  // namespace tb
