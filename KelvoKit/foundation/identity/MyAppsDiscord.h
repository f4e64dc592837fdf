// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>

#include <QString>

#include "foundation/identity/MyAppsId.h"

// The maker's applications with their community-chat invite. The raw value is the
// address, kept in the settings (ServiceAddressKeys); it is empty while
// unset, and an empty address matches no text.
enum class MyAppsDiscord {
    pixeno,
};

namespace MyAppsDiscords
{

// The case whose address is raw exactly; none otherwise.
std::optional<MyAppsDiscord> fromRawValue(const QString& raw);
QString rawValue(MyAppsDiscord app);
// The entry of an application; none for unset and for the other
// applications, which have no entry here.
std::optional<MyAppsDiscord> of(MyAppsId app);

} // namespace MyAppsDiscords
