// SPDX-License-Identifier: GPL-3.0-or-later
#include "update/MUpdaterViewModelHelper.h"

#include "foundation/system/SettingsStore.h"
#include "reporting/MTrack.h"
#include "update/UpdateHostKeys.h"

// Answers the updater's questions and records its download outcomes as usage events. The feed
// address is rebuilt from the settings on each request, so a changed host takes effect at the next
// one.
MUpdaterViewModelHelper& MUpdaterViewModelHelper::shared()
{
    static MUpdaterViewModelHelper instance;
    return instance;
}

QString MUpdaterViewModelHelper::feedURLString(const Updater&)
{
    QString host = SettingsStore::standard().get(UpdateHostKeys::updateHost).trimmed();
    while (host.endsWith(QLatin1Char('/')))
        host.chop(1);
    if (host.isEmpty())
        return QString();
    return host + QLatin1String(releaseFeedPath);
}

void MUpdaterViewModelHelper::didDownloadUpdate(const Updater&, const AppcastItem&)
{
    MTrack::track(MTrackEvent::updateSuccess);
}

void MUpdaterViewModelHelper::failedToDownloadUpdate(const Updater&, const AppcastItem&, const std::exception&)
{
    MTrack::track(MTrackEvent::updateFail);
}
