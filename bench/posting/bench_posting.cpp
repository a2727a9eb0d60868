// bench_posting: one typed posting on a generated stock database (100,000
// items, every 20th inactive, 200,000 history rows), synchronous=FULL:
//   window road   the Add page's Find_Add on the main window: lookup, journal
//                 row and stock change in one transaction, the notice, the
//                 Add page's history grid requeried (Max_History_Size 100)
//   routines      the same without the window: Find_First_Item,
//                 Post_Stock_Change, the history grid model's requery
//   raw sqlite3   the same statements on the raw API: lookup, BEGIN
//                 IMMEDIATE, INSERT ... SELECT, UPDATE, COMMIT, the history
//                 key list stepped to its end
// Each posting adds 1 to a random active item. Prints the median, mean and
// 95th percentile of each in milliseconds and the ratios to the raw one.
//
//     bench_posting [--postings=N]   (default 1000 per road)
#include <sqlite3.h>

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QSettings>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <numeric>
#include <stdexcept>
#include <string>
#include <vector>

#include "../Qt_Bench.h"
#include "db/Database.h"
#include "db/Statement.h"
#include "forms/Prompts.h"
#include "forms/Services.h"
#include "stock/Common.h"
#include "stock/Entry_Posting.h"
#include "stock/Item_Routines.h"
#include "stock/Preferences.h"
#include "stock/Sample_Stock.h"
#include "stock/Stock_Database.h"
#include "windows/Data_Set_Model.h"
#include "windows/Frm_Main_Basic.h"
#include "windows/Grid_Columns.h"
#include "windows/Program_Page_Actions.h"

using namespace tb;
using bench::Quiet_Prompts;
using bench::time_ms;

namespace {

struct Stats {
    double median, mean, p95;
};

Stats stats(std::vector<double> ms) {
    std::sort(ms.begin(), ms.end());
    return {ms[ms.size() / 2], std::accumulate(ms.begin(), ms.end(), 0.0) / double(ms.size()),
            ms[std::min(ms.size() - 1, ms.size() * 95 / 100)]};
}

// ---------------------------------------------------------------- raw

void check(sqlite3* db, int rc, const char* what) {
    if (rc != SQLITE_OK && rc != SQLITE_ROW && rc != SQLITE_DONE) {
        std::fprintf(stderr, "%s: %s\n", what, sqlite3_errmsg(db));
        std::exit(1);
    }
}

class Raw_Posting {
public:
    explicit Raw_Posting(const std::string& path) {
        check(db_, sqlite3_open_v2(path.c_str(), &db_, SQLITE_OPEN_READWRITE, nullptr), "open");
        sqlite3_busy_timeout(db_, 2000);
        check(db_, sqlite3_exec(db_, "PRAGMA synchronous=FULL", nullptr, nullptr, nullptr), "pragma");
        lookup_ = prepare("SELECT Inventory_ID, Active FROM Inventory WHERE Item_Number = ?1 ORDER BY Inventory_ID "
                          "LIMIT 1");
        begin_ = prepare("BEGIN IMMEDIATE");
        journal_ = prepare(
            "INSERT INTO History (Vendor_Code, Item_Number, Description, Qty, Standard_Price, Current_Cost, "
            "Location, List_Price, Time_Stamp, Method) SELECT Vendor_Code, Item_Number, Description, ?1, "
            "Standard_Price, Current_Cost, Location, List_Price, ?2, ?3 FROM Inventory WHERE Inventory_ID = ?4");
        stock_ = prepare("UPDATE Inventory SET Qty = coalesce(Qty, 0) + ?1 WHERE Inventory_ID = ?2");
        commit_ = prepare("COMMIT");
        history_ = prepare("SELECT History_ID FROM History WHERE Method = ?1 ORDER BY \"Time_Stamp\" DESC, "
                           "History_ID DESC LIMIT ?2");
    }
    ~Raw_Posting() {
        for (sqlite3_stmt* s : {lookup_, begin_, journal_, stock_, commit_, history_}) sqlite3_finalize(s);
        sqlite3_close(db_);
    }
    void post(const std::string& item, double qty, const char* time_stamp) {
        sqlite3_bind_text(lookup_, 1, item.c_str(), -1, SQLITE_TRANSIENT);
        if (sqlite3_step(lookup_) != SQLITE_ROW) throw std::runtime_error("item not found: " + item);
        const sqlite3_int64 id = sqlite3_column_int64(lookup_, 0);
        sqlite3_reset(lookup_);
        run(begin_);
        sqlite3_bind_double(journal_, 1, qty);
        sqlite3_bind_text(journal_, 2, time_stamp, -1, SQLITE_STATIC);
        sqlite3_bind_int(journal_, 3, 0);
        sqlite3_bind_int64(journal_, 4, id);
        run(journal_);
        sqlite3_bind_double(stock_, 1, qty);
        sqlite3_bind_int64(stock_, 2, id);
        run(stock_);
        run(commit_);
        sqlite3_bind_int(history_, 1, 0);
        sqlite3_bind_int(history_, 2, 100);
        while (sqlite3_step(history_) == SQLITE_ROW) (void)sqlite3_column_int64(history_, 0);
        sqlite3_reset(history_);
    }

private:
    sqlite3_stmt* prepare(const char* sql) {
        sqlite3_stmt* s = nullptr;
        check(db_, sqlite3_prepare_v3(db_, sql, -1, SQLITE_PREPARE_PERSISTENT, &s, nullptr), sql);
        return s;
    }
    void run(sqlite3_stmt* s) {
        check(db_, sqlite3_step(s), sqlite3_sql(s));
        sqlite3_reset(s);
    }
    sqlite3* db_ = nullptr;
    sqlite3_stmt *lookup_ = nullptr, *begin_ = nullptr, *journal_ = nullptr, *stock_ = nullptr, *commit_ = nullptr,
                 *history_ = nullptr;
};

// Random active item numbers, `n` of them.
std::vector<std::string> Active_Items(const std::string& path, int n) {
    db::Database d = db::Database::open(path);
    db::Statement s = d.prepare("SELECT Item_Number FROM Inventory WHERE Active = 1 ORDER BY random() LIMIT ?1");
    s.bind(1, n);
    std::vector<std::string> items;
    while (s.step()) items.push_back(s.text(0));
    return items;
}

}  // namespace

