// SPDX-License-Identifier: GPL-3.0-or-later
#include "foundation/files/ResultFolders.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <mutex>
#include <set>
#include <system_error>
#include <utility>
#include <vector>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QStringList>

#include "foundation/files/FileLock.h"
#include "foundation/system/XdgDirs.h"
#include "foundation/identity/KelvoApp.h"
#include "foundation/identity/UIDKit.h"

namespace
{

namespace fs = std::filesystem;

constexpr int ownerAttempts = 8;
// Far beyond the life of any one result folder.
constexpr std::chrono::hours legacyStaleAfter(1);

const QString ownerPrefix = QStringLiteral(".owner-");

QByteArray encoded(const QString& path) { return QFile::encodeName(path); }

QString osError(int code) { return QString::fromLocal8Bit(std::strerror(code)); }

std::optional<struct stat> linkStatus(const QString& path)
{
    struct stat status {
    };
    if (::lstat(encoded(path).constData(), &status) != 0)
        return std::nullopt;
    return status;
}

// This process's token under each parent it made folders in; the lock files
// stay open, and locked, until the process ends.
std::mutex g_ownersMutex;
std::map<QString, QString> g_owners;

// Creates and locks an owner file under parent: its token, or none with the
// reason.
std::optional<QString> becomeOwner(const QString& parent, QString& reason)
{
    for (int attempt = 0; attempt < ownerAttempts; ++attempt) {
        const QString token = UIDKit::uuid();
        const QByteArray path = encoded(parent + QLatin1Char('/') + ownerPrefix + token);
        const int fd = ::open(path.constData(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
        if (fd < 0) {
            if (errno == EEXIST)
                continue;
            reason = osError(errno);
            return std::nullopt;
        }
        // A sweep that found the new file before it was locked removes it:
        // the file at the path must still be the one locked here.
        struct stat held {
        };
        struct stat named {
        };
        if (flockRetryingOnSignal(fd, LOCK_EX | LOCK_NB) == 0 && ::fstat(fd, &held) == 0
            && ::lstat(path.constData(), &named) == 0 && held.st_ino == named.st_ino && held.st_dev == named.st_dev) {
            return token;
        }
        ::close(fd);
    }
    reason = QStringLiteral("no owner file could be made in ") + parent;
    return std::nullopt;
}

// The latest modification of a folder tree, its links counted as themselves;
// the far future when the tree cannot be read to the end.
std::chrono::system_clock::time_point newestChange(const QString& folder, const struct stat& top)
{
    auto newest = std::chrono::system_clock::from_time_t(top.st_mtim.tv_sec);
    std::error_code error;
    for (fs::recursive_directory_iterator it(encoded(folder).toStdString(), error), end; !error && it != end;
         it.increment(error)) {
        if (const auto status = linkStatus(QFile::decodeName(it->path().c_str())))
            newest = std::max(newest, std::chrono::system_clock::from_time_t(status->st_mtim.tv_sec));
    }
    return error ? std::chrono::system_clock::time_point::max() : newest;
}

bool removeFolder(const QString& path)
{
    std::error_code error;
    fs::remove_all(encoded(path).toStdString(), error);
    return !error;
}

} // namespace

namespace ResultFolders
{

QString parentFolder()
{
    return XdgDirs::cacheHome() + QStringLiteral("/lumvane/") + KelvoApp::executableName() + QStringLiteral("/Results");
}

std::optional<QString> make(const QString& parent, QString& reason)
{
    if (!QDir().mkpath(parent)) {
        reason = QStringLiteral("cannot create ") + parent;
        return std::nullopt;
    }
    QString token;
    {
        const std::lock_guard lock(g_ownersMutex);
        auto found = g_owners.find(parent);
        if (found == g_owners.end()) {
            const std::optional<QString> made = becomeOwner(parent, reason);
            if (!made)
                return std::nullopt;
            found = g_owners.emplace(parent, *made).first;
        }
        token = found->second;
    }
    QByteArray folder = encoded(parent + QLatin1Char('/') + token + QStringLiteral("-XXXXXX"));
    if (::mkdtemp(folder.data()) == nullptr) {
        reason = osError(errno);
        return std::nullopt;
    }
    return QFile::decodeName(folder);
}

int sweep(const QString& parent)
{
    static const QRegularExpression ownerName(QStringLiteral(R"(^\.owner-([0-9a-z]{10})$)"));
    static const QRegularExpression folderName(QStringLiteral(R"(^([0-9a-z]{10})-[0-9A-Za-z]{6}$)"));
    static const QRegularExpression legacyName(QStringLiteral(R"(^[0-9A-Za-z]{6}$)"));
    const QStringList entries
        = QDir(parent).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);

    // Owners still running keep their lock; the others' lock files are held
    // here until their folders are gone, so no new owner can take them.
    std::set<QString> running;
    std::vector<std::pair<QString, int>> ended;
    for (const QString& entry : entries) {
        const QRegularExpressionMatch owner = ownerName.match(entry);
        if (!owner.hasMatch())
            continue;
        const QString path = parent + QLatin1Char('/') + entry;
        const int fd = ::open(encoded(path).constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
        if (fd < 0) {
            running.insert(owner.captured(1));
        } else if (flockRetryingOnSignal(fd, LOCK_EX | LOCK_NB) == 0) {
            ended.emplace_back(path, fd);
        } else {
            running.insert(owner.captured(1));
            ::close(fd);
        }
    }

    int removed = 0;
    const auto before = std::chrono::system_clock::now() - legacyStaleAfter;
    for (const QString& entry : entries) {
        const QString path = parent + QLatin1Char('/') + entry;
        const std::optional<struct stat> status = linkStatus(path);
        if (!status || !S_ISDIR(status->st_mode))
            continue;
        const QRegularExpressionMatch owned = folderName.match(entry);
        // A folder whose owner file is gone belongs to no running process:
        // an owner makes its file before any folder.
        const bool abandoned = owned.hasMatch()
            ? running.count(owned.captured(1)) == 0
            : legacyName.match(entry).hasMatch() && newestChange(path, *status) <= before;
        if (abandoned && removeFolder(path))
            ++removed;
    }
    for (const auto& [path, fd] : ended) {
        ::unlink(encoded(path).constData());
        ::close(fd);
    }
    return removed;
}

} // namespace ResultFolders
