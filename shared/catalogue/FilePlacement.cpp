// SPDX-License-Identifier: GPL-3.0-or-later
#include "catalogue/FilePlacement.h"

#include <filesystem>
#include <system_error>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>

namespace FilePlacement
{

namespace
{

    // Puts a file in place by renaming it over the destination, and falls back to a copy only when
    // the rename reports that the two paths lie on different file systems. Both routes end in a
    // rename within one file system, so the destination never shows a half-written file. Errors
    // are collected as std::error_code and leave as text; an empty optional means success.
    std::filesystem::path nativePath(const QString& path) { return { QFile::encodeName(path).toStdString() }; }

    QString errorText(const std::error_code& error) { return QString::fromLocal8Bit(error.message()); }

    // Copies source into a new file beside destination and renames that over it.
    std::optional<QString> copyReplacing(const QString& source, const QString& destination)
    {
        QTemporaryFile staged(QFileInfo(destination).absoluteDir().filePath(QStringLiteral(".placing-XXXXXX")));
        if (!staged.open())
            return staged.errorString();
        // Closing keeps the staged file and its unique name; the copy below writes to it by path.
        staged.close();
        std::error_code error;
        std::filesystem::copy_file(nativePath(source),
            nativePath(staged.fileName()),
            std::filesystem::copy_options::overwrite_existing,
            error);
        if (!error)
            std::filesystem::rename(nativePath(staged.fileName()), nativePath(destination), error);
        if (error)
            return errorText(error);
        // Auto removal stays on up to here, so each failing return above deletes the staged copy.
        staged.setAutoRemove(false);
        // The new file is already in place, so the result of this removal does not change the
        // success returned.
        std::filesystem::remove(nativePath(source), error);
        return std::nullopt;
    }

} // namespace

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
