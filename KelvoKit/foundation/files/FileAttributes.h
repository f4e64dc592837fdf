// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>

#include <QDateTime>
#include <QtGlobal>

// The attributes of one file-system item as the file system reports them. A
// symbolic link is described itself, not the item it points to.
struct FileAttributes {
    enum class Type {
        regular,
        directory,
        symbolicLink,
        characterSpecial,
        blockSpecial,
        socket,
        fifo,
        unknown,
    };

    Type type = Type::unknown;
    // Bytes; for a folder or a link, what the file system reports for the
    // entry itself.
    qint64 size = 0;
    // None where the file system keeps no birth time.
    std::optional<QDateTime> creationDate;
    QDateTime modificationDate;
    // The permission bits (07777).
    int posixPermissions = 0;
};
