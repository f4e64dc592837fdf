// SPDX-License-Identifier: GPL-3.0-or-later
#include "MyAppsIssue.h"

#include "foundation/net/ServiceAddressKeys.h"
#include "foundation/system/SettingsStore.h"

namespace MyAppsIssues
{

// Maps applications to their issue tracker entry, and that entry to its address and back. The
// address comes from the settings at each call and is compared exactly, so surrounding spaces
// prevent a match.
std::optional<MyAppsIssue> fromRawValue(const QString& raw)
{
    if (!raw.isEmpty() && raw == rawValue(MyAppsIssue::pixeno))
        return MyAppsIssue::pixeno;
    return std::nullopt;
}

QString rawValue(MyAppsIssue app)
{
    switch (app) {
    case MyAppsIssue::pixeno:
        break;
    }
    return SettingsStore::standard().get(ServiceAddressKeys::issueTrackerPage);
}

std::optional<MyAppsIssue> of(MyAppsId app)
{
    // Applications without an entry are listed by name, so adding one to the enumeration can raise
    // a compiler warning here.
    switch (app) {
    case MyAppsId::pixeno:
        return MyAppsIssue::pixeno;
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

} // namespace MyAppsIssues
