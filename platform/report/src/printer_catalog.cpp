/*
 * Gives access to the names of installed printers through a catalog that can be swapped, and keeps
 * the name of the current printer for the whole process.
 */
#include "report/printer_catalog.h"

#include <QPrinterInfo>

namespace report {

namespace {

class System_Printers : public Printer_Catalog {
public:
    QStringList device_names() const override { return QPrinterInfo::availablePrinterNames(); }
};

const Printer_Catalog* replaced = nullptr;

}  // namespace

const Printer_Catalog& printer_catalog() {
    static System_Printers system;
    return replaced ? *replaced : system;
}

// The catalog is not owned and must outlive its use; null brings the system's printers back.
void set_printer_catalog(const Printer_Catalog* catalog) { replaced = catalog; }

// Matches the exact name, case included, and returns -1 when there is none.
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
