// SPDX-License-Identifier: GPL-3.0-or-later
#include "update/UpdateDownloadError.h"

#include <QCoreApplication>

// Builds the errors for an update that arrived but cannot be kept, or has no folder to go to. Like
// the feed errors, they join a kind with translated user text, held as UTF-8 in the base class.
UpdateDownloadError::UpdateDownloadError(Kind kind, const QString& message)
    : std::runtime_error(message.toStdString())
    , m_kind(kind)
{
}

UpdateDownloadError UpdateDownloadError::noFolder(const QString& folder)
{
    return { Kind::noFolder,
        QCoreApplication::translate(
            "UpdateDownloadError", "The update cannot be saved: there is no download folder (%1).")
            .arg(folder) };
}

UpdateDownloadError UpdateDownloadError::lengthMismatch(qint64 expected)
{
    // Serves both a transfer that overran and a file of the wrong size. "Nothing was kept" holds
    // because UpdateDownload removes the staging file before passing the error on.
    return { Kind::lengthMismatch,
        QCoreApplication::translate("UpdateDownloadError",
            "The downloaded update is damaged: it is not the announced %1 bytes long. Nothing was kept.")
            .arg(expected) };
}

UpdateDownloadError UpdateDownloadError::checksumMismatch()
{
    return { Kind::checksumMismatch,
        QCoreApplication::translate("UpdateDownloadError",
            "The downloaded update is damaged: its checksum does not match the announced one. Nothing was kept.") };
}

UpdateDownloadError UpdateDownloadError::placement(const QString& cause)
{
    // The cause is shown as given, so callers pass text fit for users.
    return { Kind::placement,
        QCoreApplication::translate("UpdateDownloadError", "The downloaded update could not be saved: %1").arg(cause) };
}
