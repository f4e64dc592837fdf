// SPDX-License-Identifier: GPL-3.0-or-later
#include "catalogue/ModelDownloadClaim.h"

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "catalogue/MAppGroup.h"
#include "foundation/files/FileLock.h"
#include "reporting/LogMan.h"

namespace
{

// Marks running downloads with flock locks on one file per model key, so that processes can tell a
// live download from an abandoned one. A claim keeps a shared lock for its lifetime, while
// whileAbandoned() tries for the exclusive lock, which is granted only when no shared one is left.
// Each opens the file for itself, and flock belongs to the open file, so they exclude each other
// within one process too.
QString lockFilePath(const QString& modelKey)
{
    return MAppGroup::containerPath() + QStringLiteral("/model-downloads/") + modelKey + QStringLiteral(".lock");
}

int openLockFile(const QString& path)
{
    return ::open(QFile::encodeName(path).constData(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
}

} // namespace

ModelDownloadClaim::ModelDownloadClaim(const QString& modelKey)
{
    const QString path = lockFilePath(modelKey);
    QDir().mkpath(QFileInfo(path).absolutePath());
    m_fd = openLockFile(path);
    // Without LOCK_NB this waits while whileAbandoned() holds the exclusive lock, until its action
    // has ended.
    if (m_fd >= 0 && flockRetryingOnSignal(m_fd, LOCK_SH) == 0)
        return;
    LogMan::shared().error(QStringLiteral("The download of %1 cannot be marked as running with %2: %3")
                               .arg(modelKey, path, QString::fromLocal8Bit(std::strerror(errno))));
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = -1;
}

ModelDownloadClaim::~ModelDownloadClaim()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

bool ModelDownloadClaim::whileAbandoned(const QString& modelKey, const std::function<void()>& action)
{
    const QString path = lockFilePath(modelKey);
    QDir().mkpath(QFileInfo(path).absolutePath());
    const int fd = openLockFile(path);
    // A file that cannot be opened holds no claim either.
    const bool abandoned = fd < 0 || flockRetryingOnSignal(fd, LOCK_EX | LOCK_NB) == 0;
    // The action must not make a claim on the same key: its shared lock would wait for the
    // exclusive one held here.
    if (abandoned)
        action();
    // Closing releases the exclusive lock, and a claim waiting in its constructor can then
    // proceed.
    if (fd >= 0)
        ::close(fd);
    return abandoned;
}
