// SPDX-License-Identifier: GPL-3.0-or-later
#include "PublicIPEndpoint.h"

#include "foundation/net/ServiceAddressKeys.h"
#include "foundation/system/SettingsStore.h"
#include "foundation/url/WebAddress.h"

namespace PublicIPEndpoints
{

// Takes the settings list of one family and keeps each trimmed entry that WebAddress::from accepts
// and the result does not hold yet. Repeats are compared exactly, so two spellings that differ in
// letter case both stay. The list is read anew on each call.
QStringList configured(PublicIPFamily family)
{
    const SettingsKey<QStringList>* key = &ServiceAddressKeys::publicIPHybridEndpoints;
    if (family == PublicIPFamily::ipv4)
        key = &ServiceAddressKeys::publicIPv4Endpoints;
    if (family == PublicIPFamily::ipv6)
        key = &ServiceAddressKeys::publicIPv6Endpoints;
    QStringList addresses;
    const QStringList entries = SettingsStore::standard().get(*key);
    for (const QString& entry : entries) {
        const QString address = entry.trimmed();
        if (WebAddress::from(address) && !addresses.contains(address))
            addresses.append(address);
    }
    return addresses;
}

} // namespace PublicIPEndpoints