int main(int argc, char** argv) {
    int postings = 1000;
    for (int i = 1; i < argc; ++i)
        if (std::strncmp(argv[i], "--postings=", 11) == 0) postings = std::max(10, std::atoi(argv[i] + 11));
    QTemporaryDir dir;
    bench::Private_Program_Folder(dir);
    QApplication app(argc, argv);
    Quiet_Prompts quiet;
    const forms::ServicesGuard services({.prompts = &quiet});

    const std::string path = bench::Generate_Sample_Database(dir);
    // Each road first posts to 50 other items untimed, so that every one is
    // timed on a warm connection and page cache.
    constexpr int warm_up = 50;
    std::vector<std::string> items = Active_Items(path, postings + 3 * warm_up);
    std::vector<std::vector<std::string>> warm(3);
    for (auto& w : warm) {
        w.assign(items.end() - warm_up, items.end());
        items.resize(items.size() - warm_up);
    }
    std::printf("%d postings per road, synchronous=FULL, Max_History_Size 100\n\n", int(items.size()));

    // Raw first, on its own connection, closed before the program opens the file.
    std::vector<double> raw;
    {
        Raw_Posting r(path);
        for (const std::string& item : warm[0]) r.post(item, 1, "2007-02-03 14:05:09");
        for (const std::string& item : items) raw.push_back(time_ms([&] { r.post(item, 1, "2007-02-03 14:05:09"); }));
    }

    Reset_Common();
    Load_Preferences();
    Program_Page_Actions actions;
    Frm_Main_Basic window(Frm_Main_Basic::Hooks{nullptr, &actions, nullptr, nullptr, nullptr});
    window.Form_Load();
    window.show();
    QApplication::processEvents();

    // The routines without the window, on the program's connection.
    std::vector<double> routines;
    {
        Data_Set_Model grid(History_Data_Set(), Stock_DB());
        const Grid_Sort_State sort{true, "Time_Stamp", "Time_Stamp"};
        const auto post = [&](const std::string& item) {
            const std::shared_ptr<db::Database> database = Master_DB();
            const std::optional<Item_Match> match =
                Find_First_Item(*database, QString::fromStdString(item), Item_Field::Item_Number);
            Post_Stock_Change(*database, match->id, Posting_Kind::Add, 1);
            grid.requery(History_List_Query(Page::Add, sort, Common().Max_History_Size));
        };
        for (const std::string& item : warm[1]) post(item);
        for (const std::string& item : items) routines.push_back(time_ms([&] { post(item); }));
    }

    // The window's road, as the Add page's Enter runs it.
    window.Show_Page(Page::Add);
    QLineEdit* box = window.Search_Box(Page::Add);
    QComboBox* quantity = window.Quantity_Box(Page::Add);
    std::vector<double> road;
    const auto enter = [&](const std::string& item) {
        box->setText(QString::fromStdString(item));
        quantity->setEditText(QStringLiteral("1"));
        return time_ms([&] { actions.Find_Add(window); });
    };
    for (const std::string& item : warm[2]) enter(item);
    for (const std::string& item : items) road.push_back(enter(item));
    if (window.DB_History()->rowCount() != 100) std::printf("unexpected: the Add grid holds %d rows\n",
                                                            window.DB_History()->rowCount());

    const Stats r = stats(raw), p = stats(routines), w = stats(road);
    const auto line = [&](const char* name, const Stats& s) {
        std::printf("%-56s median %7.3f ms   mean %7.3f ms   p95 %7.3f ms   median ratio %.2f\n", name, s.median,
                    s.mean, s.p95, s.median / r.median);
    };
    line("raw sqlite3: lookup, journal, stock, history", r);
    line("routines: Find_First_Item, Post_Stock_Change, requery", p);
    line("window road: Find_Add on the Add page", w);
    std::printf("\ngoal: a posting well under 10 ms, within 3x of the bare SQL: %s\n",
                w.median < 10 && w.median <= 3 * r.median ? "met" : "NOT met");
    return 0;
}
