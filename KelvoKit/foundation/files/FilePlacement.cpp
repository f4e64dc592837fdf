// SPDX-License-Identifier: GPL-3.0-or-later
#include "foundation/files/FilePlacement.h"

#include <array>
#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <system_error>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>

namespace FilePlacement
{

namespace
{

    std::filesystem::path nativePath(const QString& path) { return { QFile::encodeName(path).toStdString() }; }

    QString errorText(const std::error_code& error) { return QString::fromLocal8Bit(error.message()); }

    QString errnoText(int error) { return errorText(std::error_code(error, std::generic_category())); }

    // Copies the bytes and the permissions of source into the existing file
    // destination; 0 or the errno value of the step that failed, so a full
    // disk says so (the standard library's copy turns a short write into an
    // input/output error).
    int copyContents(const QString& source, const QString& destination)
    {
        const int in = ::open(QFile::encodeName(source).constData(), O_RDONLY | O_CLOEXEC);
        if (in < 0)
            return errno;
        const int out = ::open(QFile::encodeName(destination).constData(), O_WRONLY | O_TRUNC | O_CLOEXEC);
        if (out < 0) {
            const int error = errno;
            ::close(in);
            return error;
        }
        int error = 0;
        std::array<char, 1 << 16> buffer {};
        while (error == 0) {
            const ssize_t got = ::read(in, buffer.data(), buffer.size());
            if (got < 0 && errno == EINTR)
                continue;
            if (got < 0) {
                error = errno;
                break;
            }
            if (got == 0)
                break;
            const char* next = buffer.data();
            auto left = static_cast<std::size_t>(got);
            while (left > 0) {
                const ssize_t written = ::write(out, next, left);
                if (written < 0 && errno == EINTR)
                    continue;
                if (written < 0) {
                    error = errno;
                    break;
                }
                next += written;
                left -= static_cast<std::size_t>(written);
            }
        }
        struct stat status {
        };
        if (error == 0 && ::fstat(in, &status) != 0)
            error = errno;
        if (error == 0 && ::fchmod(out, status.st_mode & 07777) != 0)
            error = errno;
        if (error == 0 && ::fsync(out) != 0)
            error = errno;
        if (::close(out) != 0 && error == 0)
            error = errno;
        ::close(in);
        return error;
    }

    // Copies source into a new file beside destination and renames that over it.
    std::optional<QString> copyReplacing(const QString& source, const QString& destination)
    {
        QTemporaryFile staged(QFileInfo(destination).absoluteDir().filePath(QStringLiteral(".placing-XXXXXX")));
        if (!staged.open())
            return staged.errorString();
        staged.close();
        if (const int copyError = copyContents(source, staged.fileName()))
            return errnoText(copyError);
        std::error_code error;
        std::filesystem::rename(nativePath(staged.fileName()), nativePath(destination), error);
        if (error)
            return errorText(error);
        staged.setAutoRemove(false);
        std::filesystem::remove(nativePath(source), error);
        return std::nullopt;
    }

    // rename() that fails with EEXIST instead of replacing; 0 or an errno value.
    int renameNoReplace(const QString& source, const QString& destination)
    {
        const QByteArray from = QFile::encodeName(source);
        const QByteArray to = QFile::encodeName(destination);
        if (::renameat2(AT_FDCWD, from.constData(), AT_FDCWD, to.constData(), RENAME_NOREPLACE) == 0)
            return 0;
        if (errno != EINVAL && errno != ENOSYS && errno != EOPNOTSUPP)
            return errno;
        // The file system lacks the flag. A second name fails on a taken one;
        // the old name goes once the new one holds the file.
        if (::link(from.constData(), to.constData()) == 0) {
            ::unlink(from.constData());
            return 0;
        }
        if (errno != EPERM && errno != EOPNOTSUPP)
            return errno;
        // No hard links either (FAT): claim the name exclusively, then rename
        // over that claim of our own.
        const int fd = ::open(to.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (fd < 0)
            return errno;
        ::close(fd);
        if (::rename(from.constData(), to.constData()) == 0)
            return 0;
        const int error = errno;
        ::unlink(to.constData());
        return error;
    }

    MoveResult failure(int error)
    {
        MoveResult result;
        result.destinationTaken = error == EEXIST;
        result.errorText = errnoText(error);
        return result;
    }

    // Copies source into a new file beside destination and moves that to
    // destination unless the name is taken.
    MoveResult copyNoReplace(const QString& source, const QString& destination)
    {
        QTemporaryFile staged(QFileInfo(destination).absoluteDir().filePath(QStringLiteral(".placing-XXXXXX")));
        if (!staged.open())
            return { false, false, staged.errorString() };
        staged.close();
        if (const int copyError = copyContents(source, staged.fileName()))
            return { false, false, errnoText(copyError) };
        if (const int renameError = renameNoReplace(staged.fileName(), destination))
            return failure(renameError);
        staged.setAutoRemove(false);
        std::error_code error;
        std::filesystem::remove(nativePath(source), error);
        return { true, false, QString() };
    }

} // namespace

MoveResult moveNoReplace(const QString& source, const QString& destination)
{
    const int error = renameNoReplace(source, destination);
    if (error == 0)
        return { true, false, QString() };
    if (error == EXDEV)
        return copyNoReplace(source, destination);
    return failure(error);
}

std::optional<QString> moveReplacing(const QString& source, const QString& destination)
{
    std::error_code error;
    std::filesystem::rename(nativePath(source), nativePath(destination), error);
    if (!error)
        return std::nullopt;
    if (error == std::errc::cross_device_link)
        return copyReplacing(source, destination);
    return errorText(error);
}

} // namespace FilePlacement
