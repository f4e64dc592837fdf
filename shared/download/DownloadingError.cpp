// SPDX-License-Identifier: GPL-3.0-or-later
#include "download/DownloadingError.h"

#include <utility>

#include <QCoreApplication>

// Builds the errors a download run can end with. Each factory picks a kind and a translated
// message for the user, and keeps the underlying cause as separate text. Only an unexpected HTTP
// answer carries the response itself, in which case the cause stays empty.
DownloadingError::DownloadingError(
    Kind kind, const QString& message, QString cause, std::optional<TransferResponse> response)
    : std::runtime_error(message.toStdString())
    , m_kind(kind)
    , m_cause(std::move(cause))
    , m_response(std::move(response))
{
}

DownloadingError DownloadingError::timeout(const TransferError& cause)
{
    return { Kind::timeout,
        QCoreApplication::translate("DownloadingError", "The download timed out. %1").arg(cause.message),
        cause.message,
        std::nullopt };
}

DownloadingError DownloadingError::network(const TransferError& cause)
{
    return { Kind::network,
        QCoreApplication::translate("DownloadingError", "The download failed: %1").arg(cause.message),
        cause.message,
        std::nullopt };
}

DownloadingError DownloadingError::response(const TransferResponse& response)
{
    // The two arg() calls fill the placeholders in order, so a 404 puts 404 in %1 and the answer's
    // address in %2.
    return { Kind::response,
        QCoreApplication::translate("DownloadingError", "The server answered with HTTP status %1 for %2.")
            .arg(response.statusCode)
            .arg(response.url.absoluteString()),
        QString(),
        response };
}

DownloadingError DownloadingError::io(const QString& cause)
{
    // The cause is plain text here because saving fails locally, without a TransferError.
    return { Kind::io,
        QCoreApplication::translate("DownloadingError", "The downloaded file could not be saved: %1").arg(cause),
        cause,
        std::nullopt };
}
