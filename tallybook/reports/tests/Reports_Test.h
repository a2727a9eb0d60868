// A fixture for report and label tests: a workspace with a small stock that
// shows each case (inactive item, NULL quantity and cost, Min = Qty, counts
// in other case, of an inactive and of an unknown item, the old marker
// description, a fractional quantity), two printers in the catalogue and
// print targets that write PDF files.
#pragma once

#include <QDir>
#include <QRegularExpression>
#include <QPdfWriter>
#include <QStringList>
#include <memory>

#include "report/printer_catalog.h"
#include "reports/frm_Preview_Report.h"
#include "stock/Common.h"
#include "stock/testing/Workspace_Test.h"

namespace tb::testing {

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

    forms::PrintTargetFactory factory() {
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
    // Two printers in the catalogue, and print targets that write PDFs.
    forms::Services Test_Services() override;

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

    Pdf_Printers pdf;
};

// Waits (running events) until the window's run is over.
void Wait_For_Run(frm_Preview_Report& w);

}  // namespace tb::testing
