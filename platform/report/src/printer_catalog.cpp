/*
 * Finds a printer in a list by exact, case-sensitive name, and keeps one current printer name for
 * the whole process, empty until it is set.
 */
#include "report/printer_catalog.h"

namespace report {

int find_printer(const QStringList& names, const QString& name) {
    for (qsizetype i = 0; i < names.size(); ++i)
        if (names[i] == name) return int(i);
    return -1;
}

}  // namespace report

namespace {
QString& current_printer() {
    static QString name;
    return name;
}
}  // namespace

QString Current_Printer_Name() { return current_printer(); }
void Set_Current_Printer_Name(const QString& name) { current_printer() = name; }
