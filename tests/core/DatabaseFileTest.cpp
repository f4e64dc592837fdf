// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <latch>
#include <thread>

#include <QDir>
#include <QRegularExpression>

#include "catalogue/DatabaseConfiguration.h"
#include "catalogue/DatabaseFile.h"
#include "catalogue/RModel.h"
#include "catalogue/SqliteError.h"
#include "catalogue/SqliteTransaction.h"
#include "support/SandboxTest.h"

namespace
{

// Gives the first column of the first row, or -1 when the query has no rows. SQLite reports
// user_version 0 for a file that never had one set, so -1 cannot be mistaken for a real
// unversioned database.
qint64 intValue(SqliteConnection& db, const char* sql)
{
    SqliteStatement statement = db.prepare(sql);
    return statement.step() ? statement.columnInt64(0) : -1;
}

// A query without rows gives a null QString, which compares equal to an empty one, so a missing
// row and empty text look alike to the caller.
QString textValue(SqliteConnection& db, const char* sql)
{
    SqliteStatement statement = db.prepare(sql);
    return statement.step() ? statement.columnText(0) : QString();
}

QStringList columnsOf(SqliteConnection& db, const QString& table)
{
    SqliteStatement statement = db.prepare("SELECT name FROM pragma_table_info(?1)");
    statement.bindText(1, table);
    QStringList names;
    while (statement.step())
        names.append(statement.columnText(0));
    return names;
}

// Names the same columns in the same order as the schema test below expects. The cases put a
// user_version in front of it, so with these tables in place the version number alone decides how
// the file is treated.
const char* const ourTables = "CREATE TABLE RModel (modelKey TEXT PRIMARY KEY, fileSize TEXT, fileName TEXT, "
                              "state INTEGER, mOrder INTEGER, progress REAL, errorMsg TEXT);"
                              "CREATE TABLE ROutputFolder (folderPath TEXT PRIMARY KEY, createTime INTEGER);";

} // namespace

class DatabaseFileTest : public SandboxTest
{
protected:
    // Names the database path without creating a file there, so each test decides what open()
    // finds: nothing, an empty file or someone else's data.
    DatabaseConfiguration configurationIn(const QString& folder)
    {
        DatabaseConfiguration configuration;
        configuration.fileURL = Url::fileURLWithPath(m_sandbox.makeDir(folder) + QStringLiteral("/default.realm"));
        return configuration;
    }
};

TEST_F(DatabaseFileTest, NewFileGetsTheSchemaAndKeepsItsRecords)
{
    const DatabaseConfiguration configuration = configurationIn(QStringLiteral("db"));
    {
        SqliteConnection db = DatabaseFile::open(configuration);
        EXPECT_EQ(intValue(db, "PRAGMA user_version"), 4);
        EXPECT_EQ(textValue(db, "PRAGMA journal_mode"), QStringLiteral("wal"));
        EXPECT_EQ(columnsOf(db, QStringLiteral("RModel")),
            QStringList({ QStringLiteral("modelKey"),
                QStringLiteral("fileSize"),
                QStringLiteral("fileName"),
                QStringLiteral("state"),
                QStringLiteral("mOrder"),
                QStringLiteral("progress"),
                QStringLiteral("errorMsg") }));
        EXPECT_EQ(columnsOf(db, QStringLiteral("ROutputFolder")),
            QStringList({ QStringLiteral("folderPath"), QStringLiteral("createTime") }));
        // No transaction is opened here, so SQLite commits the insert by itself. The handle ends
        // with this block, which means the lookup below has to find the record through a new
        // handle on the same file.
        RModel(QStringLiteral("Resr"), QStringLiteral("Resr.mlmodel"), QStringLiteral("9 MB")).insert(db);
    }
    SqliteConnection reopened = DatabaseFile::open(configuration);
    EXPECT_TRUE(RModel::find(reopened, QStringLiteral("Resr")).has_value());

    // An empty file is simply a new database.
    const DatabaseConfiguration empty = configurationIn(QStringLiteral("empty"));
    m_sandbox.writeFile(QStringLiteral("empty/default.realm"), {});
    SqliteConnection fromEmpty = DatabaseFile::open(empty);
    EXPECT_EQ(intValue(fromEmpty, "PRAGMA user_version"), 4);
    // A file set aside gets a time stamp that begins with the year, so "-20" finds one made in any
    // year from 2000 to 2099. An empty list shows that the empty file was used in place.
    EXPECT_EQ(QDir(m_sandbox.path(QStringLiteral("empty"))).entryList(QDir::Files).filter(QStringLiteral("-20")),
        QStringList());
    EXPECT_TRUE(loggedLines().isEmpty());
}

