// SPDX-License-Identifier: GPL-3.0-or-later
#include "catalogue/Keys.h"

#include "foundation/KelvoApp.h"
#include "foundation/SettingsStore.h"

namespace Keys
{

// Gives the device identifier: a value stored under deviceUuid wins, and the hardware identifier
// is the fallback, which is not written back.
QString deviceUuidValue(const SettingsStore& store)
{
    if (auto stored = store.get(deviceUuid))
        return *stored;
    return KelvoApp::hardwareUUID();
}

QString deviceUuidValue() { return deviceUuidValue(SettingsStore::standard()); }

} // namespace Keys
