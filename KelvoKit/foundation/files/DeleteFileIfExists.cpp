// SPDX-License-Identifier: GPL-3.0-or-later
#include "DeleteFileIfExists.h"

#include <filesystem>
#include <system_error>

#include "foundation/system/AppError.h"

// Looks at the item without following a link, then removes it with its contents. Failures arrive
// as error codes and are turned into one AppError at the end.
void deleteFileIfExists(const QString& path)
{
    const std::filesystem::path target(path.toStdString());
    std::error_code error;
    const auto status = std::filesystem::symlink_status(target, error);
    // A missing item may set the error code as well, so this test has to come before the error is
    // looked at.
    if (status.type() == std::filesystem::file_type::not_found)
        return;
    if (!error)
        std::filesystem::remove_all(target, error);
    if (error) {
        throw AppError(
            QStringLiteral("%1 cannot be removed: %2").arg(path, QString::fromLocal8Bit(error.message().c_str())));
    }
}
