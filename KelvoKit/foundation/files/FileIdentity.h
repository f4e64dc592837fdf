// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>

#include <QString>
#include <QtGlobal>

// What tells one file-system item from another that later takes its place:
// device and inode, the birth time where the file system records one, and
// the last modification time. Symbolic links are followed.
struct FileIdentity {
    quint64 device = 0;
    quint64 inode = 0;
    // Nanoseconds since 1970; 0 when the file system keeps no birth time.
    qint64 birthTimeNs = 0;
    qint64 modificationTimeNs = 0;
    bool isDirectory = false;

    // The identity of the item at path; none when nothing is there.
    static std::optional<FileIdentity> of(const QString& path);

    // True when both describe the same item. Device and inode must match;
    // since inode numbers are reused, the birth time decides when both
    // sides know it, otherwise the modification time does (a folder that
    // gained files then counts as another item: a cautious answer).
    bool isSameItem(const FileIdentity& other) const;
};
