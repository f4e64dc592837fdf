// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>

#include <QString>

#include "foundation/system/SettingsKey.h"

// Which of the maker's applications the running program is. The raw value is
// the application's numeric identifier in the application store; unset is 0.
enum class MyAppsId : qint64 {
    pixeno = 6478124510,
    unset = 0,
};

namespace MyApps
{

// The case for a raw value: 0 is unset, an application's store identifier its
// case, anything else none.
std::optional<MyAppsId> fromRawValue(qint64 raw);
qint64 rawValue(MyAppsId id);
// The application's display name ("Lumvane+" for this product, "Unset").
QString description(MyAppsId id);

} // namespace MyApps

// Stored as its raw value.
template <> struct SettingsCodec<MyAppsId> {
    static QVariant encode(MyAppsId v) { return QVariant::fromValue(static_cast<qlonglong>(MyApps::rawValue(v))); }
    static std::optional<MyAppsId> decode(const QVariant& v)
    {
        const auto raw = SettingsCodec<qint64>::decode(v);
        return raw ? MyApps::fromRawValue(*raw) : std::nullopt;
    }
};
