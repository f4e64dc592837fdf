// SPDX-License-Identifier: GPL-3.0-or-later
#include "ZipKit.h"

#include <algorithm>
#include <filesystem>
#include <set>
#include <string>
#include <system_error>
#include <vector>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "download/ZipArchive.h"
#include "foundation/system/AppError.h"

namespace fs = std::filesystem;

namespace
{

// Unpacks an archive in three passes. plan() checks the count, sizes, kinds and paths of the
// entries without writing; unpackInto() writes the tree into a temporary folder inside the
// destination; moveIntoPlace() then carries it over. An entry that is refused or turns out damaged
// therefore throws before anything in the destination is replaced. The planned entries link the
// passes: the index leads back to the archive's data, the relative path names the output.
constexpr std::uint64_t kMaxLinkTarget = 4096;

struct PlannedEntry {
    std::int64_t index = 0;
    ZipArchive::EntryKind kind = ZipArchive::EntryKind::file;
    QString relativePath; // normalised, never empty
    // The name as the archive spells it, used in error messages.
    QString storedName;
};

QString entryError(const QString& name, const QString& reason)
{
    return QStringLiteral("The archive entry \"%1\" %2.").arg(name, reason);
}

// The entry's path below the destination ("a//./b/" -> "a/b"); empty for
// an entry that names the destination itself. Throws on absolute paths and
// "..".
QString relativePath(const QString& name)
{
    if (name.startsWith(QLatin1Char('/')))
        throw AppError(entryError(name, QStringLiteral("has an absolute path")));
    QStringList parts;
    for (const QString& part : name.split(QLatin1Char('/'))) {
        // Refused even where the path would end up inside, as in "a/../b", so that no path has to
        // be resolved.
        if (part == QLatin1String(".."))
            throw AppError(entryError(name, QStringLiteral("leaves the destination folder")));
        if (!part.isEmpty() && part != QLatin1String("."))
            parts.append(part);
    }
    return parts.join(QLatin1Char('/'));
}

// A link target stays inside the destination by construction when it is
// relative and never climbs: every step then goes deeper.
void checkLinkTarget(const QString& name, const QString& target)
{
    // Whole components are compared: "..data/x" is allowed, "a/../b" is not.
    const bool climbs = target.split(QLatin1Char('/')).contains(QStringLiteral(".."));
    if (target.isEmpty() || target.startsWith(QLatin1Char('/')) || climbs)
        throw AppError(entryError(name, QStringLiteral("is a link that points outside the destination folder")));
}

std::vector<PlannedEntry> plan(const ZipArchive& archive, const QString& archivePath)
{
    const std::int64_t count = archive.entryCount();
    // Checked before the loop, so the number of entries to examine and remember is bounded.
    if (count > ZipKit::maxEntryCount) {
        throw AppError(QStringLiteral("The archive %1 holds %2 entries, more than the %3 a model archive may hold.")
                           .arg(archivePath)
                           .arg(count)
                           .arg(ZipKit::maxEntryCount));
    }
    std::vector<PlannedEntry> entries;
    std::set<QString> seen;
    std::uint64_t total = 0;
    for (std::int64_t i = 0; i < count; ++i) {
        const ZipArchive::Entry entry = archive.entry(i);
        // Each size is capped at one byte past the limit. That is enough to trip the check below,
        // and a huge declared size cannot make the sum wrap round to a small one.
        total += std::min(entry.size, ZipKit::maxUnpackedBytes + 1);
        if (total > ZipKit::maxUnpackedBytes) {
            throw AppError(QStringLiteral("The archive %1 unpacks to more than the %2 MiB a model archive may hold.")
                               .arg(archivePath)
                               .arg(ZipKit::maxUnpackedBytes >> 20));
        }
        if (entry.kind == ZipArchive::EntryKind::other)
            throw AppError(entryError(entry.name, QStringLiteral("is not a file, folder or link")));
        const QString path = relativePath(entry.name);
        if (path.isEmpty())
            continue;
        // Folders may repeat, because making an existing folder succeeds. Files and links may not,
        // and the normalised paths are compared: "a/b" and "a//b" clash.
        if (entry.kind != ZipArchive::EntryKind::directory && !seen.insert(path).second)
            throw AppError(entryError(entry.name, QStringLiteral("appears twice")));
        entries.push_back({ i, entry.kind, path, entry.name });
    }
    return entries;
}

std::string readLinkTarget(const ZipArchive& archive, const PlannedEntry& entry)
{
    // Checked before reading, since the target is collected in memory; read() hands over no more
    // than the declared size.
    if (archive.entry(entry.index).size > kMaxLinkTarget)
        throw AppError(entryError(entry.storedName, QStringLiteral("is a link with an overlong target")));
    std::string target;
    archive.read(entry.index, [&](std::string_view block) { target.append(block); });
    // Has to precede the caller's create_symlink(): a refused target must never exist as a link on
    // disk.
    checkLinkTarget(entry.storedName, QString::fromStdString(target));
    return target;
}

void writeFile(const ZipArchive& archive, const PlannedEntry& entry, const QString& path)
{
    // An archive need not list a folder before the files in it, so missing parents are made here.
    if (!QDir().mkpath(QFileInfo(path).path()))
        throw AppError(QStringLiteral("The folder for \"%1\" cannot be created.").arg(entry.storedName));
    QFile file(path);
    // NewOnly refuses to follow a link left at the path.
    if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly))
        throw AppError(QStringLiteral("\"%1\" cannot be written: %2").arg(entry.storedName, file.errorString()));
    // An exception from this block passes through read(), which closes its entry handle on the way
    // out.
    archive.read(entry.index, [&](std::string_view block) {
        if (file.write(block.data(), static_cast<qint64>(block.size())) != static_cast<qint64>(block.size()))
            throw AppError(QStringLiteral("\"%1\" cannot be written: %2").arg(entry.storedName, file.errorString()));
    });
    // QFile buffers writes, so a full disk may show only now; closing in the destructor would give
    // no chance to report it.
    if (!file.flush())
        throw AppError(QStringLiteral("\"%1\" cannot be written: %2").arg(entry.storedName, file.errorString()));
}

