// SPDX-License-Identifier: GPL-3.0-or-later
#include "models/ModelHostMessage.h"

#include "download/ModelHostKeys.h"
#include "foundation/system/SettingsStore.h"
#include "settings/AppText.h"

namespace ModelHostMessage
{

// Words the error for a host without a download address, telling a setting that is blank from one
// whose text gave no address; both texts receive the setting's key and the settings file's path.
QString noAddress(bool backup)
{
    const SettingsKey<QString>& key = backup ? ModelHostKeys::backupHost : ModelHostKeys::primaryHost;
    const SettingsStore& settings = SettingsStore::standard();
    const QString file = settings.filePath();
    // Trimmed, so a value of spaces alone counts as blank.
    if (settings.get(key).trimmed().isEmpty()) {
        const QString& text = backup ? AppText::textNoBackupModelServerSetUp() : AppText::textNoModelServerSetUp();
        return text.arg(key.name, file);
    }
    return AppText::textModelServerAddressNotUsed().arg(key.name, file);
}

} // namespace ModelHostMessage
