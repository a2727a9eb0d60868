// A fixture for report and label tests: a workspace with a small stock that
// shows each case (inactive item, NULL quantity and cost, Min = Qty, counts
// in other case, of an inactive and of an unknown item, the old marker
// description, a fractional quantity), a fake printer list and print targets
// that write PDF files.
#pragma once

#include <QDir>
#include <QRegularExpression>
#include <QPdfWriter>
#include <QStringList>
#include <memory>

#include "report/printer_catalog.h"
#include "reports/frm_Preview_Report.h"
#include "workspace/Common.h"
#include "workspace/testing/Workspace_Test.h"

namespace tb::testing {

class Fake_Printers : public report::Printer_Catalog {
public:
    QStringList names{QStringLiteral("Office Laser"), QStringLiteral("Zebra GK420")};
    QStringList device_names() const override { return names; }
};

// Print targets that write "<folder>/print-<n>.pdf" and remember the names.
struct Pdf_Printers {
    QString folder;
    QStringList opened;  // printer names asked for
    QStringList files;   // PDFs written

    struct Target : Print_Target {
        explicit Target(const QString& path) : writer(path) { writer.setResolution(600); }
        QPagedPaintDevice& device() override { return writer; }
        QPdfWriter writer;
    };

    Print_Target_Factory factory() {
        return [this](const QString& name, const QString&, QString&) -> std::unique_ptr<Print_Target> {
            opened << name;
            files << QDir(folder).filePath(QStringLiteral("print-%1.pdf").arg(files.size() + 1));
            return std::make_unique<Target>(files.last());
        };
    }
};

class Reports_Test : public Workspace_Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Creates the stock database with the fixture rows.
    void Seed_Stock();
    // The .mdb files in the program folder.
    QStringList Temp_Files() const;
    // A shipped template (from the source tree's data/).
    static QString Shipped(const QString& name);
    // Rows of a query on a database file, "|"-joined columns, NULL as "-".
    static QStringList Rows(const QString& path, const std::string& sql);
    // Shows `w` through the fake prompts' modal expectation and waits for its run.
    void Expect_Run(bool preview);

    Fake_Printers printers;
    Pdf_Printers pdf;
    Print_Target_Factory previous_factory;
};

// Waits (running events) until the window's run is over.
void Wait_For_Run(frm_Preview_Report& w);

}  // namespace tb::testing
