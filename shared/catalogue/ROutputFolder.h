// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <chrono>
#include <optional>

#include <QList>
#include <QString>
#include <QtGlobal>

class SqliteConnection;

// The database record of one remembered output folder (table
// "ROutputFolder", primary key folderPath). A plain value.
struct ROutputFolder {
    // The folder's file URL as its absolute string ("file:///.../").
    QString folderPath;
    // When the folder was last chosen; stored as nanoseconds since 1970 UTC.
    std::chrono::system_clock::time_point createTime {};
    // The database's own key of the record (its row id); 0 before it is saved.
    quint64 objectKey = 0;

    // Table access through an open handle on its thread; throw SqliteError.
    static std::optional<ROutputFolder> find(SqliteConnection& db, const QString& folderPath);
    // The newest records first, at most limit of them (none for limit <= 0).
    static QList<ROutputFolder> newestFirst(SqliteConnection& db, qint64 limit);
    static void deleteAll(SqliteConnection& db);
    // Plain insertion (fails on an existing key); sets objectKey.
    void insert(SqliteConnection& db);
    // Writes createTime to the record with this folderPath.
    void updateCreateTime(SqliteConnection& db) const;

    friend bool operator==(const ROutputFolder&, const ROutputFolder&) = default;
};
