// Finding a printer by name, and the program's current printer. The
// catalogue of installed printers is the forms seam's (forms/Printers.h).
#pragma once

#include <QString>
#include <QStringList>

namespace report {

// Index of the first device name equal to `name` (case counts), or -1.
int find_printer(const QStringList& names, const QString& name);

}  // namespace report

// The program's current printer: empty = the system default. Set when a run
// picks the printer named in the preferences; lasts for the program's run.
QString Current_Printer_Name();
void Set_Current_Printer_Name(const QString& name);
