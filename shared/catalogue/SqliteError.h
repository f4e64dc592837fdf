// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <stdexcept>

#include <QString>

struct sqlite3;

// A failed SQLite call: the extended result code and the library's message.
class SqliteError final : public std::runtime_error
{
public:
    SqliteError(int code, const QString& message);
    // The error of the last call on db (or of opening it).
    static SqliteError fromHandle(sqlite3* db, int code);

    int code() const { return m_code; }
    // The primary result code (SQLITE_BUSY, SQLITE_NOTADB...).
    int primaryCode() const { return m_code & 0xFF; }

private:
    int m_code;
};
