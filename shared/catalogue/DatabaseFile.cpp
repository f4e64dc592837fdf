// SPDX-License-Identifier: GPL-3.0-or-later
#include "catalogue/DatabaseFile.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sqlite3.h>
#include <sys/file.h>
#include <unistd.h>

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QSet>

#include "reporting/LogMan.h"
#include "catalogue/DatabaseConfiguration.h"
#include "catalogue/SqliteError.h"
#include "catalogue/SqliteTransaction.h"
#include "foundation/files/FileLock.h"
#include "foundation/system/AppError.h"

namespace
{

static_assert(DatabaseConfiguration::schemaVersion == 4, "the schema below is version 4");

const char* const createSchemaSql = R"sql(
CREATE TABLE RModel (
    modelKey TEXT NOT NULL PRIMARY KEY,
    fileSize TEXT NOT NULL DEFAULT '',
    fileName TEXT NOT NULL DEFAULT '',
    state INTEGER NOT NULL DEFAULT 0,
    mOrder INTEGER NOT NULL DEFAULT 0,
    progress REAL NOT NULL DEFAULT 0,
    errorMsg TEXT NOT NULL DEFAULT ''
);
CREATE TABLE ROutputFolder (
    folderPath TEXT NOT NULL PRIMARY KEY,
    createTime INTEGER NOT NULL
);
PRAGMA user_version = 4;
)sql";

const char* const companionSuffixes[] = { "-wal", "-shm", "-journal" };

enum class Kind {
    empty,
    ours,
    newer,
    foreign,
};

struct Inspection {
    Kind kind = Kind::foreign;
    qint64 version = 0;
};

// A lock on the folder of the database, shared while a handle looks at a
// file it has not yet found to be ours, exclusive while a file is renamed
// aside: no handle of ours is open on a file while it is moved.
class FolderLock final
{
public:
    FolderLock(const QString& folder, int operation)
        : m_fd(::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC))
    {
        if (m_fd < 0)
            return;
        flockRetryingOnSignal(m_fd, operation);
    }
    ~FolderLock()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    FolderLock(const FolderLock&) = delete;
    FolderLock& operator=(const FolderLock&) = delete;

private:
    int m_fd;
};

// A handle on the database file; a file it creates is readable and writable
// by the user only, and SQLite gives the "-wal" and "-shm" files beside it
// the same mode.
SqliteConnection openUserOnly(const QString& path)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd >= 0)
        ::close(fd);
    return SqliteConnection(path);
}

// While set, closing the handle leaves the "-wal" and "-shm" files alone: on
// a file that may be moved aside they must never be deleted by name.
void keepCompanions(SqliteConnection& db, bool keep)
{
    int value = keep ? 1 : 0;
    sqlite3_file_control(db.handle(), "main", SQLITE_FCNTL_PERSIST_WAL, &value);
}

qint64 singleValue(SqliteConnection& db, const char* sql)
{
    SqliteStatement statement = db.prepare(sql);
    return statement.step() ? statement.columnInt64(0) : 0;
}

bool hasColumns(SqliteConnection& db, const QString& table, const QSet<QString>& expected)
{
    SqliteStatement statement = db.prepare("SELECT name FROM pragma_table_info(?1)");
    statement.bindText(1, table);
    QSet<QString> found;
    while (statement.step())
        found.insert(statement.columnText(0));
    return found.contains(expected);
}

Inspection inspect(SqliteConnection& db)
{
    try {
        Inspection result;
        result.version = singleValue(db, "PRAGMA user_version");
        const qint64 objects = singleValue(db, "SELECT count(*) FROM sqlite_master");
        if (result.version == 0 && objects == 0) {
            result.kind = Kind::empty;
        } else if (result.version > DatabaseConfiguration::schemaVersion) {
            result.kind = Kind::newer;
        } else if (result.version == DatabaseConfiguration::schemaVersion
            && hasColumns(db,
                QStringLiteral("RModel"),
                { QStringLiteral("modelKey"),
                    QStringLiteral("fileSize"),
                    QStringLiteral("fileName"),
                    QStringLiteral("state"),
                    QStringLiteral("mOrder"),
                    QStringLiteral("progress"),
                    QStringLiteral("errorMsg") })
            && hasColumns(
                db, QStringLiteral("ROutputFolder"), { QStringLiteral("folderPath"), QStringLiteral("createTime") })) {
            result.kind = Kind::ours;
        }
        return result;
    } catch (const SqliteError& error) {
        if (error.primaryCode() == SQLITE_NOTADB || error.primaryCode() == SQLITE_CORRUPT)
            return {};
        throw;
    }
}

