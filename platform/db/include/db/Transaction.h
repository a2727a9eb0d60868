#pragma once
// A transaction as an RAII scope.

#include <string>

namespace db {

class Database;

// BEGIN IMMEDIATE on construction (a SAVEPOINT when a transaction is already
// open); commit() commits (RELEASE for a savepoint); the destructor rolls
// back whatever was not committed and never throws.
//
// Ask the user before beginning one, and put the catch outside its scope, so
// unwinding rolls back before an error box runs its own event loop:
//     try { db::Transaction t(db); ...; t.commit(); }
//     catch (const db::Error& e) { report(e); }
class Transaction {
public:
    // Throws db::Error when the transaction cannot begin (e.g. busy).
    explicit Transaction(Database& db);
    ~Transaction();
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;

    // Commits; throws db::Error on failure (the destructor then rolls back).
    // Committing twice is an error.
    void commit();
    bool nested() const { return !savepoint_.empty(); }

private:
    Database& db_;
    std::string savepoint_;  // empty at top level
    bool done_ = false;
};

}  // namespace db
