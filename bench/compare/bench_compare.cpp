// bench_compare: the compare session on a generated stock database
// (50,000 items, every 20th inactive) with 20,000 counts (item numbers in
// either case, repeats, unknown items, fractional and empty counts) and
// 2,000 staged additions beside them:
//   build   Rebuild_Comparison_Table (DELETE FROM Compare and the row-by-row
//           build in one transaction, a yield after each row)  vs  the
//           sqlite3 tool running one INSERT ... SELECT that groups the counts
//           (the tests' peer query, stock/testing/Comparison_Peer.h)
//   update  Set_Stock_From_Counts ("Update Stock Values")  vs  the sqlite3
//           tool running the same UPDATE
//   count   one count staged from the page plus the totals query
// The sqlite3 tool works on a copy of the same file and times its
// statements itself (.timer on). Medians of several runs.
// Usage: bench_compare [items] [counts]   (defaults 50000 20000)
#include <QApplication>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <vector>

#include "../Qt_Bench.h"
#include "db/Database.h"
#include "db/Statement.h"
#include "db/Transaction.h"
#include "stock/Compare_Session.h"
#include "stock/Compare_Totals.h"
#include "stock/Comparison_Table.h"
#include "stock/Sample_Stock.h"
#include "stock/Stock_Database.h"
#include "stock/Common.h"
#include "stock/testing/Comparison_Peer.h"

namespace {

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// Runs a script in the sqlite3 tool on `file`; the sum of its statements'
// "Run Time: real" in seconds, and its output without those lines.
struct Tool_Run {
    double seconds = 0;
    QString output;
};
Tool_Run Sqlite3(const QString& file, const QString& script) {
    QProcess cli;
    cli.start(QStringLiteral("sqlite3"), {QStringLiteral("-bail"), file});
    cli.write((".timer on\n" + script).toUtf8());
    cli.closeWriteChannel();
    cli.waitForFinished(-1);
    if (cli.exitCode() != 0) std::fprintf(stderr, "sqlite3: %s\n", cli.readAllStandardError().constData());
    Tool_Run run;
    static const QRegularExpression timer(QStringLiteral("^Run Time: real ([0-9.]+)"));
    for (const QString& line : QString::fromUtf8(cli.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts)) {
        const QRegularExpressionMatch m = timer.match(line);
        if (m.hasMatch()) run.seconds += m.captured(1).toDouble();
        else run.output += line + u'\n';
    }
    return run;
}

// The comparison table by one set-based statement (the tests' peer query).
const QString Floor_Build = QStringLiteral(
                                "BEGIN;\n"
                                "DELETE FROM Compare;\n"
                                "INSERT INTO Compare (Scanner_Qty, Norvik_Qty, Item_Number, Description, Vendor_Code,"
                                " Location, Standard_Price, Current_Cost, List_Price)"
                                " SELECT Scanner_Qty, Norvik_Qty, Item_Number, Description, Vendor_Code, Location,"
                                " Standard_Price, Current_Cost, List_Price FROM (") +
                            QString::fromLatin1(tb::testing::Comparison_Peer_Select) +
                            QStringLiteral(") ORDER BY First_Row;\nCOMMIT;\n");

const char* Floor_Update =
    "BEGIN;\n"
    "UPDATE Inventory SET Qty = (SELECT total(s.Qty) FROM Scanner_Data s WHERE s.File_Type = 2"
    " AND s.Item_Number = Inventory.Item_Number) WHERE EXISTS (SELECT 1 FROM Scanner_Data s WHERE s.File_Type = 2"
    " AND s.Item_Number = Inventory.Item_Number);\n"
    "COMMIT;\n";

const char* Fingerprint =
    "SELECT count(*), printf('%.4f', total(Scanner_Qty)), total(Norvik_Qty), total(Standard_Price) FROM Compare;";

void row(const char* what, double ours, double floor, const char* note) {
    std::printf("%-26s %9.3f s %9.3f s %7.2fx  %s\n", what, ours, floor, floor > 0 ? ours / floor : 0.0, note);
}

}  // namespace

