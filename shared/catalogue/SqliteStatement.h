// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <memory>

#include <QString>
#include <QtGlobal>

struct sqlite3;
struct sqlite3_stmt;

// One prepared statement of a connection. Values only ever reach SQL as
// bound parameters (1-based, as in SQLite). Failures throw SqliteError.
// Belongs to the thread of its connection and must not outlive it.
class SqliteStatement final
{
public:
    SqliteStatement(sqlite3* db, const char* sql);

    SqliteStatement& bindText(int index, const QString& value);
    SqliteStatement& bindInt64(int index, qint64 value);
    SqliteStatement& bindDouble(int index, double value);

    // Runs to the next row: true when a row is ready, false when done.
    bool step();
    // Rewinds so the statement can run again; bindings stay.
    void reset();

    // Values of the current row (0-based columns).
    QString columnText(int column) const;
    qint64 columnInt64(int column) const;
    double columnDouble(int column) const;

private:
    struct Finalizer {
        void operator()(sqlite3_stmt* stmt) const;
    };

    void check(int rc) const;

    sqlite3* m_db;
    std::unique_ptr<sqlite3_stmt, Finalizer> m_stmt;
};