// Gives a new, empty file the schema. Alone under the folder's exclusive
// lock: the first switch to WAL needs the file to itself, and SQLite refuses
// it at once, without waiting, when another process is switching the same
// file at the same moment (both programs starting on a clean account).
void createSchema(const QString& path, const QString& folder)
{
    const FolderLock lock(folder, LOCK_EX);
    SqliteConnection db = openUserOnly(path);
    keepCompanions(db, true);
    // Another handle may have created it while this one waited for the lock.
    if (inspect(db).kind != Kind::empty)
        return;
    db.exec("PRAGMA journal_mode = WAL");
    SqliteTransaction transaction(db);
    db.exec(createSchemaSql);
    transaction.commit();
}

QString asideName(const QString& path, const Inspection& found)
{
    const QString reason
        = found.kind == Kind::newer ? QStringLiteral("v%1").arg(found.version) : QStringLiteral("foreign");
    const QString base = path + QLatin1Char('.') + reason + QLatin1Char('-')
        + QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    QString candidate = base;
    for (int n = 2; QFileInfo::exists(candidate); ++n)
        candidate = base + QLatin1Char('-') + QString::number(n);
    return candidate;
}

void renameOrThrow(const QString& from, const QString& to)
{
    if (std::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) != 0) {
        throw AppError(QStringLiteral("Cannot set aside the database file %1: %2")
                           .arg(from, QString::fromLocal8Bit(std::strerror(errno))));
    }
}

void setAside(const QString& path, const QString& folder)
{
    const FolderLock lock(folder, LOCK_EX);
    if (!QFileInfo::exists(path))
        return;
    Inspection found;
    {
        SqliteConnection db = openUserOnly(path);
        keepCompanions(db, true);
        found = inspect(db);
    }
    // Another handle may have set it aside already and started a new one.
    if (found.kind == Kind::empty || found.kind == Kind::ours)
        return;

    const QString aside = asideName(path, found);
    // Companions first: a file left without its "-wal" still reads as
    // itself, while a new database beside an old "-wal" would delete it.
    for (const char* suffix : companionSuffixes) {
        const QString companion = path + QLatin1String(suffix);
        if (QFileInfo::exists(companion))
            renameOrThrow(companion, aside + QLatin1String(suffix));
    }
    renameOrThrow(path, aside);

    if (found.kind == Kind::newer) {
        LogMan::shared().error(
            QStringLiteral("Database file %1 has schema version %2, newer than %3; it is kept as %4 and a new "
                           "database is started")
                .arg(path)
                .arg(found.version)
                .arg(DatabaseConfiguration::schemaVersion)
                .arg(aside));
    } else {
        LogMan::shared().error(
            QStringLiteral("Database file %1 is not a database of this program; it is kept as %2 and a new "
                           "database is started")
                .arg(path, aside));
    }
}

} // namespace

SqliteConnection DatabaseFile::open(const DatabaseConfiguration& configuration)
{
    if (!configuration.fileURL.isFileURL())
        throw AppError(QStringLiteral("No database file is configured"));
    const QString path = configuration.fileURL.path();
    const QString folder = QFileInfo(path).absolutePath();

    // Each round returns a handle, gives a new file the schema or sets one
    // file aside; a fifth round means other programs keep putting foreign
    // files in its place.
    for (int round = 0; round < 4; ++round) {
        Kind kind = Kind::foreign;
        {
            const FolderLock lock(folder, LOCK_SH);
            SqliteConnection db = openUserOnly(path);
            keepCompanions(db, true);
            kind = inspect(db).kind;
            if (kind == Kind::ours) {
                keepCompanions(db, false);
                db.exec("PRAGMA journal_mode = WAL");
                return db;
            }
        }
        if (kind == Kind::empty) {
            createSchema(path, folder);
        } else {
            setAside(path, folder);
        }
    }
    throw AppError(QStringLiteral("Cannot open the database file %1").arg(path));
}
