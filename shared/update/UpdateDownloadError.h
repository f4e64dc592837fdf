// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <stdexcept>

#include <QString>

// A downloaded update that cannot be kept. Its what() is the text users see.
// Transfer failures keep their own DownloadingError.
class UpdateDownloadError final : public std::runtime_error
{
public:
    enum class Kind {
        noFolder, // there is no download folder, or it cannot be made
        lengthMismatch, // the file's size is not the feed's length
        checksumMismatch, // the file's SHA-256 is not the feed's
        placement, // the file could not be read or put in place
    };

    static UpdateDownloadError noFolder(const QString& folder);
    static UpdateDownloadError lengthMismatch(qint64 expected);
    static UpdateDownloadError checksumMismatch();
    static UpdateDownloadError placement(const QString& cause);

    Kind kind() const { return m_kind; }

private:
    UpdateDownloadError(Kind kind, const QString& message);

    Kind m_kind;
};