TEST_F(DatabaseFileTest, FilesNotOursAreKeptAsideUntouched)
{
    // Only the last case expects a version tag: our tables with a version above 4 give "v" and the
    // number, so 5 becomes "v5". Version 3 counts as foreign even with the right tables, and so
    // does version 4 with the wrong ones.
    const struct {
        const char* name;
        QByteArray text; // written as the file when not empty
        QByteArray sql; // else run on a new SQLite file
        QByteArray strayWal;
        const char* asideReason;
    } cases[] = {
        { "text", QByteArray(300, 'x'), nullptr, {}, "foreign" },
        { "short text", "not a database", nullptr, {}, "foreign" },
        { "text with companions", QByteArray(4096, 'y'), nullptr, "an old journal", "foreign" },
        { "other program", {}, "CREATE TABLE notes (x TEXT); INSERT INTO notes VALUES ('keep me');", {}, "foreign" },
        { "older version", {}, QByteArray("PRAGMA user_version = 3;") + ourTables, {}, "foreign" },
        { "our version, other tables", {}, "PRAGMA user_version = 4; CREATE TABLE notes (x);", {}, "foreign" },
        { "newer version", {}, QByteArray("PRAGMA user_version = 5;") + ourTables, {}, "v5" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString folder = QString::fromLatin1(c.name);
        const DatabaseConfiguration configuration = configurationIn(folder);
        const QString path = configuration.fileURL.path();
        if (!c.sql.isEmpty()) {
            // The connection is a temporary that ends with this statement, so it is gone before
            // the file's bytes are read for comparison.
            SqliteConnection(path).exec(c.sql.constData());
        } else {
            m_sandbox.writeFile(folder + QStringLiteral("/default.realm"), c.text);
        }
        // SQLite looks for a journal under the database's name plus "-wal". Left in place, this
        // one would lie beside the new database created at the same path.
        if (!c.strayWal.isEmpty())
            m_sandbox.writeFile(folder + QStringLiteral("/default.realm-wal"), c.strayWal);
        // Has to be read before open(), which puts a new database at this path.
        const QByteArray original = m_sandbox.readFile(folder + QStringLiteral("/default.realm"));

        SqliteConnection db = DatabaseFile::open(configuration);
        EXPECT_EQ(intValue(db, "PRAGMA user_version"), 4);

        // The name is the old one plus the reason, eight digits and six digits. The closing anchor
        // keeps a companion ending in "-wal" out of the list, so the count below is one even for
        // the case with a journal.
        const QRegularExpression asidePattern(
            QStringLiteral("^default\\.realm\\.%1-\\d{8}-\\d{6}$").arg(QLatin1String(c.asideReason)));
        const QStringList aside = QDir(m_sandbox.path(folder)).entryList(QDir::Files).filter(asidePattern);
        ASSERT_EQ(aside.size(), 1)
            << QDir(m_sandbox.path(folder)).entryList(QDir::Files).join(QLatin1Char(' ')).toStdString();
        EXPECT_EQ(m_sandbox.readFile(folder + QLatin1Char('/') + aside[0]), original);
        if (!c.strayWal.isEmpty()) {
            // The journal follows its database under the matching new name, so the pair still
            // belongs together for SQLite.
            EXPECT_EQ(m_sandbox.readFile(folder + QLatin1Char('/') + aside[0] + QStringLiteral("-wal")), c.strayWal);
        }

        ASSERT_FALSE(loggedLines().isEmpty());
        const QString logged = loggedLines().constLast();
        EXPECT_TRUE(logged.startsWith(QStringLiteral("[Error] Database file ") + path)) << logged.toStdString();
        EXPECT_TRUE(logged.contains(QStringLiteral("kept as ") + m_sandbox.path(folder + QLatin1Char('/') + aside[0])))
            << logged.toStdString();
    }
}

TEST_F(DatabaseFileTest, ManyHandlesCreateAndWriteAtOnce)
{
    const DatabaseConfiguration configuration = configurationIn(QStringLiteral("db"));
    constexpr int threads = 8;
    constexpr int recordsEach = 25;
    // Holds every thread until all eight have arrived, so their first open() calls compete to
    // create a file that does not exist yet.
    std::latch start(threads);
    std::atomic<int> failures { 0 };
    std::vector<std::jthread> writers;
    for (int t = 0; t < threads; ++t) {
        // The thread number is captured by value because the loop goes on changing it while the
        // threads run.
        writers.emplace_back([&, t] {
            start.arrive_and_wait();
            for (int i = 0; i < recordsEach; ++i) {
                try {
                    SqliteConnection db = DatabaseFile::open(configuration);
                    SqliteTransaction transaction(db);
                    RModel model;
                    // Thread and round together make the key unique, such as "m3-7". A repeated
                    // key would break the primary key and be counted as a failure.
                    model.modelKey = QStringLiteral("m%1-%2").arg(t).arg(i);
                    model.insert(db);
                    transaction.commit();
                } catch (const std::exception&) {
                    // An exception leaving a thread's function would end the whole process, so it
                    // is counted and the thread goes on.
                    ++failures;
                }
            }
        });
    }
    // Destroying a jthread joins it, so every writer has finished before the failures and records
    // are counted.
    writers.clear();
    EXPECT_EQ(failures.load(), 0);
    SqliteConnection db = DatabaseFile::open(configuration);
    // Eight threads with 25 records each make 200; a smaller number would mean that a commit was
    // lost.
    EXPECT_EQ(RModel::all(db).size(), threads * recordsEach);
    // Setting a file aside writes an error line, so an empty log shows that no thread took
    // another's half-made database for a foreign file.
    EXPECT_TRUE(loggedLines().isEmpty());
}

TEST_F(DatabaseFileTest, NoConfigurationNoHandle)
{
    // The configuration is left as constructed, with no file URL set, and open() must throw rather
    // than pick a place of its own.
    EXPECT_THROW(DatabaseFile::open(DatabaseConfiguration()), std::exception);
}
