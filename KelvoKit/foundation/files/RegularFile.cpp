// SPDX-License-Identifier: GPL-3.0-or-later
#include "foundation/files/RegularFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QFile>

namespace RegularFile
{

// Opens a descriptor, checks it with fstat and only then hands it to the QFile, which closes it
// from then on.
bool openForReading(QFile& file, const QString& path)
{
    if (path.isEmpty())
        return false;
    // O_NONBLOCK keeps the open of a pipe without a writer from waiting.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0)
        return false;
    struct stat status {
    };
    const bool regular = ::fstat(fd, &status) == 0 && S_ISREG(status.st_mode);
    const int flags = regular ? ::fcntl(fd, F_GETFL) : -1;
    // Non-blocking mode served only the open, so it is cleared before any read. Until the QFile
    // has taken the descriptor, closing it is this function's task.
    if (flags < 0 || ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0
        || !file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return false;
    }
    return true;
}

} // namespace RegularFile