int main(int argc, char** argv) {
    QTemporaryDir dir;
    bench::Private_Program_Folder(dir);
    QApplication app(argc, argv);
    const int items = argc > 1 ? std::atoi(argv[1]) : 50000;
    const int counts = argc > 2 ? std::atoi(argv[2]) : 20000;
    const int runs = 5;
    const QString stock_path =
        QString::fromStdString(bench::Generate_Sample_Database(dir, {.items = items, .historyPerItem = 0}));
    const QString floor_path = dir.filePath(QStringLiteral("Floor.MDB"));
    {
        db::Database stock = db::Database::open(stock_path.toStdString());
        std::mt19937 random(7);
        db::Transaction t(stock);
        db::Statement add = stock.prepare("INSERT INTO Scanner_Data (Item_Number, Qty, File_Type) VALUES (?1, ?2, ?3)");
        for (int i = 0; i < counts + counts / 10; ++i) {
            const unsigned kind = random() % 100;
            std::string item = kind < 90 ? tb::Sample_Item_Number(static_cast<int>(random() % static_cast<unsigned>(items)))
                                         : "ZZ" + std::to_string(random() % 5000);
            if (kind < 20) std::transform(item.begin(), item.end(), item.begin(), [](char c) { return char(std::tolower(c)); });
            add.bind(1, item);
            if (random() % 50 == 0) add.bind(2, nullptr);
            else add.bind(2, double(1 + random() % 20) + (random() % 4 == 0 ? 0.5 : 0.0));
            add.bind(3, i < counts ? 2 : 0);
            add.run();
        }
        t.commit();
        stock.exec("ANALYZE");
    }
    QFile::copy(stock_path, floor_path);
    if (!tb::Stock_DB().open(stock_path).opened) return 1;
    const std::shared_ptr<db::Database> master = tb::Master_DB();
    std::printf("Compare session: %d stock items, %d counts, %d staged additions\n", items, counts, counts / 10);
    std::printf("%-26s %11s %11s %8s\n", "", "ours", "floor", "ratio");

    std::vector<double> build, build_floor, update, update_floor, count;
    for (int i = 0; i < runs; ++i) {
        build.push_back(bench::time_ms([] { tb::Rebuild_Comparison_Table(); }) / 1000);
        build_floor.push_back(Sqlite3(floor_path, Floor_Build).seconds);
    }
    const QString ours_rows = Sqlite3(stock_path, QString::fromLatin1(Fingerprint)).output;
    const QString floor_rows = Sqlite3(floor_path, QString::fromLatin1(Fingerprint)).output;
    char note[200];
    std::snprintf(note, sizeof note, "(Compare %s; the tool's table %s)", qPrintable(ours_rows.trimmed()),
                  ours_rows == floor_rows ? "is the same" : "DIFFERS");
    row("build Compare", median(build), median(build_floor), note);

    for (int i = 0; i < runs; ++i) {
        update.push_back(bench::time_ms([&] { tb::Set_Stock_From_Counts(*master); }) / 1000);
        update_floor.push_back(Sqlite3(floor_path, QString::fromLatin1(Floor_Update)).seconds);
    }
    row("Update Stock Values", median(update), median(update_floor), "(floor: the same UPDATE in the sqlite3 tool)");

    for (int i = 0; i < runs * 4; ++i) {
        const QString item = QString::fromStdString(tb::Sample_Item_Number(i * 7));
        count.push_back(bench::time_ms([&] {
                            tb::Stage_Compare_Count(*master, item, 1, tb::Find_Compare_Item(*master, item));
                            tb::Read_Compare_Totals(*master);
                        }) /
                        1000);
    }
    std::printf("%-26s %9.3f ms  (lookup, staging, totals; the grid's requery is bench_mainwin's)\n", "one count from the page",
                median(count) * 1000);
    return ours_rows == floor_rows ? 0 : 1;
}
