// bench_irsync: the infrared synchronisation through Cipher and the simulated
// cradle with the scanner behind it, driven by the synchronisation window
// (shown offscreen, so its status label repaints as in use).
//
// 1. Paced line (10 bits a byte) at 9600, 38400 and 115200 bit/s:
//    - upload: Update_Inventory of the catalogue into files 5 and 6;
//    - read-out: Save_Record of that catalogue back from file 5 (every
//      record unchanged, so nothing is staged). The item file's count waits
//      1 to 2 s for the scanner by design: that wait is measured and left
//      out of the elapsed time.
//    The bound is the line time of the bytes actually on the wire (the
//    simulator's own totals, both directions: stop-and-wait, no scanner
//    latency); achieved = bound / elapsed. Goals: 0.9 up to 38400, 0.8 at
//    115200 (where the program's own time per item weighs most).
// 2. Unpaced: the program's own time per uploaded item (protocol, SQLite,
//    event loop, repaint, its system calls) as the main thread's CPU time:
//    goal below 0.2 ms. The elapsed time is shown beside it: a pseudo-
//    terminal's round trip through the simulator's thread (about 0.15 ms
//    here, see bench_cipher) is latency, not the program's work.
// 3. Posting of 10,000 staged additions (Process_Post), for the record.
//
// Usage: bench_irsync [items at 115200]   (default 10000; 38400 gets a fifth,
// 9600 a twentieth). Exits 1 when a goal is missed.
#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <ctime>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "../Qt_Bench.h"
#include "collection/Cipher_Api.h"
#include "collection/Cipher_Link.h"
#include "collection/Frm_Sync_Mobile_Device.h"
#include "collection/Scanner_Readout.h"
#include "collection/Scanner_Upload.h"
#include "cradlesim/cradle_sim.h"
#include "cradlesim/scanner_control.h"
#include "db/Database.h"
#include "db/Statement.h"
#include "forms/Desktop.h"
#include "forms/Prompts.h"
#include "forms/Services.h"
#include "stock/Common.h"
#include "stock/Sample_Stock.h"
#include "stock/Stock_Database.h"
#include "stock/Stock_Codes.h"

using namespace tb;

namespace {

double Seconds(const QElapsedTimer& t) { return static_cast<double>(t.nsecsElapsed()) / 1e9; }

// The calling thread's CPU time in seconds.
double Thread_Cpu() {
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) / 1e9;
}

// The window's link, with the time of the deliberate waits kept aside.
class Timed_Link final : public ScannerLink {
public:
    bool write(const QByteArray& frame) override { return link_.write(frame); }
    std::optional<QByteArray> read() override { return link_.read(); }
    void purge() override { link_.purge(); }
    void yield() override { link_.yield(); }
    void waitWithEvents(std::int64_t deadlineMs) override {
        QElapsedTimer t;
        t.start();
        link_.waitWithEvents(deadlineMs);
        waited += Seconds(t);
    }
    std::int64_t nowMs() override { return link_.nowMs(); }

    double waited = 0;

private:
    CipherLink link_;
};

// The synchronisation window as the routines see it, over the timed link.
class Bench_Host final : public Sync_Host {
public:
    explicit Bench_Host(Frm_Sync_Mobile_Device& window) : window_(window) {}
    bool Process_Item_Ticked(int) const override { return true; }
    QString Process_Item_Caption(int kind) const override { return File_Type_Caption(kind); }
    void Display_Status_Message(const QString& text) override { window_.Display_Status_Message(text); }
    void Update_Status(const QString& text, std::int32_t current, std::int32_t total) override {
        window_.Update_Status(text, current, total);
    }
    bool Open_Comm_Port() override { return Common().Comm_Port_Open; }
    void Close_Comm_Port() override {}
    ScannerLink& Scanner_Link() override { return link; }

    Timed_Link link;

private:
    Frm_Sync_Mobile_Device& window_;
};

struct Measure {
    double seconds = 0;
    double cpu = 0;  // the main thread's
    std::uint64_t wire = 0;  // bytes, both directions
};

