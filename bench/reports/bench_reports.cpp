// Times the Full Inventory report on a generated 100,000-item stock database
// beside the floor of the same work:
//   build:  Create_Full_Inventory_Report  vs  the sqlite3 tool running the
//           same INSERT ... SELECT (built-in arithmetic for the money
//           functions) into the same tables;
//   render: the template to PDF at 600 dpi  vs  QPdfWriter writing the same
//           pages and lines as plain text, one string per line.
// Usage: bench_reports [items]   (default 100000)
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QPainter>
#include <QPdfWriter>
#include <QProcess>
#include <QTemporaryDir>
#include <cstdio>

#include "../Qt_Bench.h"
#include "db/Database.h"
#include "report/document.h"
#include "reports/Report_Databases.h"
#include "stock/Common.h"
#include "stock/Schema.h"
#include "stock/Stock_Database.h"

namespace {

// Ignores progress reports, so the timed build includes no display work.
struct Quiet : tb::Progress_Target {
    void Update_Status(const QString&, std::int32_t, std::int32_t) override {}
};

// Reads the timer without restarting it, so two calls after one restart both count from that
// restart.
double seconds(QElapsedTimer& t) { return double(t.nsecsElapsed()) / 1e9; }

// Prints the ratio as ours over floor: 3.0 s against 1.5 s gives 2.00x. A floor of zero prints
// 0.00x instead of dividing by it.
void row(const char* what, double ours, double floor, const char* unit_note) {
    std::printf("%-34s %9.3f s %9.3f s %7.2fx  %s\n", what, ours, floor, floor > 0 ? ours / floor : 0.0, unit_note);
}

}  // namespace

