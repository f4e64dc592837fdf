// SPDX-License-Identifier: GPL-3.0-or-later
#include "DefaultsExt.h"

#include <limits>

#include "foundation/system/SettingsStore.h"

namespace DefaultsExt
{

// Raises a stored integer by decoding, adding and encoding it again; a value that does not decode
// counts as 0 and becomes 1.
void increment(SettingsStore& store, const QString& key)
{
    const qlonglong current = SettingsCodec<qlonglong>::decode(store.rawValue(key)).value_or(0);
    // Adding to the maximum would be signed overflow, which is undefined.
    const qlonglong next = current == std::numeric_limits<qlonglong>::max() ? current : current + 1;
    store.setRawValue(key, SettingsCodec<qlonglong>::encode(next));
}

} // namespace DefaultsExt
