// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

class SqliteConnection;

// A write transaction on a connection: begun at construction, taking the
// write lock at once (so two writers queue instead of failing half-way),
// rolled back at destruction unless commit() ran. Failures throw SqliteError.
class SqliteTransaction final
{
public:
    explicit SqliteTransaction(SqliteConnection& db);
    ~SqliteTransaction();
    SqliteTransaction(const SqliteTransaction&) = delete;
    SqliteTransaction& operator=(const SqliteTransaction&) = delete;

    void commit();

private:
    SqliteConnection& m_db;
    bool m_open = true;
};
