// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <exception>
#include <functional>

#include <QString>

#include "foundation/url/Url.h"

struct AppcastItem;

// What the user sees of the updater. The updater calls these on the main
// thread; each returns at once.
class UpdaterUserDriver
{
public:
    virtual ~UpdaterUserDriver() = default;

    // A newer version than installedVersion is offered; reply gets the
    // user's answer (true: download it), at most once, on the main thread.
    virtual void showUpdateFound(
        const AppcastItem& item, const QString& installedVersion, std::function<void(bool download)> reply)
        = 0;
    // A check the user asked for found nothing newer than installedVersion.
    virtual void showUpdateNotFound(const QString& installedVersion) = 0;
    // A check the user asked for failed.
    virtual void showUpdaterError(const std::exception& error) = 0;
    // The update's file is in place.
    virtual void showDownloadedUpdate(const Url& file) = 0;
    // The download the user started failed.
    virtual void showDownloadError(const std::exception& error) = 0;
};
