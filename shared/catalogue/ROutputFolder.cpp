// SPDX-License-Identifier: GPL-3.0-or-later
#include "catalogue/ROutputFolder.h"

#include "catalogue/SqliteConnection.h"

namespace
{

using std::chrono::nanoseconds;
using std::chrono::system_clock;

// Stores output folders together with the time each was last chosen. The time passes through a
// pair of conversions to and from a nanosecond count, which must remain each other's inverse or
// existing records would shift. Both queries share one row decoder, so their column order must
// stay the same.
qint64 toStored(system_clock::time_point time)
{
    return std::chrono::duration_cast<nanoseconds>(time.time_since_epoch()).count();
}

// Where the clock ticks more coarsely than a nanosecond, the cast cuts off the remainder: with 100
// ns ticks, 250 becomes 200.
system_clock::time_point fromStored(qint64 value)
{
    return system_clock::time_point(std::chrono::duration_cast<system_clock::duration>(nanoseconds(value)));
}

ROutputFolder fromRow(const SqliteStatement& row)
{
    ROutputFolder folder;
    folder.folderPath = row.columnText(0);
    folder.createTime = fromStored(row.columnInt64(1));
    folder.objectKey = static_cast<quint64>(row.columnInt64(2));
    return folder;
}

} // namespace

std::optional<ROutputFolder> ROutputFolder::find(SqliteConnection& db, const QString& folderPath)
{
    SqliteStatement statement
        = db.prepare("SELECT folderPath, createTime, rowid FROM ROutputFolder WHERE folderPath = ?1");
    statement.bindText(1, folderPath);
    if (!statement.step())
        return std::nullopt;
    return fromRow(statement);
}

QList<ROutputFolder> ROutputFolder::newestFirst(SqliteConnection& db, qint64 limit)
{
    QList<ROutputFolder> folders;
    // SQLite takes a negative LIMIT as no limit at all, so without this check -1 would return
    // every record.
    if (limit <= 0)
        return folders;
    SqliteStatement statement
        = db.prepare("SELECT folderPath, createTime, rowid FROM ROutputFolder ORDER BY createTime DESC LIMIT ?1");
    statement.bindInt64(1, limit);
    while (statement.step())
        folders.append(fromRow(statement));
    return folders;
}

void ROutputFolder::deleteAll(SqliteConnection& db) { db.exec("DELETE FROM ROutputFolder"); }

void ROutputFolder::insert(SqliteConnection& db)
{
    SqliteStatement statement = db.prepare("INSERT INTO ROutputFolder (folderPath, createTime) VALUES (?1, ?2)");
    statement.bindText(1, folderPath).bindInt64(2, toStored(createTime));
    statement.step();
    objectKey = static_cast<quint64>(db.lastInsertRowId());
}

// ?1 is the folder and ?2 the time, although the time comes first in the SQL. A folder without a
// record is left out silently; no row is added.
void ROutputFolder::updateCreateTime(SqliteConnection& db) const
{
    SqliteStatement statement = db.prepare("UPDATE ROutputFolder SET createTime = ?2 WHERE folderPath = ?1");
    statement.bindText(1, folderPath).bindInt64(2, toStored(createTime));
    statement.step();
}
