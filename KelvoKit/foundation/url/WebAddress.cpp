// SPDX-License-Identifier: GPL-3.0-or-later
#include "WebAddress.h"

namespace WebAddress
{

// Relies on Url::fromString giving an empty URL for unusable text: its empty scheme fails the
// first test.
std::optional<Url> from(const QString& text)
{
    const Url url = Url::fromString(text);
    if (url.scheme() != QLatin1String("http") && url.scheme() != QLatin1String("https"))
        return std::nullopt;
    if (url.toQUrl().host().isEmpty())
        return std::nullopt;
    return url;
}

} // namespace WebAddress
