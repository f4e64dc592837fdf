// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

#include "foundation/system/SettingsKey.h"

// Where new versions are announced. No host is built in: while the key is
// empty there is no update feed and no check asks anything.
namespace UpdateHostKeys
{

inline const SettingsKey<QString> updateHost { QStringLiteral("update_host"),
    QString(),
    "http(s) base address of the update host; \"/Lumvane/appcast.xml\" follows it" };

} // namespace UpdateHostKeys
