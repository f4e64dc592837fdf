// SPDX-License-Identifier: GPL-3.0-or-later
#include "settings/CartoonStyle.h"

namespace CartoonStyles
{

// Maps each cartoon style to its letter and back; the reverse lookup compares against rawValue(),
// so the letters are spelled in one place only.
QString rawValue(CartoonStyle style)
{
    switch (style) {
    case CartoonStyle::styleA:
        break;
    case CartoonStyle::styleB:
        return QStringLiteral("B");
    }
    return QStringLiteral("A");
}

std::optional<CartoonStyle> fromRawValue(const QString& raw)
{
    // A style absent from this list would be stored but never read back.
    for (const CartoonStyle style : { CartoonStyle::styleA, CartoonStyle::styleB }) {
        if (rawValue(style) == raw)
            return style;
    }
    return std::nullopt;
}

} // namespace CartoonStyles
