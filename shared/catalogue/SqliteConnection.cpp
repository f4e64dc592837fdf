// SPDX-License-Identifier: GPL-3.0-or-later
#include "catalogue/SqliteConnection.h"

#include <sqlite3.h>

#include <QFile>

#include "catalogue/SqliteError.h"

// Owns one SQLite handle, from opening and setup to closing. With sqlite3_close_v2, a handle that
// still has unfinished statements stays alive until the last of them is finalized.
void SqliteConnection::Closer::operator()(sqlite3* db) const { sqlite3_close_v2(db); }

SqliteConnection::SqliteConnection(const QString& path, int busyTimeoutMs)
    : m_path(path)
{
    sqlite3* db = nullptr;
    const int rc = sqlite3_open_v2(QFile::encodeName(path).constData(),
        &db,
        SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
        nullptr);
    // SQLite usually supplies a handle even when opening fails. Taking ownership before the check
    // closes it when the throw below unwinds.
    m_db.reset(db);
    if (rc != SQLITE_OK)
        throw SqliteError::fromHandle(db, rc);
    sqlite3_extended_result_codes(db, 1);
    sqlite3_busy_timeout(db, busyTimeoutMs);
}

void SqliteConnection::exec(const char* sql)
{
    const int rc = sqlite3_exec(m_db.get(), sql, nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK)
        throw SqliteError::fromHandle(m_db.get(), rc);
}

SqliteStatement SqliteConnection::prepare(const char* sql) { return SqliteStatement(m_db.get(), sql); }

qint64 SqliteConnection::lastInsertRowId() const { return sqlite3_last_insert_rowid(m_db.get()); }
