// bench_palm: one full exchange with the Palm OS scanner, through the host,
// the conduit, PdbBridge and DeskMDB, with the exchange's logic over the
// real control: a catalogue of 5,000 items (100 of them edited on the
// handheld) and 1,000 counts (250 each of add, subtract, replace, compare).
//
// Per notice: the time its handler held the HotSync (receipt to the
// lowering of the wait flag), and the time the conduit worked before the
// next notice (the transfer it ran). Beside them: the same SQL as the
// heaviest steps run by the sqlite3 tool (the floor), and the sum of the
// handlers, which is all the HotSync waits on the desktop.
//
// bench_palm [ITEMS [COUNTS]]
#include <QApplication>
#include <QFile>
#include <QEventLoop>
#include <QProcess>
#include <QTimer>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "HostTestSupport.h"
#include "collection/Exchange_Files.h"
#include "collection/Exchange_Import.h"
#include "collection/Lode_Exchange.h"
#include "collection/testing/Handheld_Tables.h"
#include "collection/Process_Post.h"
#include "../Qt_Bench.h"
#include "db/Database.h"
#include "forms/Services.h"
#include "kit/PalmDbFile.h"
#include "lodecontrol/LodeControl.h"
#include "stock/Library.h"
#include "stock/Sample_Stock.h"
#include "stock/Stock_Codes.h"
#include "stock/Stock_Database.h"

namespace {

using Clock = std::chrono::steady_clock;
using F = tb::Exchange_File;
namespace fs = std::filesystem;

double Ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

struct Quiet_View final : tb::Lode_Exchange_View {
    void Show_Status(const QString&) override {}
    void Set_Status_Colour(tb::Status_Colour) override {}
    void Hide_Exit() override {}
    void Close_Window() override { closed = true; }
    void Repaint() override {}
    bool closed = false;
};

struct Notice_Time {
    int code, result, step;
    double handler_ms;
    Clock::time_point start, end;
};

// Milliseconds the sqlite3 tool takes for a script on `file`.
double Sqlite3_Ms(const std::string& file, const std::string& sql) {
    const auto start = Clock::now();
    int status = -1;
    const std::string out = kittest::Run("sqlite3 -batch '" + file + "' \"" + sql + "\" 2>&1", &status);
    const double ms = Ms(Clock::now() - start);
    if (status != 0) std::fprintf(stderr, "sqlite3: %s\n", out.c_str());
    return ms;
}

}  // namespace

