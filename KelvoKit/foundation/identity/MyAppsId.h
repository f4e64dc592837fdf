// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>
#include <optional>

#include <QString>

#include "foundation/system/SettingsKey.h"

// The maker's applications: this product, the maker's other applications
// (which the promotion panel presents) and unset. The raw value is the
// application's numeric identifier in the application store; unset is 0.
// The other applications' store identifiers are not known to this program:
// until they are, each carries a negative placeholder, which names no store
// page (KelvoApp::getAppStoreURL gives none for it).
enum class MyAppsId : qint64 {
    pixeno = 6478124510,
    tidescribe = -1,
    framelet = -2,
    glyphbox = -3,
    sheafy = -4,
    cliptide = -5,
    unset = 0,
};

namespace MyApps
{

// Every case, in declaration order: this product, the other applications,
// unset last.
inline constexpr std::array<MyAppsId, 7> allCases { MyAppsId::pixeno,
    MyAppsId::tidescribe,
    MyAppsId::framelet,
    MyAppsId::glyphbox,
    MyAppsId::sheafy,
    MyAppsId::cliptide,
    MyAppsId::unset };

// The case for a raw value: 0 is unset, an application's store identifier its
// case, anything else none.
std::optional<MyAppsId> fromRawValue(qint64 raw);
qint64 rawValue(MyAppsId id);
// The application's display name ("Lumvane+" for this product, "Unset").
QString description(MyAppsId id);
// False for the placeholders of applications whose store identifier is not
// known; true for this product and unset.
bool hasStoreIdentifier(MyAppsId id);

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
