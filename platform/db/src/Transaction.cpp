#include "db/Transaction.h"

#include "Connection.h"
#include "db/Database.h"
#include "db/Error.h"

namespace db {

Transaction::Transaction(Database& db) : db_(db) {
    detail::Connection& c = db_.conn();
    if (sqlite3_get_autocommit(c.db)) {
        c.savepointDepth = 0;
        db_.cached("BEGIN IMMEDIATE").run();
    } else {
        // A nested BEGIN fails: nest with a savepoint instead.
        std::string name = "tb_savepoint_" + std::to_string(++c.savepointDepth);
        try {
            db_.cached("SAVEPOINT " + name).run();
        } catch (...) {
            --c.savepointDepth;
            throw;
        }
        savepoint_ = std::move(name);
    }
}

void Transaction::commit() {
    if (done_) throw Error("The transaction is already finished.");
    if (savepoint_.empty()) {
        db_.cached("COMMIT").run();
    } else {
        db_.cached("RELEASE " + savepoint_).run();
        --db_.conn().savepointDepth;
    }
    done_ = true;
}

Transaction::~Transaction() {
    if (done_) return;
    try {
        if (!db_.isOpen()) return;
        detail::Connection& c = db_.conn();
        if (savepoint_.empty()) {
            // The engine may already have rolled back after an error.
            if (!sqlite3_get_autocommit(c.db)) db_.cached("ROLLBACK").run();
        } else {
            --c.savepointDepth;
            if (!sqlite3_get_autocommit(c.db)) {
                db_.cached("ROLLBACK TO " + savepoint_).run();
                db_.cached("RELEASE " + savepoint_).run();
            }
        }
    } catch (...) {
        // Never throws: a failed rollback leaves the engine to roll back
        // when the connection closes.
    }
}

}  // namespace db
