// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>
#include <stdexcept>

#include <QString>

#include "download/TransferError.h"
#include "download/TransferResponse.h"

// A failed download. Its what() is the text users see. Cancellation is not a
// DownloadingError: it ends a download with CancellationError.
class DownloadingError final : public std::runtime_error
{
public:
    enum class Kind {
        timeout, // no data moved for longer than the time-out
        network, // any other transport failure
        response, // an HTTP status other than 200 or 304
        io, // the file could not be moved into place or dated
    };

    static DownloadingError timeout(const TransferError& cause);
    static DownloadingError network(const TransferError& cause);
    static DownloadingError response(const TransferResponse& response);
    static DownloadingError io(const QString& cause);

    Kind kind() const { return m_kind; }
    // The underlying error's text (timeout, network, io); empty for response.
    QString cause() const { return m_cause; }
    // The server's answer (response only).
    const std::optional<TransferResponse>& httpResponse() const { return m_response; }

private:
    DownloadingError(Kind kind, const QString& message, QString cause, std::optional<TransferResponse> response);

    Kind m_kind;
    QString m_cause;
    std::optional<TransferResponse> m_response;
};
