/*
 * Shared fixture for the report tests: it seeds a stock database, replaces printing with a PDF
 * capture, and reads finished report databases back as text. Expect_Run must be called before the
 * code that opens the report window, because it registers the handler that waits for the run and
 * closes a preview.
 */
#include "Reports_Test.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include "db/Database.h"

namespace tb::testing {

void Reports_Test::SetUp() {
    Workspace_Test::SetUp();
    Common().App_Title = QStringLiteral("Tallybook");
    // The current printer name is shared state, so it is cleared to keep one test's choice out of
    // the next.
    Set_Current_Printer_Name({});
}

forms::Services Reports_Test::Test_Services() {
    printers = {QStringLiteral("Office Laser"), QStringLiteral("Zebra GK420")};
    pdf.folder = home.home();
    forms::Services services = Workspace_Test::Test_Services();
    // Run_Print prefers this factory to a real printer, so its jobs end up in the capture.
    services.printTarget = pdf.factory();
    return services;
}

// Money is stored in ten-thousandths, so a cost of 12500 is 1.25. A100 has a Min of 5 against a
// quantity of 3 and C300 has 4 against 4, so both count as low, while the NULL quantity of B200
// never does. D400 is inactive and ZZZ is unknown, so both scanned rows belong to
// Not_In_Inventory.
void Reports_Test::Seed_Stock() {
    db::Database& db = Open_New_Stock_Database();
    db.exec(
        "INSERT INTO Inventory (Item_Number, Description, Vendor_Code, Location, Qty, Current_Cost, Standard_Price, List_Price,"
        " Min, Max, Active, Notes, BarcodeQty) VALUES"
        " ('A100', 'Hammer', 'ACME', 'A1', 3, 12500, 25000, 30000, 50000, 100000, 1, 'heavy', 2),"
        " ('B200', 'Nails', 'ACME', 'B1', NULL, 20000, 30000, NULL, 10000, NULL, 1, NULL, NULL),"
        " ('C300', 'Saw', 'TOOLCO', 'A2', 4, NULL, 10000, NULL, 40000, 80000, 1, NULL, 0),"
        " ('D400', 'Old drill', 'TOOLCO', 'C1', 7, 10000, 10000, NULL, NULL, NULL, 0, NULL, 1),"
        " ('E500', 'Tape', 'ACME', 'B2', 2.5, 20000, 100000, NULL, NULL, NULL, 1, NULL, -2),"
        " ('F600', 'Compare-Delete', 'ACME', 'C2', 1, 10000, 10000, NULL, NULL, NULL, 1, NULL, 1);"
        "INSERT INTO Compare (Scanner_Qty, Norvik_Qty, Item_Number, Description, Vendor_Code, Standard_Price, Current_Cost,"
        " Location, List_Price) VALUES"
        " (4, 30000, 'a100', 'Hammer', 'ACME', 25000, 12500, 'A1', 30000),"
        " (1, 70000, 'D400', 'Old drill', 'TOOLCO', 10000, 10000, 'C1', NULL),"
        " (2, 0, 'ZZZ', 'Unknown', NULL, NULL, NULL, NULL, NULL),"
        " (2.5, 25000, 'E500', 'Tape', 'ACME', 100000, 20000, 'B2', NULL);");
}

QStringList Reports_Test::Temp_Files() const { return QDir(home.home()).entryList({QStringLiteral("*.mdb")}, QDir::Files, QDir::Name); }

QString Reports_Test::Shipped(const QString& name) { return QStringLiteral(TB_DATA_DIR "/") + name; }

// Gives one string for each row with its columns joined by a bar; NULL becomes a dash and a bool
// becomes 1 or 0.
QStringList Reports_Test::Rows(const QString& path, const std::string& sql) {
    db::Database db = db::Database::openReadOnly(path.toStdString());
    db::Statement s = db.prepare(sql);
    QStringList out;
    while (s.step()) {
        QStringList cols;
        for (int i = 0; i < s.columnCount(); ++i) {
            const db::Value v = s.value(i);
            if (v.isNull()) cols << QStringLiteral("-");
            else if (auto c = v.getIf<db::Currency>()) cols << QString::fromStdString(c->toString());
            else if (auto t = v.getIf<std::string>()) cols << QString::fromStdString(*t);
            else if (auto n = v.getIf<std::int64_t>()) cols << QString::number(*n);
            else if (auto b = v.getIf<bool>()) cols << QString::number(int(*b));
            else if (auto d = v.getIf<double>()) cols << QString::number(*d);
            else cols << QStringLiteral("?");
        }
        out << cols.join(u'|');
    }
    return out;
}

// The limit of 60 seconds turns a run that never finishes into a failed test instead of an endless
// wait.
void Wait_For_Run(frm_Preview_Report& w) {
    QElapsedTimer t;
    t.start();
    while (!w.Run_Finished() && t.elapsed() < 60000) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    EXPECT_TRUE(w.Run_Finished());
}

void Reports_Test::Expect_Run(bool preview) {
    prompts.expectModal<frm_Preview_Report>([preview](frm_Preview_Report& w) {
        Wait_For_Run(w);
        // A preview stays open until it is told to exit, whereas a print run closes itself.
        if (preview) w.Exit->trigger();
        QCoreApplication::processEvents();
    });
}

}  // namespace tb::testing
