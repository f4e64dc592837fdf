// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <vector>

#include <QByteArray>
#include <QString>

// Writes ZIP archives for tests with libzip: files (stored or deflated),
// folders and symbolic links, with any entry name, including hostile ones.
class ZipBuilder final
{
public:
    ZipBuilder& file(const QString& name, const QByteArray& content, bool stored = false);
    ZipBuilder& folder(const QString& name);
    ZipBuilder& symlink(const QString& name, const QByteArray& target);

    // Writes the archive to path; aborts the test program when libzip fails.
    void write(const QString& path) const;

private:
    enum class Kind { file, folder, symlink };
    struct Item {
        Kind kind;
        QString name;
        QByteArray content;
        bool stored;
    };
    std::vector<Item> m_items;
};
