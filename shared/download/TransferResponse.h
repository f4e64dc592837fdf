// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>
#include <utility>

#include <QByteArray>
#include <QList>

#include "foundation/url/Url.h"

// The head of an HTTP answer: status, header fields and announced length.
struct TransferResponse {
    // The address that answered (after redirects).
    Url url;
    int statusCode = 0;
    QList<std::pair<QByteArray, QByteArray>> headers;
    // The announced body length; none when the answer announces none.
    std::optional<qint64> expectedContentLength;

    // The value of the first header field named name (ignoring case); none when absent.
    std::optional<QByteArray> headerValue(const QByteArray& name) const;
};
