// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <memory>

#include <QString>
#include <QtGlobal>

#include "catalogue/SqliteStatement.h"

struct sqlite3;

// One open SQLite database handle, used on the thread that opened it and
// closed with the object. Handles are cheap: open one where it is needed.
// Waits up to busyTimeoutMs for locks held by other handles or processes.
// Failures throw SqliteError.
class SqliteConnection final
{
public:
    static constexpr int defaultBusyTimeoutMs = 10000;

    // Opens the file, creating an empty one when it is missing.
    explicit SqliteConnection(const QString& path, int busyTimeoutMs = defaultBusyTimeoutMs);

    // Runs SQL text that holds no values (schema, pragmas, transaction
    // control); values go through prepare() and its bindings.
    void exec(const char* sql);
    SqliteStatement prepare(const char* sql);

    qint64 lastInsertRowId() const;
    QString path() const { return m_path; }
    sqlite3* handle() const { return m_db.get(); }

private:
    struct Closer {
        void operator()(sqlite3* db) const;
    };

    QString m_path;
    std::unique_ptr<sqlite3, Closer> m_db;
};
