// SPDX-License-Identifier: GPL-3.0-or-later
#include "MyAppsLinks.h"

#include <algorithm>
#include <array>

#include "foundation/net/ServiceAddressKeys.h"
#include "foundation/system/SettingsStore.h"

namespace
{

// Keeps the links of an application together in one table row and looks them up both ways. of()
// finds the row by application, fromRawValue() by link text, and both read the text through
// linkOf. The row holds pointers to settings keys rather than addresses, so a changed setting
// shows at the next call.
struct LinkRow {
    MyAppsId app;
    const char* webshopSlug;
    const SettingsKey<QString>* issueTracker;
    const SettingsKey<QString>* communityChat;
};

const std::array<LinkRow, 1>& linkTable()
{
    static const std::array<LinkRow, 1> rows { {
        { MyAppsId::pixeno,
            "lumvane",
            &ServiceAddressKeys::issueTrackerPage,
            &ServiceAddressKeys::communityChatInvite },
    } };
    return rows;
}

QString linkOf(const LinkRow& row, MyAppsLink link)
{
    // The webshop link is a fixed slug that the caller appends to a base address; the other two
    // are complete values from the settings.
    switch (link) {
    case MyAppsLink::webshop:
        return QString::fromLatin1(row.webshopSlug);
    case MyAppsLink::issueTracker:
        return SettingsStore::standard().get(*row.issueTracker);
    case MyAppsLink::communityChat:
        return SettingsStore::standard().get(*row.communityChat);
    }
    return {};
}

} // namespace

namespace MyAppsLinks
{

std::optional<QString> of(MyAppsId app, MyAppsLink link)
{
    const auto& rows = linkTable();
    const auto row = std::find_if(rows.begin(), rows.end(), [app](const LinkRow& r) { return r.app == app; });
    // None means the application has no row, while an unset address comes back as an empty text.
    // KelvoApp's page openers rely on the difference: none opens the fallback page, empty opens
    // nothing.
    if (row == rows.end())
        return std::nullopt;
    return linkOf(*row, link);
}

std::optional<MyAppsId> fromRawValue(MyAppsLink link, const QString& raw)
{
    // An unset address also reads as empty, so without this test an empty text would match its
    // row.
    if (raw.isEmpty())
        return std::nullopt;
    for (const LinkRow& row : linkTable()) {
        if (linkOf(row, link) == raw)
            return row.app;
    }
    return std::nullopt;
}

} // namespace MyAppsLinks
