// SPDX-License-Identifier: GPL-3.0-or-later
#include "UrlFacts.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <system_error>

#include <QFile>
#include <QStringList>

#include "foundation/text/ByteCountText.h"
#include "foundation/system/DiagnosticPrint.h"
#include "foundation/files/FileError.h"

namespace
{

// Answers questions about the item a file URL names by asking the kernel anew at each call, with
// no state kept between calls. There are two ways in: stat, lstat or statx on one item, and a walk
// through a folder for its entry names. Both start from the path in the file system's own byte
// encoding, where an empty result stands for a URL that is not a file URL. The size and creation
// date are taken from the attributes, so they share that function's link handling and its printed
// line on failure.
QByteArray nativePath(const Url& url) { return url.isFileURL() ? QFile::encodeName(url.path()) : QByteArray(); }

std::optional<struct stat> followedStat(const Url& url)
{
    const QByteArray path = nativePath(url);
    struct stat info {
    };
    if (path.isEmpty() || ::stat(path.constData(), &info) != 0)
        return std::nullopt;
    return info;
}

FileAttributes::Type typeOf(quint32 mode)
{
    // The S_IFMT bits hold one value, not separate flags, so they are masked and compared whole.
    // Mode 0100644 masks to 0100000, which is S_IFREG.
    switch (mode & S_IFMT) {
    case S_IFREG:
        return FileAttributes::Type::regular;
    case S_IFDIR:
        return FileAttributes::Type::directory;
    case S_IFLNK:
        return FileAttributes::Type::symbolicLink;
    case S_IFCHR:
        return FileAttributes::Type::characterSpecial;
    case S_IFBLK:
        return FileAttributes::Type::blockSpecial;
    case S_IFSOCK:
        return FileAttributes::Type::socket;
    case S_IFIFO:
        return FileAttributes::Type::fifo;
    default:
        return FileAttributes::Type::unknown;
    }
}

QDateTime dateOf(const struct statx_timestamp& t)
{
    // tv_nsec counts forward from tv_sec even before 1970, so plain addition holds for negative
    // seconds: -1 s and 500,000,000 ns give -500 ms.
    return QDateTime::fromMSecsSinceEpoch(static_cast<qint64>(t.tv_sec) * 1000 + t.tv_nsec / 1'000'000);
}

// The full description of a failed system call: domain, code, message and
// the item it concerned.
QString errorDescription(int code, const QString& path)
{
    // The message and the path go in with a single arg call, so a "%3" inside the message is not
    // taken for a placeholder.
    return QStringLiteral("Error Domain=POSIX Code=%1 \"%2\" UserInfo={path=%3}")
        .arg(code)
        .arg(QString::fromStdString(std::generic_category().message(code)), path);
}

// The folder's entry names (hidden ones included); none, with the error
// printed, when it cannot be listed.
std::optional<QStringList> entryNames(const Url& url)
{
    const std::filesystem::path folder(nativePath(url).toStdString());
    std::error_code ec;
    if (folder.empty())
        ec = std::make_error_code(std::errc::no_such_file_or_directory);
    QStringList names;
    // Opening and stepping report file system errors through ec instead of throwing. A failed step
    // ends the loop, and the names gathered so far are then dropped, so callers never get a
    // partial list. The iterator itself leaves out "." and "..".
    for (std::filesystem::directory_iterator it(folder, ec); !ec && it != std::filesystem::directory_iterator();
         it.increment(ec))
        names.append(QFile::decodeName(QByteArray::fromStdString(it->path().filename().string())));
    if (ec) {
        DiagnosticPrint::line(QString::fromUtf8(FileError::failed(QStringLiteral("list"), url.path(), ec).what()));
        return std::nullopt;
    }
    return names;
}

} // namespace

namespace UrlExt
{

bool isFileExist(const Url& url) { return followedStat(url).has_value(); }

bool isDirectory(const Url& url)
{
    const auto info = followedStat(url);
    return info && S_ISDIR(info->st_mode);
}

bool isDirectoryV2(const Url& url)
{
    const QByteArray path = nativePath(url);
    struct stat info {
    };
    return !path.isEmpty() && ::lstat(path.constData(), &info) == 0 && S_ISDIR(info.st_mode);
}

bool isDirectoryEmpty(const Url& url)
{
    // Tested first so that a plain file or a missing item gives false without a listing error
    // being printed.
    if (!isDirectory(url))
        return false;
    const auto names = entryNames(url);
    if (!names)
        return false;
    // all_of holds for an empty list, so a folder with no entries passes too.
    return std::all_of(
        names->cbegin(), names->cend(), [](const QString& name) { return name == QLatin1String(".DS_Store"); });
}

std::optional<FileAttributes> attributes(const Url& url)
{
    const QByteArray path = nativePath(url);
    struct statx info {
    };
    // An empty path skips the call, so errno says nothing about it and ENOENT is supplied below.
    const int result = path.isEmpty() ? -1
                                      : statx(AT_FDCWD,
                                          path.constData(),
                                          AT_SYMLINK_NOFOLLOW | AT_STATX_SYNC_AS_STAT,
                                          STATX_BASIC_STATS | STATX_BTIME,
                                          &info);
    if (result != 0) {
        // errno is copied before any text is built or printed, since those calls may change it.
        const int code = path.isEmpty() ? ENOENT : errno;
        DiagnosticPrint::line(QStringLiteral("FileAttribute error: ") + errorDescription(code, url.path()));
        return std::nullopt;
    }
    FileAttributes attributes;
    attributes.type = typeOf(info.stx_mode);
    attributes.size = static_cast<qint64>(info.stx_size);
    // The returned mask tells whether the file system supplied a birth time. Without this test a
    // missing one could show as a date in 1970.
    if ((info.stx_mask & STATX_BTIME) != 0)
        attributes.creationDate = dateOf(info.stx_btime);
    attributes.modificationDate = dateOf(info.stx_mtime);
    // Keeps the set-user-ID, set-group-ID and sticky bits besides the nine access bits: 0100644
    // becomes 0644.
    attributes.posixPermissions = info.stx_mode & 07777;
    return attributes;
}

qint64 fileSize(const Url& url)
{
    const auto found = attributes(url);
    return found ? found->size : 0;
}

QString fileSizeString(const Url& url) { return ByteCountText::fileStyle(fileSize(url)); }

std::optional<QDateTime> creationDate(const Url& url)
{
    const auto found = attributes(url);
    return found ? found->creationDate : std::nullopt;
}

int filesCount(const Url& url)
{
    const auto names = entryNames(url);
    return names ? static_cast<int>(names->size()) : 0;
}

int filesCount(const Url& url, const QString& pathExtension)
{
    const auto names = entryNames(url);
    if (!names)
        return 0;
    const QString folder = url.path();
    return static_cast<int>(std::count_if(names->cbegin(), names->cend(), [&](const QString& name) {
        // Only the name decides, as the entry itself is not examined: a subfolder called "a.txt"
        // counts for "txt" too.
        return Url::fileURLWithPath(folder + QLatin1Char('/') + name, false).pathExtension() == pathExtension;
    }));
}

} // namespace UrlExt
