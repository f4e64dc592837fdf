// SPDX-License-Identifier: GPL-3.0-or-later
#include "catalogue/SqliteStatement.h"

#include <sqlite3.h>

#include "catalogue/SqliteError.h"

// Wraps one prepared statement: the constructor compiles the SQL, the bind methods fill its
// parameters, step() walks the rows and the column methods read the current one. Result codes from
// preparing, binding and resetting pass through check(), which throws with the connection's
// message, while step() sorts its own codes because row and done are both normal.
void SqliteStatement::Finalizer::operator()(sqlite3_stmt* stmt) const { sqlite3_finalize(stmt); }

SqliteStatement::SqliteStatement(sqlite3* db, const char* sql)
    : m_db(db)
{
    sqlite3_stmt* stmt = nullptr;
    const int rc = sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr);
    // Ownership is taken before the check, so the finalizer covers the handle whatever check()
    // does.
    m_stmt.reset(stmt);
    check(rc);
}

SqliteStatement& SqliteStatement::bindText(int index, const QString& value)
{
    const QByteArray utf8 = value.toUtf8();
    // SQLITE_TRANSIENT makes SQLite copy the bytes, since utf8 dies when this method returns.
    check(sqlite3_bind_text64(m_stmt.get(),
        index,
        utf8.constData(),
        static_cast<sqlite3_uint64>(utf8.size()),
        SQLITE_TRANSIENT,
        SQLITE_UTF8));
    return *this;
}

SqliteStatement& SqliteStatement::bindInt64(int index, qint64 value)
{
    check(sqlite3_bind_int64(m_stmt.get(), index, value));
    return *this;
}

SqliteStatement& SqliteStatement::bindDouble(int index, double value)
{
    check(sqlite3_bind_double(m_stmt.get(), index, value));
    return *this;
}

bool SqliteStatement::step()
{
    const int rc = sqlite3_step(m_stmt.get());
    if (rc == SQLITE_ROW)
        return true;
    if (rc == SQLITE_DONE)
        return false;
    throw SqliteError::fromHandle(m_db, rc);
}

void SqliteStatement::reset() { check(sqlite3_reset(m_stmt.get())); }

QString SqliteStatement::columnText(int column) const
{
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(m_stmt.get(), column));
    // The byte count is asked for after the text, because the conversion to UTF-8 can change it.
    return QString::fromUtf8(text, sqlite3_column_bytes(m_stmt.get(), column));
}

qint64 SqliteStatement::columnInt64(int column) const { return sqlite3_column_int64(m_stmt.get(), column); }

double SqliteStatement::columnDouble(int column) const { return sqlite3_column_double(m_stmt.get(), column); }

void SqliteStatement::check(int rc) const
{
    if (rc != SQLITE_OK)
        throw SqliteError::fromHandle(m_db, rc);
}
