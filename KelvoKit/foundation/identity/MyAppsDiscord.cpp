// SPDX-License-Identifier: GPL-3.0-or-later
#include "MyAppsDiscord.h"

#include "foundation/net/ServiceAddressKeys.h"
#include "foundation/system/SettingsStore.h"

namespace MyAppsDiscords
{

// Maps applications to their chat entry, and that entry to its address and back. The address is
// read from the settings at each call, so a changed setting takes effect at once. The match is
// exact, without trimming.
std::optional<MyAppsDiscord> fromRawValue(const QString& raw)
{
    if (!raw.isEmpty() && raw == rawValue(MyAppsDiscord::pixeno))
        return MyAppsDiscord::pixeno;
    return std::nullopt;
}

QString rawValue(MyAppsDiscord app)
{
    switch (app) {
    case MyAppsDiscord::pixeno:
        break;
    }
    return SettingsStore::standard().get(ServiceAddressKeys::communityChatInvite);
}

std::optional<MyAppsDiscord> of(MyAppsId app)
{
    // Listing the cases without a default lets the compiler warn when a new application is not
    // handled here.
    switch (app) {
    case MyAppsId::pixeno:
        return MyAppsDiscord::pixeno;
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

} // namespace MyAppsDiscords
