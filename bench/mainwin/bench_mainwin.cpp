// bench_mainwin: times the main window over a generated stock database
// (100,000 items, every 20th inactive, 200,000 history rows), offscreen.
//   start-up           build + Form_Load + show until exposed (no splash)
//   inventory requery  Update_Inventory_Data_Set by each Search By option,
//                      filtering on and off, with the grid repainted
//   skipped requery    the same query with nothing changed
//   Timer1_Timer       the delayed search as typing ends, jump or filter
//   history requery    History / Add pages, at Max_History_Size 100 and 200,000
// Prints the median and the fastest of several runs in milliseconds, and the
// engine's plan (EXPLAIN QUERY PLAN) of each filter's key-list query.
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QRadioButton>
#include <QWindow>
#include <QTableView>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <vector>

#include "windows/Frm_Main_Basic.h"
#include "../Qt_Bench.h"
#include "db/Database.h"
#include "db/Statement.h"
#include "forms/Prompts.h"
#include "forms/Services.h"
#include "forms/Settings.h"
#include "stock/Common.h"
#include "stock/Preferences.h"
#include "stock/Sample_Stock.h"
#include "stock/Stock_Database.h"
#include "windows/Inventory_Search.h"

using namespace tb;
using bench::Quiet_Prompts;
using bench::time_ms;

namespace {

// Takes a copy because it sorts: with seven runs the median is ms[3] after sorting and the best is
// ms[0]. The vector must hold at least one run, since both reads assume an element.
void report(const char* name, std::vector<double> ms) {
    std::sort(ms.begin(), ms.end());
    std::printf("%-58s median %8.2f ms   best %8.2f ms   (%zu runs)\n", name, ms[ms.size() / 2], ms.front(),
                ms.size());
}

// The engine's plan of a query, one line per step.
void print_plan(db::Database& database, const Sql_Query& query) {
    // Parameters must be bound in the order of query.values; SQLite numbers them from 1, hence i +
    // 1. Column 3 of each plan row is the readable detail text.
    db::Statement plan = database.prepare("EXPLAIN QUERY PLAN " + query.sql);
    for (size_t i = 0; i < query.values.size(); ++i) {
        if (const auto* n = std::get_if<int64_t>(&query.values[i])) plan.bind(static_cast<int>(i) + 1, static_cast<long long>(*n));
        else plan.bind(static_cast<int>(i) + 1, std::get<std::string>(query.values[i]));
    }
    while (plan.step()) std::printf("    plan: %s\n", plan.text(3).c_str());
}

// repaint() paints at once, whereas update() would only queue an event. The painting therefore
// falls inside the timed call that makes it. A page without a grid is skipped.
void repaint(Frm_Main_Basic& w) {
    if (QTableView* g = w.Grid(w.Current_Page())) g->viewport()->repaint();
}

}  // namespace