void unpackInto(const ZipArchive& archive, const std::vector<PlannedEntry>& entries, const QString& staging)
{
    // Archive order is kept, so a link may already be in place when the path of a later entry runs
    // through it. That is why a link's target is checked before the link is made.
    for (const PlannedEntry& entry : entries) {
        const QString path = staging + QLatin1Char('/') + entry.relativePath;
        switch (entry.kind) {
        case ZipArchive::EntryKind::directory:
            if (!QDir().mkpath(path))
                throw AppError(QStringLiteral("The folder \"%1\" cannot be created.").arg(entry.storedName));
            break;
        case ZipArchive::EntryKind::symlink: {
            const std::string target = readLinkTarget(archive, entry);
            // The result is not needed: without the parent folder, create_symlink() just below
            // fails and reports it.
            QDir().mkpath(QFileInfo(path).path());
            std::error_code error;
            // The error_code form is used because the handler in unzipItem() covers only
            // moveIntoPlace(); a filesystem_error thrown here would not become an AppError.
            fs::create_symlink(target, path.toStdString(), error);
            if (error) {
                throw AppError(QStringLiteral("The link \"%1\" cannot be created: %2")
                                   .arg(entry.storedName, QString::fromStdString(error.message())));
            }
            break;
        }
        case ZipArchive::EntryKind::file:
        // plan() has already thrown for this kind, so only files get here.
        case ZipArchive::EntryKind::other:
            writeFile(archive, entry, path);
            break;
        }
    }
}

// Moves the staged tree into the destination: folders are merged, files and
// links replace what has their name. An existing link is never walked into.
void moveIntoPlace(const fs::path& staging, const fs::path& destination)
{
    // The list is complete before anything moves, because renaming items would change the tree
    // under the iterator. A folder is listed before its contents, so its counterpart exists when
    // they are moved. Links are listed but not entered.
    std::vector<fs::path> items;
    for (const auto& item : fs::recursive_directory_iterator(staging))
        items.push_back(item.path());
    for (const fs::path& item : items) {
        const fs::path target = destination / item.lexically_relative(staging);
        // Looks at the link itself, not at what it points to. A link to a folder at the target
        // thus blocks a folder of the archive, but is replaced by a file or link.
        const fs::file_status existing = fs::symlink_status(target);
        const QString shown = QString::fromStdString(item.lexically_relative(staging).string());
        if (fs::symlink_status(item).type() == fs::file_type::directory) {
            if (existing.type() == fs::file_type::not_found) {
                // Only a counterpart is made; the staged folder stays behind and goes with the
                // temporary folder.
                fs::create_directory(target);
            } else if (existing.type() != fs::file_type::directory) {
                throw AppError(QStringLiteral("\"%1\" is in the way of a folder of the archive.").arg(shown));
            }
        } else {
            if (existing.type() == fs::file_type::directory)
                throw AppError(QStringLiteral("The folder \"%1\" is in the way of a file of the archive.").arg(shown));
            // Replaces an existing file or link in one step, without copying data.
            fs::rename(item, target);
        }
    }
}

} // namespace

namespace ZipKit
{

void unzipItem(const QString& archivePath, const QString& destinationDir)
{
    const ZipArchive archive(archivePath);
    // Comes before mkpath(), so a refused archive does not even create the destination folder.
    const std::vector<PlannedEntry> entries = plan(archive, archivePath);
    if (!QDir().mkpath(destinationDir))
        throw AppError(QStringLiteral("The folder %1 cannot be created.").arg(destinationDir));
    // Placed inside the destination so that the renames stay within one file system. Its
    // destructor removes what is left, also when an exception ends the function.
    QTemporaryDir staging(destinationDir + QStringLiteral("/.unzip-XXXXXX"));
    if (!staging.isValid()) {
        throw AppError(
            QStringLiteral("The folder %1 cannot be written: %2").arg(destinationDir, staging.errorString()));
    }
    unpackInto(archive, entries, staging.path());
    // The std::filesystem calls in moveIntoPlace() report failure by throwing filesystem_error,
    // which is turned into the AppError used for the other failures here.
    try {
        moveIntoPlace(fs::path(staging.path().toStdString()), fs::path(destinationDir.toStdString()));
    } catch (const fs::filesystem_error& error) {
        throw AppError(QStringLiteral("The archive %1 cannot be unpacked into %2: %3")
                           .arg(archivePath, destinationDir, QString::fromLocal8Bit(error.code().message().c_str())));
    }
}

} // namespace ZipKit
