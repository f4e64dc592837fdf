// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/ZipBuilder.h"

#include <sys/stat.h>
#include <zip.h>

#include <QFile>

// Adding only queues an item; nothing reaches libzip or the disk until write, which handles the
// items in the order of the calls. Returning the builder lets calls be chained.
ZipBuilder& ZipBuilder::file(const QString& name, const QByteArray& content, bool stored)
{
    m_items.push_back({ Kind::file, name, content, stored });
    return *this;
}

ZipBuilder& ZipBuilder::folder(const QString& name)
{
    m_items.push_back({ Kind::folder, name, {}, false });
    return *this;
}

ZipBuilder& ZipBuilder::symlink(const QString& name, const QByteArray& target)
{
    // A link's entry data is its target path, kept uncompressed.
    m_items.push_back({ Kind::symlink, name, target, true });
    return *this;
}

void ZipBuilder::write(const QString& path) const
{
    // ZIP_EXCL makes zip_open fail on an existing file, so an earlier archive has to go first.
    QFile::remove(path);
    int code = 0;
    zip_t* archive = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_EXCL, &code);
    if (archive == nullptr)
        qFatal("cannot create test archive %s", qPrintable(path));
    for (const Item& item : m_items) {
        const QByteArray name = item.name.toUtf8();
        zip_int64_t index = -1;
        if (item.kind == Kind::folder) {
            index = zip_dir_add(archive, name.constData(), ZIP_FL_ENC_UTF_8);
        } else {
            // libzip copies the buffer when the archive is written (freep 0
            // keeps ownership here; the item outlives zip_close).
            zip_source_t* source = zip_source_buffer(
                archive, item.content.constData(), static_cast<zip_uint64_t>(item.content.size()), 0);
            // With ZIP_FL_OVERWRITE a second file or link of the same name replaces the first
            // instead of failing.
            index = zip_file_add(archive, name.constData(), source, ZIP_FL_ENC_UTF_8 | ZIP_FL_OVERWRITE);
            // A successful add hands the source to the archive, so it is freed here only on
            // failure.
            if (index < 0)
                zip_source_free(source);
        }
        if (index < 0)
            qFatal("cannot add %s: %s", name.constData(), zip_strerror(archive));
        const auto entry = static_cast<zip_uint64_t>(index);
        if (item.stored)
            zip_set_file_compression(archive, entry, ZIP_CM_STORE, 0);
        const unsigned mode = item.kind == Kind::symlink ? (S_IFLNK | 0777U)
            : item.kind == Kind::folder                  ? (S_IFDIR | 0755U)
                                                         : (S_IFREG | 0644U);
        // Unix attributes hold the mode in the upper 16 bits: a regular file's 0100644 is 0x81A4,
        // stored as 0x81A40000.
        zip_file_set_external_attributes(archive, entry, 0, ZIP_OPSYS_UNIX, static_cast<zip_uint32_t>(mode) << 16U);
    }
    // libzip writes the archive only now. A failed close leaves the handle open, so its error text
    // can still be read.
    if (zip_close(archive) != 0)
        qFatal("cannot write test archive %s: %s", qPrintable(path), zip_strerror(archive));
}