int main(int argc, char** argv) {
    const int items = argc > 1 ? std::atoi(argv[1]) : 5000;
    const int counts = argc > 2 ? std::atoi(argv[2]) : 1000;
    setenv("TB_PLUGIN_DIR", BENCH_PLUGIN_DIR, 0);
    setenv("TB_SOURCE_DIR", BENCH_SOURCE_DIR, 0);
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    hstest::HostEnv host;
    const std::string home = host.env.root() + "/home";
    fs::create_directories(home);
    setenv("TALLYBOOK_HOME", home.c_str(), 1);
    QApplication app(argc, argv);

    host.Register("Application0", std::string(BENCH_PLUGIN_DIR) + "/LodeConduit.so", PalmFourCC("HNZ7"), "LodeForms");
    hstest::PutDatabase(host, "LF-EE_SysHeap", PalmFourCC("LFEE"), &hstest::kDirectoryBlock);
    tb::Prepare_Program_Folder();
    const std::string stockPath = QFile::encodeName(tb::Get_App_Path()).toStdString() + "Inventory.MDB";
    {
        db::Database fresh = db::Database::createNew(stockPath);
        tb::Generate_Sample_Stock(fresh, {.items = items, .historyPerItem = 0, .inactiveEvery = 20, .seed = 1});
    }
    // The program's database, which the posting of the staged rows works on.
    tb::Stock_DB().open(QString::fromStdString(stockPath));
    const std::shared_ptr<db::Database> stock = tb::Stock_DB().current();
    bench::Quiet_Prompts prompts;
    const forms::ServicesGuard services({.prompts = &prompts});

    // The handheld: the item list with every 50th item edited, the counts
    // spread over the four count tables.
    const auto fill = Clock::now();
    const tb::testing::Handheld_Place place{host.handheld, SIMHANDHELD_TOOL, host.env.root()};
    std::vector<tb::testing::Handheld_Record> list;
    for (int i = 0; i < items; ++i) {
        list.push_back({tb::Sample_Item_Number(i), "Item " + std::to_string(i), std::to_string(i % 40), "1.25", "3.5",
                        "2.99", "A" + std::to_string(i % 9), "V" + std::to_string(i % 13), i % 50 == 0 ? "T" : "F"});
    }
    tb::testing::Put_Handheld_Table(place, F::ItemList, list);
    tb::testing::Put_Handheld_Table(place, F::AddNew, {});
    const F countFiles[] = {F::AddTo, F::Subtract, F::Replace, F::Compare};
    for (int k = 0; k < 4; ++k) {
        std::vector<tb::testing::Handheld_Record> rows;
        for (int i = k; i < counts; i += 4) {
            rows.push_back({tb::Sample_Item_Number((i * 7) % items), "\\N", std::to_string(1 + i % 5), "\\N", "\\N",
                            "\\N", "\\N", "\\N"});
        }
        tb::testing::Put_Handheld_Table(place, countFiles[k], rows);
    }
    std::printf("bench_palm: %d items, %d counts; handheld tables written by Palm::PDB in %.0f ms\n", items, counts,
                Ms(Clock::now() - fill));

    // The exchange over the real control; every handler timed.
    lodecontrol::LodeControl control;
    Quiet_View view;
    tb::Lode_Exchange exchange(control, view);
    exchange.Set_Database(stock);
    // The synchronisation window's posting with every kind ticked.
    struct All_Ticked final : tb::Posting_Host {
        bool Process_Item_Ticked(int) const override { return true; }
        QString Process_Item_Caption(int kind) const override { return tb::File_Type_Caption(kind); }
        void Display_Status_Message(const QString&) override {}
    } posting_host;
    exchange.Set_Posting([&] {
        bool include_compare = false;
        tb::Process_Post(posting_host, include_compare);
    });
    std::vector<Notice_Time> notices;
    control.HotSyncStatus = [&](std::int32_t code, std::int32_t result) {
        const int step = exchange.Exchange_Step();
        const auto start = Clock::now();
        exchange.HotSyncStatus(code, result);
        const auto end = Clock::now();
        notices.push_back({code, result, step, Ms(end - start), start, end});
    };
    exchange.Form_Load();

    QProcess hotsync;
    const auto begin = Clock::now();
    hotsync.start(QString::fromStdString(host.env.hotSyncPath()), {"--once", QString::fromStdString(host.handheld)});
    QEventLoop loop;
    QObject::connect(&hotsync, &QProcess::finished, &loop, &QEventLoop::quit);
    QTimer::singleShot(600000, &loop, &QEventLoop::quit);
    loop.exec();
    const double total = Ms(Clock::now() - begin);
    control.setEnabled(false);

    std::printf("\n%-8s %-5s %12s %18s\n", "notice", "step", "handler ms", "conduit ms after");
    double handlers = 0;
    for (std::size_t i = 0; i < notices.size(); ++i) {
        const Notice_Time& n = notices[i];
        handlers += n.handler_ms;
        const double after = i + 1 < notices.size() ? Ms(notices[i + 1].start - n.end) : Ms(Clock::now() - n.end);
        const std::string name = "[" + std::to_string(n.code) + "," + std::to_string(n.result) + "]";
        std::printf("%-8s %-5d %12.2f %18.2f\n", name.c_str(), n.step, n.handler_ms, after);
    }
    std::printf("\nhandlers (the HotSync's wait on the desktop): %8.1f ms over %zu notices\n", handlers,
                notices.size());
    std::printf("the whole HotSync (host start to exit):       %8.1f ms\n", total);
    std::printf("the host and the conduit without the handlers: %7.1f ms\n", total - handlers);
    std::printf("(the step column is the step a notice found; the conduit's time after a notice is the next\n"
                " transfer: PdbBridge, DeskMDB and the record copy)\n");

    // The floor: the same SQL in the sqlite3 tool on copies.
    const std::string floor = host.env.root() + "/floor";
    fs::create_directories(floor);
    fs::copy_file(stockPath, floor + "/stock.db");
    fs::copy_file(tb::Exchange_Path_Bytes(F::ItemList), floor + "/list.db");
    const double refill = Sqlite3_Ms(floor + "/stock.db",
                                     "ATTACH '" + floor + "/list.db' AS xl; BEGIN; DELETE FROM xl.LFTable; INSERT INTO "
                                     "xl.LFTable(ITEMNUMBER, DESC, QTY, COST, LIST, PRICE, LOCATION, VENDOR) SELECT "
                                     "Item_Number, Description, Qty, Current_Cost/10000.0, List_Price/10000.0, "
                                     "Standard_Price/10000.0, Location, Vendor_Code FROM main.Inventory ORDER BY "
                                     "Inventory_ID; COMMIT;");
    const double import = Sqlite3_Ms(floor + "/stock.db",
                                     "ATTACH '" + floor + "/list.db' AS xl; BEGIN; INSERT INTO Scanner_Data(Item_Number, Qty, "
                                     "File_Type) SELECT ITEMNUMBER, QTY, 0 FROM xl.LFTable LIMIT " +
                                         std::to_string(counts) + "; DELETE FROM xl.LFTable; COMMIT;");
    const double empty = Sqlite3_Ms(floor + "/stock.db", "SELECT 1;");
    std::printf("\nsqlite3 tool, the same SQL (process start %.1f ms included):\n", empty);
    std::printf("  refill of %d items:                         %8.1f ms\n", items, refill);
    std::printf("  import of %d rows and the file's emptying:  %8.1f ms\n", counts, import);
    const bool ok = view.closed && notices.size() == 15 && hotsync.exitCode() == 0;
    if (!ok) std::fprintf(stderr, "bench_palm: the exchange did not complete (%zu notices)\n", notices.size());
    return ok ? 0 : 1;
}
