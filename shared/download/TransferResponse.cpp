// SPDX-License-Identifier: GPL-3.0-or-later
#include "download/TransferResponse.h"

// Searches in list order and returns a copy, which stays usable after the response itself is gone.
std::optional<QByteArray> TransferResponse::headerValue(const QByteArray& name) const
{
    for (const auto& [fieldName, value] : headers) {
        if (fieldName.compare(name, Qt::CaseInsensitive) == 0)
            return value;
    }
    return std::nullopt;
}
