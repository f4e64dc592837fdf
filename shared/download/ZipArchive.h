// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string_view>

#include <QString>

struct zip;

// A ZIP archive opened read-only through libzip, with its consistency checks
// on. Owns the libzip handle; one thread at a time.
class ZipArchive final
{
public:
    enum class EntryKind { file, directory, symlink, other };

    struct Entry {
        QString name; // as stored, "/"-separated
        EntryKind kind = EntryKind::file;
        std::uint64_t size = 0; // uncompressed bytes
    };

    // Throws AppError with libzip's description when the file cannot be
    // opened as an archive.
    explicit ZipArchive(const QString& path);
    ~ZipArchive();
    ZipArchive(const ZipArchive&) = delete;
    ZipArchive& operator=(const ZipArchive&) = delete;

    std::int64_t entryCount() const;
    Entry entry(std::int64_t index) const;

    // Hands the entry's bytes to sink block by block. libzip checks the
    // CRC-32 when the last block has been read; a mismatch, an entry shorter
    // or longer than its declared size or a read error throws AppError.
    void read(std::int64_t index, const std::function<void(std::string_view)>& sink) const;

private:
    struct Closer {
        void operator()(zip* archive) const;
    };

    QString m_path;
    std::unique_ptr<zip, Closer> m_zip;
};
