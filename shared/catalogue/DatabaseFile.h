// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "catalogue/SqliteConnection.h"

struct DatabaseConfiguration;

// Opens handles on the database file, which both programs use at once.
class DatabaseFile final
{
public:
    DatabaseFile() = delete;

    // A handle on the configured file, on the calling thread, in WAL mode
    // with the schema in place: a missing or empty file gets the tables and
    // schema version 4. A file it creates is readable by the user only. A file that is not a database of ours (not
    // SQLite, damaged, other tables, another version) or that has a newer schema version is never written to: it is
    // renamed aside together with its companion files, the new name is logged as an error, and a new database is
    // started. Throws SqliteError, or AppError when no file is configured or a file cannot be set aside.
    static SqliteConnection open(const DatabaseConfiguration& configuration);
};
