// SPDX-License-Identifier: GPL-3.0-or-later
#include "ModelInstallLock.h"

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "foundation/system/AppError.h"
#include "foundation/files/FileLock.h"
#include "inference/ModelLog.h"

namespace
{

// Holds an exclusive flock on a file beside the models folder from construction to destruction.
// The constructor first tries without waiting, and logs and blocks only when the lock is taken.
// Error texts come from errno, so they must be built before another call changes it.
AppError lockError(const QString& path)
{
    return AppError(QStringLiteral("The models folder cannot be locked with %1: %2")
                        .arg(path, QString::fromLocal8Bit(std::strerror(errno))));
}

} // namespace

ModelInstallLock::ModelInstallLock(const QString& modelsDir)
{
    const QString path = lockFilePath(modelsDir);
    QDir().mkpath(QFileInfo(path).absolutePath());
    m_fd = ::open(QFile::encodeName(path).constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (m_fd < 0)
        throw lockError(path);
    if (flockRetryingOnSignal(m_fd, LOCK_EX | LOCK_NB) == 0)
        return;
    if (errno == EWOULDBLOCK) {
        ModelLog::info(QStringLiteral("Another program is installing models. Waiting for it to finish"));
        if (flockRetryingOnSignal(m_fd, LOCK_EX) == 0)
            return;
    }
    // The error is built before close can alter errno; the descriptor is closed here because a
    // throwing constructor's destructor does not run.
    const AppError error = lockError(path);
    ::close(m_fd);
    throw error;
}

ModelInstallLock::~ModelInstallLock() { ::close(m_fd); }

QString ModelInstallLock::lockFilePath(const QString& modelsDir)
{
    // Without cleanPath a trailing slash would put the file inside the folder: "/data/models/"
    // gives "/data/models.lock".
    return QFileInfo(QDir::cleanPath(modelsDir)).absolutePath() + QStringLiteral("/models.lock");
}
