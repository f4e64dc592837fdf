// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>

#include "foundation/system/SettingsKey.h"

// The enlarge factor of the scalable super-resolution models: 1x brings the
// result back to the size of the model's input, 2x doubles it, 4x keeps the
// model's own output. The raw value is the factor, also used in result names.
enum class EnlargeOption {
    enlarge1X = 1,
    enlarge2X = 2,
    enlarge4X = 4,
};

namespace EnlargeOptions
{

int rawValue(EnlargeOption option);
// The option whose factor is raw; none for any other number.
std::optional<EnlargeOption> fromRawValue(int raw);

} // namespace EnlargeOptions

// Stored as its raw value; a stored number that is no option reads as the
// key's default.
template <> struct SettingsCodec<EnlargeOption> {
    static QVariant encode(EnlargeOption v) { return SettingsCodec<int>::encode(EnlargeOptions::rawValue(v)); }
    static std::optional<EnlargeOption> decode(const QVariant& v)
    {
        const auto raw = SettingsCodec<int>::decode(v);
        return raw ? EnlargeOptions::fromRawValue(*raw) : std::nullopt;
    }
};
