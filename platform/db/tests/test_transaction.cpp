/*
 * Checks how db::Transaction begins, nests, commits and rolls back against a real SQLite file,
 * judging the result by the number of rows that survive. The fixture gives every test a fresh
 * database holding one empty table, and tests that need a rival open a second connection to the
 * same path. Block scopes carry the meaning here: a Transaction that reaches its closing brace
 * without commit() is what sets off the rollback being tested.
 */
#include <gtest/gtest.h>
#include <sqlite3.h>

#include "TempDir.h"
#include "db/Database.h"
#include "db/Error.h"
#include "db/Transaction.h"

namespace {

class TransactionTest : public ::testing::Test {
protected:
    void SetUp() override {
        d = db::Database::createNew(dir.file("t.db"));
        d.exec("CREATE TABLE t(a INTEGER)");
    }
    std::int64_t count() {
        auto st = d.cached("SELECT count(*) FROM t");
        st.step();
        return st.int64(0);
    }
    void insert(int v) { d.cached("INSERT INTO t(a) VALUES (?1)").bind(1, v).run(); }
    // Declared before d because members are destroyed in reverse order: the connection goes first,
    // the folder holding its file after it.
    TempDir dir;
    db::Database d;
};

TEST_F(TransactionTest, CommitKeepsAndScopeExitRollsBack) {
    {
        db::Transaction t(d);
        EXPECT_FALSE(t.nested());
        EXPECT_TRUE(d.inTransaction());
        insert(1);
        t.commit();
    }
    EXPECT_FALSE(d.inTransaction());
    EXPECT_EQ(count(), 1);
    {
        db::Transaction t(d);
        insert(2);
    }
    EXPECT_FALSE(d.inTransaction());
    EXPECT_EQ(count(), 1);
}

TEST_F(TransactionTest, AnExceptionRollsBackBeforeTheCatch) {
    try {
        db::Transaction t(d);
        insert(1);
        throw db::Error("Overflow");
    } catch (const db::Error&) {
        // The catch runs after the transaction's scope: already rolled back.
        EXPECT_FALSE(d.inTransaction());
    }
    EXPECT_EQ(count(), 0);
}

TEST_F(TransactionTest, NestedSavepoints) {
    db::Transaction outer(d);
    insert(1);
    {
        db::Transaction inner(d);
        EXPECT_TRUE(inner.nested());
        insert(2);
        {
            db::Transaction innermost(d);
            insert(3);
        }  // rolled back to its savepoint
        // Rows 1 and 2 are left; only row 3 went with the innermost savepoint.
        EXPECT_EQ(count(), 2);
        inner.commit();
    }
    {
        db::Transaction inner(d);
        insert(4);
    }
    EXPECT_TRUE(d.inTransaction());
    // Still rows 1 and 2: undoing row 4 did not end the outer transaction.
    EXPECT_EQ(count(), 2);
    outer.commit();
    EXPECT_EQ(count(), 2);
    EXPECT_THROW(outer.commit(), db::Error);
}

TEST_F(TransactionTest, RollingBackTheOuterUndoesReleasedInner) {
    {
        db::Transaction outer(d);
        {
            db::Transaction inner(d);
            insert(1);
            inner.commit();
        }
    }
    // The inner commit only released a savepoint, so its row still depended on the outer
    // transaction, which ended uncommitted.
    EXPECT_EQ(count(), 0);
}

TEST_F(TransactionTest, BeginImmediateTakesTheWriteLock) {
    db::Database other = db::Database::open(d.path());
    // Keeps the expected lock failure quick: SQLite gives up after about 10 ms of waiting.
    sqlite3_busy_timeout(other.handle(), 10);
    // No insert follows, so the lock that stops t2 must come from the constructor itself.
    db::Transaction t(d);
    try {
        db::Transaction t2(other);
        ADD_FAILURE() << "two writers";
    } catch (const db::Error& e) {
        EXPECT_TRUE(e.busy()) << e.code;
        EXPECT_EQ(e.description, "database is locked");
    }
    t.commit();
    db::Transaction t3(other);
    t3.commit();
}

// A reader on another connection keeps the commit from taking its exclusive
// lock: commit() throws, the transaction stays open, the destructor rolls
// back, and the data is as before.
TEST_F(TransactionTest, AFailedCommitRollsBackAtScopeExit) {
    insert(1);
    db::Database reader = db::Database::open(d.path());
    sqlite3_busy_timeout(d.handle(), 20);
    auto pending = reader.cached("SELECT a FROM t");
    ASSERT_TRUE(pending.step());
    try {
        db::Transaction t(d);
        insert(2);
        try {
            t.commit();
            ADD_FAILURE() << "committed under a pending read";
        } catch (const db::Error& e) {
            EXPECT_TRUE(e.busy());
            EXPECT_TRUE(d.inTransaction());
        }
    } catch (const db::Error& e) {
        ADD_FAILURE() << e.what();
    }
    EXPECT_FALSE(d.inTransaction());
    // Ends the read and its shared lock; while that lock is held, the commit below would fail as
    // the first one did.
    pending.reset();
    EXPECT_EQ(count(), 1);
    db::Transaction again(d);  // the lock is free again
    insert(3);
    again.commit();
    EXPECT_EQ(count(), 2);
}

TEST_F(TransactionTest, DestructorNeverThrowsOnAClosedDatabase) {
    // Held by pointer so that the destructor can be run at a chosen moment, after close().
    auto t = std::make_unique<db::Transaction>(d);
    insert(1);
    d.close();
    EXPECT_NO_THROW(t.reset());
}

}  // namespace
