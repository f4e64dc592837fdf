// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "foundation/system/SettingsKey.h"

// The update checker's own settings, kept in the program's settings file
// beside the application's keys but read only by the checker.
namespace UpdaterKeys
{

inline const SettingsKey<bool> automaticallyChecksForUpdates { QStringLiteral("updater_automatic_checks"),
    true,
    "check for a new version in the background when the program starts" };

} // namespace UpdaterKeys
