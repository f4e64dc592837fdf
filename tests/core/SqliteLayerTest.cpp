// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include "catalogue/SqliteConnection.h"
#include "catalogue/SqliteError.h"
#include "catalogue/SqliteTransaction.h"
#include "support/SandboxTest.h"

// Checks the SQLite wrapper against a database file in the sandbox: bound values, transactions and
// errors. Each test starts with an empty table whose primary key also serves to provoke a
// constraint failure. The helpers use the same connection as the tests, so what they write belongs
// to a transaction open on it.
class SqliteLayerTest : public SandboxTest
{
protected:
    void SetUp() override
    {
        SandboxTest::SetUp();
        m_db.emplace(m_sandbox.path(QStringLiteral("test.db")));
        m_db->exec("CREATE TABLE t (k TEXT PRIMARY KEY, n INTEGER, x REAL)");
    }

    qint64 count()
    {
        SqliteStatement statement = m_db->prepare("SELECT count(*) FROM t");
        // count(*) gives one row even for an empty table, so the result of step() needs no check
        // here.
        statement.step();
        return statement.columnInt64(0);
    }

    void insert(const QString& key)
    {
        m_db->prepare("INSERT INTO t (k, n, x) VALUES (?1, ?2, ?3)")
            .bindText(1, key)
            .bindInt64(2, 1)
            .bindDouble(3, 0.5)
            .step();
    }

    std::optional<SqliteConnection> m_db;
};

TEST_F(SqliteLayerTest, BoundValuesArriveUnchanged)
{
    // Pasted into the SQL text, the quote would end the literal and the rest would run as a
    // statement; the last two characters cover text beyond ASCII.
    const QString tricky = QStringLiteral("x'); DROP TABLE t; -- ü\u65e5");
    m_db->prepare("INSERT INTO t (k, n, x) VALUES (?1, ?2, ?3)")
        .bindText(1, tricky)
        .bindInt64(2, -9007199254740993LL)
        .bindDouble(3, 0.25)
        .step();

    SqliteStatement read = m_db->prepare("SELECT k, n, x FROM t WHERE k = ?1");
    read.bindText(1, tricky);
    ASSERT_TRUE(read.step());
    EXPECT_EQ(read.columnText(0), tricky);
    // This is -(2^53 + 1), which a double cannot hold: a detour through one would give ...992.
    EXPECT_EQ(read.columnInt64(1), -9007199254740993LL);
    EXPECT_EQ(read.columnDouble(2), 0.25);
    EXPECT_FALSE(read.step());

    // The statement can run again with new bindings.
    read.reset();
    read.bindText(1, QStringLiteral("other"));
    EXPECT_FALSE(read.step());
}

TEST_F(SqliteLayerTest, TransactionCommitsOnlyWhenAsked)
{
    {
        // Leaving the block destroys the transaction without commit(), which must undo the insert.
        SqliteTransaction transaction(*m_db);
        insert(QStringLiteral("dropped"));
    }
    EXPECT_EQ(count(), 0);
    {
        SqliteTransaction transaction(*m_db);
        insert(QStringLiteral("kept"));
        transaction.commit();
    }
    EXPECT_EQ(count(), 1);
}

TEST_F(SqliteLayerTest, FailuresThrowWithTheResultCode)
{
    insert(QStringLiteral("a"));
    try {
        insert(QStringLiteral("a"));
        FAIL() << "a duplicate key was accepted";
    } catch (const SqliteError& error) {
        EXPECT_EQ(error.primaryCode(), 19); // SQLITE_CONSTRAINT
        EXPECT_NE(QString::fromUtf8(error.what()).indexOf(QStringLiteral("UNIQUE")), -1) << error.what();
    }
    EXPECT_THROW(m_db->prepare("SELECT nothing FROM nowhere"), SqliteError);
    // SQLite creates a missing database file but not the folders above it, so opening fails.
    EXPECT_THROW(SqliteConnection(m_sandbox.path(QStringLiteral("no/such/folder/x.db"))), SqliteError);
}
