// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>

#include <QString>

#include "foundation/system/SettingsKey.h"

// The style variant of the cartoon model: each style loads its own model file.
// The raw value is the style's letter.
enum class CartoonStyle {
    styleA,
    styleB,
};

namespace CartoonStyles
{

// "A" or "B".
QString rawValue(CartoonStyle style);
// The style whose letter is raw (exact match); none for any other text.
std::optional<CartoonStyle> fromRawValue(const QString& raw);

} // namespace CartoonStyles

// Stored as its raw value; a stored text that is no style reads as the key's
// default.
template <> struct SettingsCodec<CartoonStyle> {
    static QVariant encode(CartoonStyle v) { return CartoonStyles::rawValue(v); }
    static std::optional<CartoonStyle> decode(const QVariant& v)
    {
        const auto raw = SettingsCodec<QString>::decode(v);
        return raw ? CartoonStyles::fromRawValue(*raw) : std::nullopt;
    }
};
