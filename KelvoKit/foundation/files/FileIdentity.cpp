// SPDX-License-Identifier: GPL-3.0-or-later
#include "FileIdentity.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>

#include <QFile>

namespace
{

// Takes a snapshot of the item at a path with one statx call and compares two such snapshots.
// Times become single nanosecond counts, so equality is one integer comparison: 2 s and 5 ns give
// 2000000005.
qint64 nanoseconds(const struct statx_timestamp& t)
{
    return static_cast<qint64>(t.tv_sec) * 1'000'000'000 + static_cast<qint64>(t.tv_nsec);
}

} // namespace

std::optional<FileIdentity> FileIdentity::of(const QString& path)
{
    if (path.isEmpty())
        return std::nullopt;
    struct statx info {
    };
    const QByteArray native = QFile::encodeName(path);
    if (statx(AT_FDCWD, native.constData(), AT_STATX_SYNC_AS_STAT, STATX_BASIC_STATS | STATX_BTIME, &info) != 0)
        return std::nullopt;
    FileIdentity id;
    id.device = makedev(info.stx_dev_major, info.stx_dev_minor);
    id.inode = info.stx_ino;
    // The returned mask tells which fields were really filled in. Without the birth time bit the
    // value becomes 0, which makes isSameItem() fall back to the modification time.
    id.birthTimeNs = (info.stx_mask & STATX_BTIME) != 0 ? nanoseconds(info.stx_btime) : 0;
    id.modificationTimeNs = nanoseconds(info.stx_mtime);
    id.isDirectory = S_ISDIR(info.stx_mode);
    return id;
}

bool FileIdentity::isSameItem(const FileIdentity& other) const
{
    if (device != other.device || inode != other.inode)
        return false;
    if (birthTimeNs != 0 && other.birthTimeNs != 0)
        return birthTimeNs == other.birthTimeNs;
    return modificationTimeNs == other.modificationTimeNs;
}
