// SPDX-License-Identifier: GPL-3.0-or-later
#include "foundation/files/FileLock.h"

#include <cerrno>

#include <sys/file.h>

// Repeats flock only after EINTR; other errors, such as EWOULDBLOCK with LOCK_NB, return at once.
int flockRetryingOnSignal(int fd, int operation)
{
    int result = 0;
    do {
        result = ::flock(fd, operation);
    } while (result != 0 && errno == EINTR);
    return result;
}
