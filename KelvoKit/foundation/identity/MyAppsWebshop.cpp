// SPDX-License-Identifier: GPL-3.0-or-later
#include "MyAppsWebshop.h"

namespace MyAppsWebshops
{

// Maps shop entries to product slugs and applications to shop entries; fromRawValue compares with
// the result of rawValue, so the slug is spelled in one place.
std::optional<MyAppsWebshop> fromRawValue(const QString& raw)
{
    if (raw == rawValue(MyAppsWebshop::pixeno))
        return MyAppsWebshop::pixeno;
    return std::nullopt;
}

QString rawValue(MyAppsWebshop app)
{
    switch (app) {
    case MyAppsWebshop::pixeno:
        break;
    }
    return QStringLiteral("lumvane");
}

std::optional<MyAppsWebshop> of(MyAppsId app)
{
    // Ids without an entry are listed rather than caught by a default, so a new id can raise a
    // compiler warning.
    switch (app) {
    case MyAppsId::pixeno:
        return MyAppsWebshop::pixeno;
    case MyAppsId::tidescribe:
    case MyAppsId::framelet:
    case MyAppsId::glyphbox:
    case MyAppsId::sheafy:
    case MyAppsId::cliptide:
    case MyAppsId::unset:
        break;
    }
    return std::nullopt;
}

} // namespace MyAppsWebshops
