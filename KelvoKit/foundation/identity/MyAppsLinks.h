// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>

#include <QString>

#include "foundation/identity/MyAppsId.h"

// The ways to reach one of the maker's applications outside the store.
enum class MyAppsLink {
    // The application's product slug on the direct-sale web shop; it follows
    // the shop's product-page address.
    webshop,
    // The application's issue tracker: an address kept in the settings
    // (ServiceAddressKeys).
    issueTracker,
    // The application's community-chat invite: an address kept in the
    // settings (ServiceAddressKeys).
    communityChat,
};

// One table keyed by the application, a row for each application that has
// links. An address of the settings is empty while unset, and an empty value
// matches no text.
namespace MyAppsLinks
{

// The application's link of that kind (empty while its address is unset);
// none for unset and for the applications without a row.
std::optional<QString> of(MyAppsId app, MyAppsLink link);
// The application whose link of that kind is raw exactly; none otherwise.
std::optional<MyAppsId> fromRawValue(MyAppsLink link, const QString& raw);

} // namespace MyAppsLinks
