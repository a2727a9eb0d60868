#include "stock/Stock_Database.h"

#include <QFileInfo>
#include <optional>
#include <vector>

#include "db/Error.h"
#include "db/PendingFile.h"
#include "db/Transaction.h"
#include "forms/Convert.h"
#include "stock/Common.h"
#include "stock/Library.h"
#include "stock/Log_Error.h"
#include "stock/Schema.h"

namespace tb {

Stock_Database::Subscription::Subscription(Subscription&& other) noexcept
    : owner_(std::exchange(other.owner_, nullptr)), id_(other.id_) {}

Stock_Database::Subscription& Stock_Database::Subscription::operator=(Subscription&& other) noexcept {
    if (this != &other) {
        if (owner_) owner_->unsubscribe(id_);
        owner_ = std::exchange(other.owner_, nullptr);
        id_ = other.id_;
    }
    return *this;
}

Stock_Database::Subscription::~Subscription() {
    if (owner_) owner_->unsubscribe(id_);
}

std::shared_ptr<db::Database> Stock_Database::current() const {
    if (!is_open()) throw db::Error("No database is open.");
    return current_;
}

bool Stock_Database::is_open() const { return current_ && current_->isOpen(); }

Stock_Database::Subscription Stock_Database::on_replaced(Replaced_Listener listener) {
    const int id = next_id_++;
    listeners_.emplace(id, std::move(listener));
    return Subscription(this, id);
}

void Stock_Database::unsubscribe(int id) { listeners_.erase(id); }

void Stock_Database::Point_Data_Views(std::shared_ptr<db::Database> next, const QString& path) {
    std::shared_ptr<db::Database> before = std::exchange(current_, std::move(next));
    // A listener may subscribe or unsubscribe others while it runs: each
    // runs only while it is still subscribed.
    std::vector<int> ids;
    for (const auto& entry : listeners_) ids.push_back(entry.first);
    for (int id : ids) {
        auto it = listeners_.find(id);
        if (it == listeners_.end()) continue;
        Replaced_Listener listener = it->second;
        listener(path);
    }
    before.reset();   // released, not closed: holders keep it open
}

void Stock_Database::release() {
    if (current_) Point_Data_Views(nullptr, QString());
}

Stock_Create_Result Stock_Database::create(const QString& path) {
    // The new database takes the place of the one held before, also when it
    // cannot be made.
    release();
    std::optional<db::PendingFile> pending;
    std::optional<db::Database> created;
    try {
        pending.emplace(forms::toStd(path));
        // The new file is empty: a valid database without tables.
        created.emplace(db::Database::open(pending->path()));
    } catch (const std::exception& e) {
        Log_Error(e, QStringLiteral("Create_Databas_File"));
    }
    bool tables = false;
    try {
        if (!created) throw db::Error("No database is open.");
        db::Transaction transaction(*created);
        created->exec(Stock_Database_Ddl());
        transaction.commit();
        tables = true;
    } catch (const std::exception& e) {
        Log_Error(e, QStringLiteral("Create_Scanner_Tables"));
    }
    if (created) created->close();
    if (!tables) return Stock_Create_Result::Failed;   // the pending file deletes itself
    try {
        // Placed only when complete, and never over a file another program
        // created meanwhile (then theirs is used).
        return pending->commitNoReplace() ? Stock_Create_Result::Created : Stock_Create_Result::Already_There;
    } catch (const std::exception& e) {
        Log_Error(e, QStringLiteral("Create_Databas_File"));
        return Stock_Create_Result::Failed;
    }
}

Stock_Open_Result Stock_Database::open(const QString& path) {
    Stock_Open_Result result;
    const QFileInfo file(path);
    if (!file.exists() && !file.isSymLink()) {
        result.created = create(path) == Stock_Create_Result::Created;
    }
    try {
        // When the last holder lets the connection go, the engine refreshes
        // the planner's statistics where the queries of the session showed
        // them missing or stale.
        std::shared_ptr<db::Database> opened(new db::Database(db::Database::open(forms::toStd(path))),
                                             [](db::Database* database) {
                                                 try {
                                                     if (database->isOpen()) database->exec("PRAGMA optimize");
                                                 } catch (const std::exception&) {
                                                     // A read-only or locked file keeps its statistics.
                                                 }
                                                 delete database;
                                             });
        Point_Data_Views(std::move(opened), path);
        result.opened = true;
    } catch (const std::exception& e) {
        Log_Error(e, QStringLiteral("Open_Data_File"));
    }
    return result;
}

Stock_Database& Stock_DB() {
    static Stock_Database database;
    return database;
}

std::shared_ptr<db::Database> Master_DB() { return Stock_DB().current(); }

QString Get_Database_File_Name() {
    const QString& configured = Common().Database_File;
    return configured.isEmpty() ? Get_App_Path() + QStringLiteral("Inventory.MDB") : configured;
}

bool Open_DataBase_File() { return Stock_DB().open(Get_Database_File_Name()).opened; }

bool Is_Stock_Database_File(const QString& path) {
    const std::string p = forms::toStd(path);
    if (db::isSameFile(p, forms::toStd(Get_Database_File_Name()))) return true;
    return Stock_DB().is_open() && Stock_DB().current()->isSameFile(p);
}

bool Create_Databas_File(const QString& path) { return Stock_DB().create(path) != Stock_Create_Result::Failed; }

void Trim_History(db::Database& database, std::int32_t keep) {
    if (keep < 1) return;
    // With `keep` rows or fewer the subquery is NULL and nothing goes.
    db::Statement trim = database.prepare(
        "DELETE FROM History WHERE History_ID < "
        "(SELECT History_ID FROM History ORDER BY History_ID DESC LIMIT 1 OFFSET ?1 - 1)");
    trim.bind(1, keep);
    trim.run();
}

void Trim_History_At_Exit() {
    try {
        Trim_History(*Master_DB(), Common().Max_History_Size);
    } catch (...) {
        // The program ends whatever the trim does.
    }
}

}  // namespace tb