int main(int argc, char** argv) {
    QTemporaryDir dir;
    bench::Private_Program_Folder(dir);
    QApplication app(argc, argv);
    Quiet_Prompts quiet;
    const forms::ServicesGuard services({.prompts = &quiet});

    const std::string path = bench::Generate_Sample_Database(dir);
    const int runs = 7;

    // Start-up to the main window shown (the splash's fixed 2.5 s left out).
    std::vector<double> startup;
    // Settings are reset and reloaded outside the timed call. The window is local to the lambda,
    // so each run builds a new one, and its destruction is part of the call too.
    for (int i = 0; i < runs; ++i) {
        tb::Reset_Common();
        tb::Load_Preferences();
        startup.push_back(time_ms([] {
            Frm_Main_Basic w;
            w.Form_Load();
            w.show();
            while (!w.windowHandle() || !w.windowHandle()->isExposed()) QApplication::processEvents();
            QApplication::processEvents();
        }));
    }
    report("start-up: build, load, show (100k items)", startup);

    // Fresh settings again for the one window that all later measurements share.
    tb::Reset_Common();
    tb::Load_Preferences();
    Frm_Main_Basic w;
    w.Form_Load();
    w.show();
    QApplication::processEvents();
    QLineEdit* box = w.Search_Box(Page::Inventory);

    // The option is the index passed to Option1. Item number and vendor each get a narrow text and
    // a broad one, such as "MX000042" and "M", since the number of matches affects the cost.
    const struct { int option; const char* name; const char* text; } options[] = {
        {0, "Item Number", "MX000042"}, {0, "Item Number", "M"}, {1, "Vendor", "V12"}, {1, "Vendor", "V"}, {2, "Description", "Valve large"}};
    for (bool filter : {false, true}) {
        tb::Common().Filter_Search = filter;
        for (const auto& o : options) {
            w.Option1(o.option)->setChecked(true);
            box->setText(QString::fromLatin1(o.text));
            std::vector<double> cold, skipped, typed;
            for (int i = 0; i < runs; ++i) {
                // Order matters in this loop. invalidate() makes the first update run its query
                // again; the second follows directly with nothing changed, so it measures the
                // skipped path.
                w.DB_Inventory()->invalidate();
                cold.push_back(time_ms([&] {
                    w.Update_Inventory_Data_Set();
                    repaint(w);
                }));
                skipped.push_back(time_ms([&] {
                    w.Update_Inventory_Data_Set();
                    repaint(w);
                }));
                // Invalidated again, because the two updates above left the data set current.
                w.DB_Inventory()->invalidate();
                typed.push_back(time_ms([&] {
                    // Called directly, since this loop does not run the event loop that would
                    // deliver a timer. It filters or jumps depending on Filter_Search, set by the
                    // outer loop.
                    w.Timer1_Timer();
                    repaint(w);
                }));
            }
            char name[128];
            std::snprintf(name, sizeof name, "inventory, %s \"%s\", filter %s (%d rows)", o.name, o.text,
                          filter ? "on" : "off", w.DB_Inventory()->rowCount());
            report(name, cold);
            std::snprintf(name, sizeof name, "  same query, nothing changed (skipped)");
            report(name, skipped);
            std::snprintf(name, sizeof name, "  Timer1_Timer (%s)", filter ? "filter" : "jump");
            report(name, typed);
            // Plans are printed only with filtering on, when the search text narrows the key list.
            // They are made after the timings and so add nothing to them.
            if (filter) {
                const Search_Column column = w.Inventory_Search_Column();
                const std::shared_ptr<db::Database> database = tb::Master_DB();
                // Not every search yields a counting query; without one only the key list's plan
                // is printed.
                if (auto count = Range_Count_Query(column, true, o.text, Broad_Range_Rows)) {
                    std::printf("    counting the matches, up to %lld:\n", static_cast<long long>(Broad_Range_Rows));
                    print_plan(*database, *count);
                }
                std::printf("    key list:\n");
                print_plan(*database, Search_Inventory(database.get(), w.Inventory_Sort, column, true, o.text).list);
            }
        }
    }
    // Leaves filtering off and the search box empty for the measurements that follow.
    tb::Common().Filter_Search = false;
    box->clear();

    // The larger limit equals the 200,000 history rows generated, so that pass is not cut short by
    // it.
    for (int limit : {100, 200000}) {
        tb::Common().Max_History_Size = limit;
        for (Page p : {Page::History, Page::Add}) {
            // The page is shown before the timing starts, so switching pages is not counted.
            w.Show_Page(p);
            std::vector<double> ms;
            for (int i = 0; i < runs; ++i) {
                // Without this, runs after the first could be skipped as unchanged, as in the
                // inventory loop.
                w.DB_History()->invalidate();
                ms.push_back(time_ms([&] {
                    w.Update_History_DataSet();
                    repaint(w);
                }));
            }
            char name[128];
            std::snprintf(name, sizeof name, "history requery, %s page, limit %d (%d rows)", Info_Of(p).caption, limit,
                          w.DB_History()->rowCount());
            report(name, ms);
        }
    }
    w.Show_Page(Page::Inventory);
    std::vector<double> jump;
    for (int i = 0; i < runs; ++i) {
        jump.push_back(time_ms([&] {
            // Each run asks for a different key, 50000 to 50006, so no run repeats the jump before
            // it.
            w.DB_Inventory()->move_to_key(50000 + i);
            repaint(w);
        }));
    }
    report("jump to a key (find + scroll + repaint)", jump);
    w.Exit_Application();
    return 0;
}
