// SPDX-License-Identifier: GPL-3.0-or-later
#include "catalogue/SqliteError.h"

#include <sqlite3.h>

// Carries a database failure as a numeric code plus readable text, normally built from the handle
// on which it happened.
SqliteError::SqliteError(int code, const QString& message)
    : std::runtime_error(message.toStdString())
    , m_code(code)
{
}

// Call it before using the handle again, as SQLite keeps only the latest error. Without a handle,
// the text comes from the code alone.
SqliteError SqliteError::fromHandle(sqlite3* db, int code)
{
    const char* text = db ? sqlite3_errmsg(db) : sqlite3_errstr(code);
    const int extended = db ? sqlite3_extended_errcode(db) : code;
    return SqliteError(extended, QStringLiteral("Database error %1: %2").arg(extended).arg(QString::fromUtf8(text)));
}
