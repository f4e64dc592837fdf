// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "update/UpdaterDelegate.h"

// The program's side of the updater: the address of the release feed and the
// usage events of update downloads. Stateless; one instance for the process.
class MUpdaterViewModelHelper final : public UpdaterDelegate
{
public:
    // The release feed's path on the update host.
    static constexpr const char* releaseFeedPath = "/Lumvane/appcast.xml";

    // Made on first use, kept for the life of the process.
    static MUpdaterViewModelHelper& shared();

    // The update host (UpdateHostKeys) followed by the release feed's path;
    // empty while no host is set.
    QString feedURLString(const Updater& updater) override;
    // Usage event 7.
    void didDownloadUpdate(const Updater& updater, const AppcastItem& item) override;
    // Usage event 8; the error is left to the updater.
    void failedToDownloadUpdate(const Updater& updater, const AppcastItem& item, const std::exception& error) override;
};
