// The database layer against the raw sqlite3 API, with the same statements,
// on a generated stock database: an item lookup by number, and a posting
// (read the item, update Qty, insert a History row, one transaction).
//
//     bench_db [--items=N] [Google Benchmark flags]
//
// Prints Google Benchmark's table, then each case's layer and raw times and
// their ratio.
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include "db/Database.h"
#include "db/Transaction.h"
#include "stock/Sample_Stock.h"

namespace {

// Runs the same three statements through the db layer and through bare sqlite3 calls, and compares
// the times. Both sides work on one database file and cycle through one list of item numbers; main
// has to create the file and fill the list before the benchmarks run, because Layer and Raw_Db
// open their connections on first use. Each benchmark loops over a lookup or a posting, and
// Ratio_Reporter picks the medians out of the results by name so that main can print layer against
// raw at the end.
constexpr const char* Lookup_Sql =
    "SELECT Inventory_ID, Qty, Item_Number, Description, Vendor_Code, Standard_Price, Current_Cost, "
    "Location, List_Price, Active FROM Inventory WHERE Item_Number = ?1";
constexpr const char* Update_Sql = "UPDATE Inventory SET Qty = ?1 WHERE Inventory_ID = ?2";
// The parameter numbers are shared by Layer_Post and Raw::post, so a change of order here has to
// be made in both.
constexpr const char* History_Sql =
    "INSERT INTO History (Qty, Item_Number, Description, Vendor_Code, Standard_Price, Current_Cost, "
    "Location, List_Price, Time_Stamp, Method) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10)";

// What a posting reads of an item.
struct Item {
    std::int64_t id = 0;
    double qty = 0;
    std::string number, description, vendor, location;
    // Amounts stay the raw integers of the columns on both sides, so neither pays for a conversion
    // to floating point.
    std::int64_t price = 0, cost = 0, list = 0;
    bool active = false;
};

// Empty until main sets it, which must happen before the first call of Layer or Raw_Db.
std::string g_path;
std::vector<std::string> g_numbers;  // random item numbers, cycled

// Advances the caller's index and wraps at the end of the list: with 4096 numbers, index 4096
// gives the first again. The list must not be empty, as its size is the divisor. Callers that
// start at the same index visit the same items in the same order.
const std::string& Next_Number(std::size_t& i) { return g_numbers[i++ % g_numbers.size()]; }

// ---------------------------------------------------------------- layer

db::Database& Layer() {
    // Opened by the first call and kept for the rest of the run, so the lookup and posting cases
    // share one connection.
    static db::Database d = db::Database::open(g_path);
    return d;
}

// Fills `item` by column position, so the indexes must follow the SELECT list of Lookup_Sql.
// Returns false and leaves `item` untouched when no row matches.
bool Layer_Lookup(db::Database& d, const std::string& number, Item& item) {
    db::Statement s = d.cached(Lookup_Sql);
    s.bind(1, number);
    if (!s.step()) return false;
    item.id = s.int64(0);
    // A quantity that is not held as a double counts as 0.
    item.qty = s.value(1).getIf<double>() ? *s.value(1).getIf<double>() : 0.0;
    item.number = s.text(2);
    item.description = s.text(3);
    item.vendor = s.text(4);
    item.price = s.currency(5).raw;
    item.cost = s.currency(6).raw;
    item.location = s.text(7);
    item.list = s.currency(8).raw;
    item.active = s.boolean(9);
    return true;
}

// Reads the item and writes both changes inside one transaction. An item with Qty 12 ends at 13
// and gains a History row of quantity 1; when the list comes round to it again, the read sees 13.
// A missing item throws before anything is written.
void Layer_Post(db::Database& d, const std::string& number) {
    db::Transaction t(d);
    Item item;
    if (!Layer_Lookup(d, number, item)) throw std::runtime_error("item missing");
    d.cached(Update_Sql).bind(1, item.qty + 1).bind(2, item.id).run();
    // The raw amounts are wrapped as Currency again, so History receives the integers that were
    // read from Inventory.
    d.cached(History_Sql)
        .bind(1, 1.0)
        .bind(2, item.number)
        .bind(3, item.description)
        .bind(4, item.vendor)
        .bind(5, db::Currency::fromRaw(item.price))
        .bind(6, db::Currency::fromRaw(item.cost))
        .bind(7, item.location)
        .bind(8, db::Currency::fromRaw(item.list))
        .bind(9, db::DateTime::now())
        .bind(10, 0)
        .run();
    t.commit();
}

// ---------------------------------------------------------------- raw

struct Raw {
    sqlite3* db = nullptr;
    sqlite3_stmt* lookup = nullptr;
    sqlite3_stmt* update = nullptr;
    sqlite3_stmt* history = nullptr;
    sqlite3_stmt* begin = nullptr;
    sqlite3_stmt* commit = nullptr;

