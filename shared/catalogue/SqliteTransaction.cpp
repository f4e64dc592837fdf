// SPDX-License-Identifier: GPL-3.0-or-later
#include "catalogue/SqliteTransaction.h"

#include "catalogue/SqliteConnection.h"

SqliteTransaction::SqliteTransaction(SqliteConnection& db)
    : m_db(db)
{
    m_db.exec("BEGIN IMMEDIATE");
}

SqliteTransaction::~SqliteTransaction()
{
    if (!m_open)
        return;
    try {
        m_db.exec("ROLLBACK");
    } catch (...) {
        // A failed statement may already have ended the transaction.
    }
}

void SqliteTransaction::commit()
{
    m_db.exec("COMMIT");
    m_open = false;
}
