// SPDX-License-Identifier: GPL-3.0-or-later
#include "settings/Keys.h"

#include "foundation/identity/KelvoApp.h"
#include "foundation/system/SettingsStore.h"

namespace Keys
{

// Looks for a stored identifier first and stores nothing itself, so a value stored later takes
// over at the next read.
QString deviceUuidValue(const SettingsStore& store)
{
    if (auto stored = store.get(deviceUuid))
        return *stored;
    return KelvoApp::hardwareUUID();
}

QString deviceUuidValue() { return deviceUuidValue(SettingsStore::standard()); }

} // namespace Keys
