#pragma once
// The printers: the catalogue of installed printers, and the device a print
// job goes to.

#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

class QPagedPaintDevice;
class QPrinter;

namespace forms {

// Where a print job sends its pages: a printer, or a stand-in in tests.
class PrintTarget {
public:
    virtual ~PrintTarget() = default;
    virtual QPagedPaintDevice& device() = 0;
    // The printer behind device(), aborted on Cancel; nullptr for others.
    virtual QPrinter* printer() { return nullptr; }
};

// Opens the device `name` for a job called `job`; nullptr with `error` set
// when it cannot.
using PrintTargetFactory =
    std::function<std::unique_ptr<PrintTarget>(const QString& name, const QString& job, QString& error)>;

// The names of the installed printers, in the system's order.
using PrinterCatalogSource = std::function<QStringList()>;

// The printer catalogue of the bundle in force (real: QPrinterInfo; empty
// without a print server, which is no error).
QStringList printerCatalog();

}  // namespace forms