    Raw() {
        // Without the create flag, a wrong path is an error here instead of a new, empty database.
        if (sqlite3_open_v2(g_path.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) fail("open");
        // Layer holds its own connection to the same file, so a lock is waited for up to two
        // seconds before a call fails.
        sqlite3_busy_timeout(db, 2000);
        sqlite3_exec(db, "PRAGMA synchronous=FULL", nullptr, nullptr, nullptr);
        prepare(Lookup_Sql, &lookup);
        prepare(Update_Sql, &update);
        prepare(History_Sql, &history);
        // Takes the write lock at the start, so a posting does not read first and then have to
        // upgrade its lock for the UPDATE.
        prepare("BEGIN IMMEDIATE", &begin);
        prepare("COMMIT", &commit);
    }
    ~Raw() {
        // Statements go before the connection they belong to. Finalizing a null statement does
        // nothing.
        for (sqlite3_stmt* s : {lookup, update, history, begin, commit}) sqlite3_finalize(s);
        sqlite3_close_v2(db);
    }
    void prepare(const char* sql, sqlite3_stmt** s) {
        if (sqlite3_prepare_v3(db, sql, -1, SQLITE_PREPARE_PERSISTENT, s, nullptr) != SQLITE_OK) fail(sql);
    }
    // sqlite3_errmsg describes the latest call on the connection, so this has to run before
    // another sqlite3 call is made.
    [[noreturn]] void fail(const char* what) {
        throw std::runtime_error(std::string(what) + ": " + sqlite3_errmsg(db));
    }
    // For statements that return no rows; a row counts as a failure too. The reset makes the
    // statement ready for its next run but keeps its bindings.
    void done(sqlite3_stmt* s) {
        if (sqlite3_step(s) != SQLITE_DONE) fail(sqlite3_sql(s));
        sqlite3_reset(s);
    }
    static std::string text(sqlite3_stmt* s, int i) {
        // The text is fetched before its byte count, so the count is that of the UTF-8 form. A
        // NULL column becomes an empty string.
        const unsigned char* t = sqlite3_column_text(s, i);
        return t ? std::string(reinterpret_cast<const char*>(t), static_cast<std::size_t>(sqlite3_column_bytes(s, i)))
                 : std::string();
    }

    bool find(const std::string& number, Item& item) {
        sqlite3_bind_text(lookup, 1, number.data(), static_cast<int>(number.size()), SQLITE_TRANSIENT);
        bool found = sqlite3_step(lookup) == SQLITE_ROW;
        if (found) {
            item.id = sqlite3_column_int64(lookup, 0);
            item.qty = sqlite3_column_double(lookup, 1);
            item.number = text(lookup, 2);
            item.description = text(lookup, 3);
            item.vendor = text(lookup, 4);
            item.price = sqlite3_column_int64(lookup, 5);
            item.cost = sqlite3_column_int64(lookup, 6);
            item.location = text(lookup, 7);
            item.list = sqlite3_column_int64(lookup, 8);
            item.active = sqlite3_column_int(lookup, 9) != 0;
        }
        // Until the reset the statement stays on its row and keeps its read open. The texts must
        // be copied into `item` before this, because the column pointers end with it.
        sqlite3_reset(lookup);
        sqlite3_clear_bindings(lookup);
        return found;
    }

    // Follows the steps of Layer_Post in the same order, with the statements prepared once by the
    // constructor, so the difference in time is the layer's.
    void post(const std::string& number) {
        done(begin);
        Item item;
        if (!find(number, item)) fail("item missing");
        sqlite3_bind_double(update, 1, item.qty + 1);
        sqlite3_bind_int64(update, 2, item.id);
        done(update);
        // The time stamp is taken and formatted within the timed posting, as the layer also takes
        // its own for each one.
        const std::string stamp = db::DateTime::now().toString();
        sqlite3_bind_double(history, 1, 1.0);
        sqlite3_bind_text(history, 2, item.number.data(), static_cast<int>(item.number.size()), SQLITE_TRANSIENT);
        sqlite3_bind_text(history, 3, item.description.data(), static_cast<int>(item.description.size()),
                          SQLITE_TRANSIENT);
        sqlite3_bind_text(history, 4, item.vendor.data(), static_cast<int>(item.vendor.size()), SQLITE_TRANSIENT);
        sqlite3_bind_int64(history, 5, item.price);
        sqlite3_bind_int64(history, 6, item.cost);
        sqlite3_bind_text(history, 7, item.location.data(), static_cast<int>(item.location.size()),
                          SQLITE_TRANSIENT);
        sqlite3_bind_int64(history, 8, item.list);
        sqlite3_bind_text(history, 9, stamp.data(), static_cast<int>(stamp.size()), SQLITE_TRANSIENT);
        sqlite3_bind_int(history, 10, 0);
        done(history);
        sqlite3_clear_bindings(history);
        done(commit);
    }
};

Raw& Raw_Db() {
    static Raw r;
    return r;
}

// ---------------------------------------------------------------- cases

void Lookup_Layer(benchmark::State& state) {
    // Fetched before the loop, so opening the database is not timed.
    db::Database& d = Layer();
    std::size_t i = 0;
    Item item;
    for (auto _ : state) {
        // Keeps the compiler from dropping a lookup whose result is otherwise unused.
        benchmark::DoNotOptimize(Layer_Lookup(d, Next_Number(i), item));
        benchmark::DoNotOptimize(item);
    }
}

void Lookup_Raw(benchmark::State& state) {
    Raw& r = Raw_Db();
    std::size_t i = 0;
    Item item;
    for (auto _ : state) {
        benchmark::DoNotOptimize(r.find(Next_Number(i), item));
        benchmark::DoNotOptimize(item);
    }
}

// Posting with the file synced at each commit (state.range(0) == 1), as
// the program runs, or without syncing (0), which shows the layer's own
// cost on writes.
void Set_Synchronous(bool full) {
    // The setting belongs to a connection, so it is applied to both; this also opens whichever is
    // not open yet.
    const char* pragma = full ? "PRAGMA synchronous=FULL" : "PRAGMA synchronous=OFF";
    Layer().exec(pragma);
    sqlite3_exec(Raw_Db().db, pragma, nullptr, nullptr, nullptr);
}

void Post_Layer(benchmark::State& state) {
    Set_Synchronous(state.range(0) == 1);
    db::Database& d = Layer();
    std::size_t i = 7;
    for (auto _ : state) Layer_Post(d, Next_Number(i));
    // Puts syncing back, so that a lookup case run after this one finds the connections in their
    // usual state.
    Set_Synchronous(true);
}

void Post_Raw(benchmark::State& state) {
    Set_Synchronous(state.range(0) == 1);
    Raw& r = Raw_Db();
    // The same start as in Post_Layer, so both sides post to the same items in the same order.
    std::size_t i = 7;
    for (auto _ : state) r.post(Next_Number(i));
    Set_Synchronous(true);
}

// Five repetitions each, interleaved at random (see main), so that a slow
// moment of the disk does not fall on one side only; the ratios use medians.
BENCHMARK(Lookup_Layer)->Name("Lookup/layer")->UseRealTime()->Repetitions(5);
BENCHMARK(Lookup_Raw)->Name("Lookup/raw")->UseRealTime()->Repetitions(5);
// The part before the first slash pairs the two sides and the next part must be \"layer\" or
// \"raw\", since Ratio_Reporter reads them from the name. Real time is used because waiting for
// the disk costs hardly any processor time.
BENCHMARK(Post_Layer)->Name("Post/layer")->Arg(1)->UseRealTime()->Repetitions(5);
BENCHMARK(Post_Raw)->Name("Post/raw")->Arg(1)->UseRealTime()->Repetitions(5);
BENCHMARK(Post_Layer)->Name("Post_no_sync/layer")->Arg(0)->UseRealTime()->Repetitions(5);
BENCHMARK(Post_Raw)->Name("Post_no_sync/raw")->Arg(0)->UseRealTime()->Repetitions(5);

// Keeps each run's time per iteration by name, for the ratios.
class Ratio_Reporter : public benchmark::ConsoleReporter {
public:
    // Leaves out colour codes when the output goes to a file or a pipe.
    Ratio_Reporter() : ConsoleReporter(isatty(STDOUT_FILENO) ? OO_Defaults : OO_Tabular) {}

    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) {
            // The median of the repetitions, or the single run without them.
            const bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
            const bool single = run.run_type == Run::RT_Iteration && run.repetitions <= 1;
            if ((median || single) && !run.error_occurred) {
                // "Post/layer/1/real_time" -> case "Post", side "layer".
                std::string name = run.benchmark_name();
                std::size_t slash = name.find('/');
                std::size_t next = name.find('/', slash + 1);
                // The time comes in the run's own unit; dividing by the units in a second and
                // multiplying by 1e6 gives microseconds, so 2500 ns becomes 2.5.
                times_[name.substr(0, slash)][name.substr(slash + 1, next - slash - 1)] =
                    run.GetAdjustedRealTime() / benchmark::GetTimeUnitMultiplier(run.time_unit) * 1e6;
            }
        }
        ConsoleReporter::ReportRuns(runs);
    }

