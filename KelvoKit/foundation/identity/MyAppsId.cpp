// SPDX-License-Identifier: GPL-3.0-or-later
#include "MyAppsId.h"

namespace MyApps
{

// Converts applications to and from their raw values and names them. The search walks allCases, so
// a new application missing from that array is not found by its raw value.
std::optional<MyAppsId> fromRawValue(qint64 raw)
{
    for (const MyAppsId id : allCases) {
        if (rawValue(id) == raw)
            return id;
    }
    return std::nullopt;
}

qint64 rawValue(MyAppsId id) { return static_cast<qint64>(id); }

QString description(MyAppsId id)
{
    switch (id) {
    case MyAppsId::pixeno:
        return QStringLiteral("Lumvane+");
    case MyAppsId::tidescribe:
        return QStringLiteral("Tidescribe");
    case MyAppsId::framelet:
        return QStringLiteral("Framelet");
    case MyAppsId::glyphbox:
        return QStringLiteral("Glyphbox");
    case MyAppsId::sheafy:
        return QStringLiteral("Sheafy");
    case MyAppsId::cliptide:
        return QStringLiteral("Cliptide");
    case MyAppsId::unset:
        break;
    }
    return QStringLiteral("Unset");
}

// The sign alone decides: -5 gives false, 0 and a positive identifier give true. A new placeholder
// must therefore be negative.
bool hasStoreIdentifier(MyAppsId id) { return rawValue(id) >= 0; }

} // namespace MyApps
