// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>
#include <optional>

#include <QString>

#include "foundation/system/SettingsKey.h"

// The stroke width of the pencil-sketch model. The raw value is 0, 1 or 2.
enum class SketchPenStyle {
    thin = 0,
    normal = 1,
    thick = 2,
};

namespace SketchPenStyles
{

// Every style, thin to thick: the order of the model selector's entries.
inline constexpr std::array<SketchPenStyle, 3> allCases {
    SketchPenStyle::thin, SketchPenStyle::normal, SketchPenStyle::thick
};

int rawValue(SketchPenStyle style);
// The style whose raw value is raw; none for any other number.
std::optional<SketchPenStyle> fromRawValue(int raw);
// The style's menu label: the application text "textThin", "textNormal" or
// "textThick" (each resolved once per process).
QString description(SketchPenStyle style);

} // namespace SketchPenStyles

// Stored as its raw value; a stored number that is no style reads as the key's
// default.
template <> struct SettingsCodec<SketchPenStyle> {
    static QVariant encode(SketchPenStyle v) { return SettingsCodec<int>::encode(SketchPenStyles::rawValue(v)); }
    static std::optional<SketchPenStyle> decode(const QVariant& v)
    {
        const auto raw = SettingsCodec<int>::decode(v);
        return raw ? SketchPenStyles::fromRawValue(*raw) : std::nullopt;
    }
};