    void Print_Ratios() const {
        std::printf("\n%-14s %14s %14s %8s\n", "case", "layer (us)", "raw (us)", "ratio");
        for (const auto& [name, sides] : times_) {
            auto layer = sides.find("layer");
            auto raw = sides.find("raw");
            // A benchmark filter can leave a case with one side only, which has no ratio to print.
            if (layer == sides.end() || raw == sides.end()) continue;
            const double ratio = layer->second / raw->second;
            std::printf("%-14s %14.2f %14.2f %7.2fx %s\n", name.c_str(), layer->second, raw->second, ratio,
                        ratio <= 1.3 ? "(goal 1.3x: met)" : "(goal 1.3x: MISSED)");
        }
    }

private:
    // Case name, then side, to microseconds; being ordered maps, they print the cases by name.
    std::map<std::string, std::map<std::string, double>> times_;
};

}  // namespace

int main(int argc, char** argv) {
    int items = 100000;
    std::vector<char*> args;
    static char interleave[] = "--benchmark_enable_random_interleaving=true";
    static char aggregates[] = "--benchmark_report_aggregates_only=true";
    args.push_back(argv[0]);
    // Placed ahead of the user's arguments, so the same flag given on the command line is read
    // later and wins.
    args.push_back(interleave);
    args.push_back(aggregates);
    for (int i = 1; i < argc; ++i) {
        // The eight characters are the length of \"--items=\", so \"--items=5000\" yields 5000.
        // This option is kept out of the list handed to Google Benchmark.
        if (std::strncmp(argv[i], "--items=", 8) == 0) {
            items = std::atoi(argv[i] + 8);
        } else {
            args.push_back(argv[i]);
        }
    }
    int count = static_cast<int>(args.size());
    benchmark::Initialize(&count, args.data());

    char folder[] = "/tmp/bench_db.XXXXXX";
    if (!mkdtemp(folder)) {
        std::perror("mkdtemp");
        return 1;
    }
    g_path = std::string(folder) + "/Inventory.MDB";
    int status = 0;
    try {
        const auto start = std::chrono::steady_clock::now();
        {
            // The block closes the generating connection before the benchmarks open theirs.
            db::Database d = db::Database::createNew(g_path);
            tb::Generate_Sample_Stock(d, {.items = items, .historyPerItem = 2});
        }
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        std::printf("stock database: %d items, %d history rows, generated in %.2f s\n", items, items * 2, seconds);

        // A fixed seed gives the same list of items on each run with the same item count.
        std::mt19937 random(42);
        for (int i = 0; i < 4096; ++i) {
            // The remainder keeps the index between 0 and items - 1, so each number belongs to a
            // generated item.
            g_numbers.push_back(tb::Sample_Item_Number(static_cast<int>(random() % static_cast<unsigned>(items))));
        }

        Ratio_Reporter reporter;
        benchmark::RunSpecifiedBenchmarks(&reporter);
        reporter.Print_Ratios();
    } catch (const std::exception& e) {
        // An exception still falls through to the shutdown and the removal of the folder below.
        std::fprintf(stderr, "bench_db: %s\n", e.what());
        status = 1;
    }
    benchmark::Shutdown();
    // The connections are statics that live until after main; on Linux their files can be unlinked
    // while still open.
    std::filesystem::remove_all(folder);
    return status;
}