int main(int argc, char** argv) {
    QTemporaryDir dir;
    bench::Private_Program_Folder(dir);
    QApplication app(argc, argv);
    // Read after QApplication is built, because its constructor removes the arguments Qt handles
    // itself; argv[1] is then the item count.
    const int items = argc > 1 ? std::atoi(argv[1]) : 100000;

    const QString stock_path = QString::fromStdString(bench::Generate_Sample_Database(dir, {.items = items}));
    tb::Stock_DB().open(stock_path);
    std::printf("Full Inventory report, %d stock items (%.1f MB stock file)\n", items, QFileInfo(stock_path).size() / 1e6);
    std::printf("%-34s %11s %11s %8s\n", "", "ours", "floor", "ratio");

    // Build
    Quiet quiet;
    QElapsedTimer t;
    t.start();
    const QString report_db = tb::Create_Full_Inventory_Report(quiet);
    const double build = seconds(t);
    // An empty path means the build failed. Stop here, since both the floor's schema and the
    // rendering need this database.
    if (report_db.isEmpty()) {
        std::fprintf(stderr, "the build failed\n");
        return 1;
    }
    // The floor: the same tables (schema copied from our file) and the same
    // statements with built-in arithmetic, in one transaction.
    QProcess schema;
    schema.start(QStringLiteral("sqlite3"), {report_db, QStringLiteral(".schema")});
    schema.waitForFinished(-1);
    const QString floor_db = dir.filePath(QStringLiteral("floor.mdb"));
    QStringList ddl = QString::fromUtf8(schema.readAllStandardOutput()).split(u'\n');
    // SQLite also refuses a CREATE TABLE for this reserved name, and with -bail that error would
    // end the script.
    ddl.removeIf([](const QString& l) { return l.contains(u"sqlite_sequence"); });  // made by AUTOINCREMENT itself
    const QString script = ddl.join(u'\n') +
                           QStringLiteral(
                               "PRAGMA journal_mode=MEMORY; PRAGMA synchronous=OFF;\n"
                               "ATTACH 'file:%1?mode=ro' AS stock;\n"
                               "BEGIN;\n"
                               "INSERT INTO Inventory (Scanner_Qty, Norvik_Qty, Item_Number, Description, Vendor_Code, Standard_Price,"
                               " Current_Cost, Location, List_Price, Total_Cost, Min, Max, Notes)"
                               " SELECT 0, CAST(round(Qty * 10000) AS INTEGER), Item_Number, Description, Vendor_Code, Standard_Price,"
                               " Current_Cost, Location, List_Price, Current_Cost * CAST(round(Qty * 10000) AS INTEGER) / 10000, Min, Max, Notes"
                               " FROM stock.Inventory WHERE Active = 1 ORDER BY Inventory_ID;\n"
                               "INSERT INTO Header_Info (Total_Value) SELECT sum(Standard_Price * CAST(round(Qty * 10000) AS INTEGER) / 10000)"
                               " FROM stock.Inventory GROUP BY Active HAVING Active = 1;\n"
                               "COMMIT;\n")
                               .arg(stock_path);
    // Restarted after the schema is read and the script joined. The floor still includes starting
    // the tool and creating the tables.
    t.restart();
    QProcess cli;
    cli.start(QStringLiteral("sqlite3"), {QStringLiteral("-bail"), floor_db});
    cli.write(script.toUtf8());
    // Closing its input gives sqlite3 the end of file at which it exits; otherwise the wait below,
    // which has no time limit, would not return.
    cli.closeWriteChannel();
    cli.waitForFinished(-1);
    const double build_floor = seconds(t);
    if (cli.exitCode() != 0) std::fprintf(stderr, "sqlite3: %s\n", cli.readAllStandardError().constData());
    row("build report database", build, build_floor, "(floor: sqlite3 tool, same INSERT ... SELECT)");

    // Render
    const QString pdf = dir.filePath(QStringLiteral("full.pdf"));
    t.restart();
    const report::Template tpl = report::load_template(QStringLiteral(TB_SOURCE_DIR "/data/Full_Inventory.rpt"));
    auto doc = report::Document::prepare(tpl, report_db);
    // The timer runs on from here, so the render time below includes loading and preparing the
    // template.
    const double prepare = seconds(t);
    int pages = 0;
    {
        // The inner scope destroys the writer before the time is taken and the file size read.
        QPdfWriter writer(pdf);
        writer.setResolution(600);
        const report::Outcome o = doc->print(writer, nullptr, nullptr);
        if (!o.is_ok()) std::fprintf(stderr, "render: %s\n", qPrintable(o.text));
        pages = doc->page_count();
    }
    const double render = seconds(t);
    const int rows = doc->row_count();
    // Rounds up: 1000 rows on 30 pages give (1000 + 29) / 30 = 34 lines. max() avoids a division
    // by zero when there are no pages.
    const int lines_per_page = (rows + pages - 1) / std::max(pages, 1);

    // The floor: as many pages, each with the same number of lines, one
    // pre-joined string of the row's texts per line.
    QStringList lines;
    // The strings are built before the timer restarts, so the floor measures only writing them.
    lines.reserve(lines_per_page);
    for (int i = 0; i < lines_per_page; ++i)
        lines << QStringLiteral("ITEM%1   Sample item description %1   VENDOR   LOC-%1   12   3.50   7.25   8.00   1   20   42.00   note").arg(i);
    const QString floor_pdf = dir.filePath(QStringLiteral("floor.pdf"));
    t.restart();
    {
        QPdfWriter writer(floor_pdf);
        writer.setResolution(600);
        writer.setPageOrientation(QPageLayout::Landscape);
        QPainter p(&writer);
        QFont f(QStringLiteral("DejaVu Sans"));
        f.setPointSizeF(8);
        p.setFont(f);
        // Measured against the writer, so the step is in its 600 dpi units.
        const double step = QFontMetricsF(f, &writer).lineSpacing() * 1.15;
        for (int page = 0; page < pages; ++page) {
            // A new writer already has its first page, so only later ones are added.
            if (page > 0) writer.newPage();
            // drawText takes the baseline, so the first line sits one step down; at zero its
            // letters would lie above the page's top.
            for (int i = 0; i < lines_per_page; ++i) p.drawText(QPointF(0, step * (i + 1)), lines[i]);
        }
    }
    const double render_floor = seconds(t);
    char note[160];
    std::snprintf(note, sizeof note, "(%d rows, %d pages, %.1f pages/s; floor: plain text lines, %.1f MB vs %.1f MB)", rows, pages,
                  pages / render, QFileInfo(pdf).size() / 1e6, QFileInfo(floor_pdf).size() / 1e6);
    row("render PDF at 600 dpi", render, render_floor, note);
    // This part is already contained in the render time above.
    std::printf("%-34s %9.3f s %9s\n", "  of which queries and formatting", prepare, "");
    // Removed only now, after the document has finished with it. The PDFs and the floor database
    // lie in the temporary directory and go with it.
    QFile::remove(report_db);
    return 0;
}
