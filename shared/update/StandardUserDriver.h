// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "update/UpdaterUserDriver.h"

// The updater's own user interface, through the library's seams: the offer
// is an alert with a download and a later button (non-blocking), "up to date"
// an informational alert, errors critical alerts (posted to the main queue),
// and a downloaded file is shown selected in the file manager.
class StandardUserDriver final : public UpdaterUserDriver
{
public:
    // Release notes longer than this are cut, so the alert stays on screen.
    static constexpr qsizetype releaseNotesLimit = 1500;

    void showUpdateFound(
        const AppcastItem& item, const QString& installedVersion, std::function<void(bool download)> reply) override;
    void showUpdateNotFound(const QString& installedVersion) override;
    void showUpdaterError(const std::exception& error) override;
    void showDownloadedUpdate(const Url& file) override;
    void showDownloadError(const std::exception& error) override;
};
