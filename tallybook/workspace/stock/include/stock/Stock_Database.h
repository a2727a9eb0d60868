#pragma once
// The stock database: the one program-wide object that holds it (the
// Master_DB of every window and module), where its file is, its creation
// and opening, and the history trim at exit.

#include <QString>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>

#include "db/Database.h"

namespace tb {

// What Stock_Database::open did.
struct Stock_Open_Result {
    bool opened = false;    // the database at the path is current now
    bool created = false;   // its file was missing and this call created it
};

// What Stock_Database::create did.
enum class Stock_Create_Result {
    Created,        // the file with the four tables is in place
    Already_There,  // a file appeared at the path meanwhile; it is kept as it is
    Failed,         // nothing was placed; each failing step was logged
};

// Holds the current stock database. Used from the user-interface thread only.
class Stock_Database {
public:
    // Called after the current database changed: with the path of the new
    // one, or "" when none is current any more. The database held before is
    // released only after every listener ran.
    using Replaced_Listener = std::function<void(const QString& path)>;

    // Keeps a listener subscribed while it lives. Move-only; must not
    // outlive the Stock_Database.
    class Subscription {
    public:
        Subscription() = default;
        Subscription(Subscription&& other) noexcept;
        Subscription& operator=(Subscription&& other) noexcept;
        Subscription(const Subscription&) = delete;
        Subscription& operator=(const Subscription&) = delete;
        ~Subscription();

    private:
        friend class Stock_Database;
        Subscription(Stock_Database* owner, int id) : owner_(owner), id_(id) {}
        Stock_Database* owner_ = nullptr;
        int id_ = 0;
    };

    Stock_Database() = default;
    Stock_Database(const Stock_Database&) = delete;
    Stock_Database& operator=(const Stock_Database&) = delete;

    // The current database, shared: the connection stays open for as long as
    // the caller holds the handle, also when open() replaces it meanwhile.
    // Fetch it at each use rather than keeping it. Throws db::Error("No
    // database is open.") when none is current or it was closed.
    std::shared_ptr<db::Database> current() const;
    // True when current() would return a handle.
    bool is_open() const;

    // Opens the stock database at `path`, creating it first when no file is
    // there (create(), with its boxes), and makes it current; the listeners
    // run, then the database held before is released (not closed: holders
    // keep it until they let go; the last one to let go runs PRAGMA
    // optimize, the engine's refresh of its planner statistics, failures
    // ignored). An open that fails is logged
    // ("Open_Data_File"); a failed re-open of an existing file keeps the
    // database held before, while after a failed creation no database is
    // current (create() dropped it).
    Stock_Open_Result open(const QString& path);

    // Creates the stock database file at `path`: an empty database under a
    // temporary name beside it ("Create_Databas_File"), the four tables and
    // their indexes all or nothing ("Create_Scanner_Tables"), then moved into
    // place, never over a file that appeared meanwhile. Each failing step
    // shows its own Log_Error box, so one failure can show several. The
    // database held before is dropped first, whatever the outcome: afterwards
    // no database is current (open() opens the new file).
    Stock_Create_Result create(const QString& path);

    // Holds no database any more (the listeners run with ""); holders keep
    // theirs. Nothing when none is current.
    void release();

    // Subscribes a listener to every change of the current database.
    [[nodiscard]] Subscription on_replaced(Replaced_Listener listener);

private:
    // Makes `next` current, tells the listeners, then lets the old one go.
    void Point_Data_Views(std::shared_ptr<db::Database> next, const QString& path);
    void unsubscribe(int id);

    std::shared_ptr<db::Database> current_;
    std::map<int, Replaced_Listener> listeners_;
    int next_id_ = 1;
};

// The program's one stock database object.
Stock_Database& Stock_DB();

// The Database_File preference, or Get_App_Path() + "Inventory.MDB" while
// that is empty.
QString Get_Database_File_Name();

// Stock_DB().open(Get_Database_File_Name()); true when a database was opened.
bool Open_DataBase_File();

// True when `path` names the file of the current stock database or the file
// Get_Database_File_Name() gives (same device and inode: hard links and
// other spellings of the path count); false when no such file exists. A file
// written there would replace the stock database under the program.
bool Is_Stock_Database_File(const QString& path);

// Stock_DB().create(path); true when the file is in place (made now, or by
// another program meanwhile).
bool Create_Databas_File(const QString& path);

// Deletes all but the newest `keep` History rows (by History_ID); nothing
// when `keep` is below 1. Throws db::Error.
void Trim_History(db::Database& database, std::int32_t keep);
// The trim of the shut-down: Trim_History(Master_DB, Max_History_Size),
// every error ignored.
void Trim_History_At_Exit();

}  // namespace tb
