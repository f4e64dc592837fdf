// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <chrono>
#include <optional>
#include <utility>

#include <QList>
#include <QString>

#include "foundation/url/Url.h"

// One request of the URL-loading layer. It never uses a locally cached answer.
struct TransferRequest {
    enum class Method { get, head };

    Url url;
    Method method = Method::get;
    // Header fields, sent as given (names are distinct ignoring case).
    QList<std::pair<QString, QString>> headers;
    // The longest time without any data moving before the task times out;
    // none: no limit.
    std::optional<std::chrono::milliseconds> timeout;
};
