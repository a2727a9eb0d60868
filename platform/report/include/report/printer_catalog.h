// The system's printers as the program sees them, and the program's current
// printer. Tests replace the catalogue with a fake.
#pragma once

#include <QString>
#include <QStringList>

namespace report {

class Printer_Catalog {
public:
    virtual ~Printer_Catalog() = default;
    // Device names in the system's order.
    virtual QStringList device_names() const = 0;
};

// The catalogue in use: the system's (QPrinterInfo) unless replaced.
const Printer_Catalog& printer_catalog();
// Replaces the catalogue (nullptr restores the system's); the caller keeps
// ownership and must outlive its use.
void set_printer_catalog(const Printer_Catalog* catalog);

// Index of the first device name equal to `name` (case counts), or -1.
int find_printer(const QStringList& names, const QString& name);

}  // namespace report

// The program's current printer: empty = the system default. Set when a run
// picks the printer named in the preferences; lasts for the program's run.
QString Current_Printer_Name();
void Set_Current_Printer_Name(const QString& name);
