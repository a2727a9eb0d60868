// Times the full CSV export (eleven columns) of a generated stock database
// beside the sqlite3 tool writing the same SELECT as CSV into a file:
//   export:           Write_Csv_File with the program's yield after each row
//                     (the event loop, user input excluded), as the window runs it;
//   export, no yield: the same without yielding (the writer alone);
//   floor:            sqlite3 -csv -header stock.mdb "<the same SELECT>" > file.
// Both write to the same folder; ours also syncs the file before it renames
// it into place. Usage: bench_csv [items]   (default 1000000)
#include <QApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <cstdio>
#include <cstdlib>

#include "../Qt_Bench.h"
#include "db/Database.h"
#include "forms/Desktop.h"
#include "reports/Csv_Export.h"
#include "stock/Common.h"
#include "stock/Stock_Database.h"

namespace {

double seconds(const QElapsedTimer& t) { return double(t.nsecsElapsed()) / 1e9; }

void row(const char* what, double ours, double floor, qint64 bytes) {
    std::printf("%-22s %9.3f s %9.3f s %7.2fx  %7.1f MB\n", what, ours, floor, floor > 0 ? ours / floor : 0.0,
                double(bytes) / 1e6);
}

}  // namespace

int main(int argc, char** argv) {
    QTemporaryDir dir;
    bench::Private_Program_Folder(dir);
    QApplication app(argc, argv);
    const int items = argc > 1 ? std::atoi(argv[1]) : 1000000;

    const QString stock_path =
        QString::fromStdString(bench::Generate_Sample_Database(dir, {.items = items, .historyPerItem = 0}));
    tb::Stock_DB().open(stock_path);
    const std::string sql = tb::Export_Query(tb::Export_Mode::Full);
    std::printf("CSV export (full file), %d stock items (%.1f MB stock file)\n", items,
                double(QFileInfo(stock_path).size()) / 1e6);
    std::printf("%-22s %11s %11s %8s %10s\n", "", "ours", "sqlite3", "ratio", "file");

    // The floor first, so that both runs find the stock file in the page cache.
    const QString floor_file = dir.filePath(QStringLiteral("floor.csv"));
    QElapsedTimer t;
    QProcess sqlite;
    sqlite.setStandardOutputFile(floor_file);
    t.start();
    sqlite.start(QStringLiteral("sqlite3"),
                 {QStringLiteral("-csv"), QStringLiteral("-header"), stock_path, QString::fromStdString(sql)});
    if (!sqlite.waitForFinished(-1) || sqlite.exitCode() != 0) {
        std::fprintf(stderr, "sqlite3 failed: %s\n", sqlite.readAllStandardError().constData());
        return 1;
    }
    const double floor = seconds(t);

    const struct {
        const char* name;
        bool yield;
    } runs[] = {{"export", true}, {"export, no yield", false}};
    for (const auto& run : runs) {
        const QString file = dir.filePath(QStringLiteral("ours.csv"));
        const std::shared_ptr<db::Database> database = tb::Master_DB();
        db::Statement query = database->prepare(sql);
        t.restart();
        const std::int64_t rows = tb::Write_Csv_File(query, file.toStdString(), [&] {
            if (run.yield) forms::yieldWithoutInput();
        });
        const double ours = seconds(t);
        if (rows != items) {
            std::fprintf(stderr, "%lld rows written, %d expected\n", static_cast<long long>(rows), items);
            return 1;
        }
        row(run.name, ours, floor, QFileInfo(file).size());
    }
    std::printf("(sqlite3's file: %.1f MB; it quotes only where needed, ours quotes every field)\n",
                double(QFileInfo(floor_file).size()) / 1e6);
    return 0;
}
