// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

#include "foundation/system/SettingsKey.h"

// Where model archives are downloaded from. Each value is a base address
// (scheme and host, optionally a port and a leading path); the fixed path of
// each host follows it. No host is built in: while a key is empty, models
// have no download address.
namespace ModelHostKeys
{

inline const SettingsKey<QString> primaryHost { QStringLiteral("model_download_host"),
    QString(),
    "base address of the model repository; \"/Tavelin/LumvanePlus/resolve/main\" follows it" };
inline const SettingsKey<QString> backupHost { QStringLiteral("model_backup_download_host"),
    QString(),
    "base address of the backup download host; \"/pixeno\" follows it" };

} // namespace ModelHostKeys