// Runs `work` with the port open on a fresh simulator holding `file5`.
template <class Work>
Measure On_Cradle(Timed_Link& link, bool paced, std::uint32_t rate, const cradlesim::ScanFile& file5, Work work,
                  cradlesim::ScanFile* uploaded = nullptr) {
    cradlesim::SimOptions opt;
    opt.paced = paced;
    cradlesim::CradleSim sim(opt, std::make_unique<cradlesim::ScannerDevice>());
    cradlesim::ScannerControl scanner(sim);
    scanner.setFile(5, file5);
    setenv("CIPHER_COM1", sim.slavePath().c_str(), 1);
    if (Cipher().vbOpenIrCom(1, static_cast<std::int32_t>(rate)) != 1) {
        std::printf("  the port did not open\n");
        std::exit(1);
    }
    Common().Comm_Port_Open = true;
    const cradlesim::Log before = sim.log();
    QElapsedTimer t;
    t.start();
    const double cpu0 = Thread_Cpu();
    link.waited = 0;
    work();
    Measure m;
    m.seconds = Seconds(t) - link.waited;
    m.cpu = Thread_Cpu() - cpu0;
    const cradlesim::Log after = sim.log();
    m.wire = (after.rxBytes - before.rxBytes) + (after.txBytes - before.txBytes);
    Cipher().CloseIrCom();
    Common().Comm_Port_Open = false;
    if (uploaded) *uploaded = scanner.file(5);
    return m;
}

bool Report(const char* what, std::uint32_t rate, int items, const Measure& m, double goal) {
    const double bound = static_cast<double>(m.wire) * 10.0 / rate;
    const double ratio = bound / m.seconds;
    const bool met = ratio >= goal;
    std::printf("  %-9s %6u bit/s %6d items: %9llu bytes, bound %7.2f s, took %7.2f s (%.2f ms/item), ratio %.3f %s\n",
                what, rate, items, static_cast<unsigned long long>(m.wire), bound, m.seconds,
                m.seconds * 1000.0 / items, ratio, met ? "(goal met)" : "(BELOW the goal)");
    return met;
}

void Open_Sample(const std::string& path, int items) {
    Stock_DB().release();
    QFile::remove(QString::fromStdString(path));
    {
        db::Database d = db::Database::createNew(path);
        Generate_Sample_Stock(d, Sample_Stock_Options{items, 0, 20, 1});
    }
    Stock_DB().open(QString::fromStdString(path));
}

}  // namespace

int main(int argc, char** argv) {
    const int items = argc > 1 ? std::atoi(argv[1]) : 10000;
    QTemporaryDir dir;
    bench::Private_Program_Folder(dir);
    QApplication app(argc, argv);
    bench::Quiet_Prompts quiet;
    forms::QtDesktop desktop;
    const forms::ServicesGuard services({.prompts = &quiet, .desktop = &desktop});
    Common().App_Title = QStringLiteral("Tallybook");
    const std::string path = (dir.path() + "/home/Inventory.MDB").toStdString();

    Frm_Sync_Mobile_Device window;
    window.show();
    QApplication::processEvents();
    Bench_Host host(window);
    bool ok = true;

    std::printf("paced line, stop-and-wait (bound = wire bytes x 10 / rate)\n");
    struct Rate {
        std::uint32_t rate;
        int items;
        double goal;
    };
    for (const Rate& r : {Rate{9600, items / 20, 0.9}, Rate{38400, items / 5, 0.9}, Rate{115200, items, 0.8}}) {
        Open_Sample(path, r.items);
        cradlesim::ScanFile uploaded;
        const Measure up = On_Cradle(host.link, true, r.rate, {}, [&] { Update_Inventory(host, false); }, &uploaded);
        ok = Report("upload", r.rate, r.items, up, r.goal) && ok;
        const Measure read = On_Cradle(host.link, true, r.rate, uploaded, [&] { Save_Record(host, false); });
        ok = Report("read-out", r.rate, r.items, read, r.goal) && ok;
    }

    std::printf("unpaced (the program's own time)\n");
    Open_Sample(path, items);
    const Measure fast = On_Cradle(host.link, false, 115200, {}, [&] { Update_Inventory(host, false); });
    const double per_item_ms = fast.cpu * 1000.0 / items;
    const bool fast_ok = per_item_ms < 0.2;
    std::printf("  upload    %6d items: %.2f s elapsed (%.3f ms/item), main thread %.2f s: %.3f ms/item %s\n", items,
                fast.seconds, fast.seconds * 1000.0 / items, fast.cpu, per_item_ms,
                fast_ok ? "(goal 0.2 ms met)" : "(BELOW the goal of 0.2 ms)");
    ok = fast_ok && ok;

    {
        const std::shared_ptr<db::Database> database = Master_DB();
        database->exec("BEGIN");
        db::Statement stage =
            database->prepare("INSERT INTO Scanner_Data (File_Type, Item_Number, Qty) SELECT 0, Item_Number, 1 "
                              "FROM Inventory ORDER BY Inventory_ID LIMIT 10000");
        stage.run();
        database->exec("COMMIT");
    }
    QElapsedTimer t;
    t.start();
    bool include_compare = false;
    window.Process_Post(include_compare);
    std::printf("posting   %6d staged additions: %.2f s\n", std::min(items, 10000), Seconds(t));

    Stock_DB().release();
    return ok ? 0 : 1;
}
