// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>

#include <QString>

#include "foundation/identity/MyAppsId.h"

// The maker's applications on the direct-sale web shop; the raw value is the
// application's product slug, which follows the shop's product-page address.
enum class MyAppsWebshop {
    pixeno,
};

namespace MyAppsWebshops
{

// The case whose slug is raw exactly; none otherwise.
std::optional<MyAppsWebshop> fromRawValue(const QString& raw);
QString rawValue(MyAppsWebshop app);
// The shop entry of an application; none for unset and for the other
// applications, which have no entry here.
std::optional<MyAppsWebshop> of(MyAppsId app);

} // namespace MyAppsWebshops
