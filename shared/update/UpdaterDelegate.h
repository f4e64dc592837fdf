// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <exception>

#include <QString>

struct AppcastItem;
class Updater;

// What the program tells the updater and hears from it. The updater calls
// these on the main thread and does not own its delegate, which must outlive
// it.
class UpdaterDelegate
{
public:
    virtual ~UpdaterDelegate() = default;

    // The address of the update feed, asked at every check; empty for none,
    // and then the check asks nothing.
    virtual QString feedURLString(const Updater& updater) = 0;
    // The update's file has been downloaded, checked and placed.
    virtual void didDownloadUpdate(const Updater& updater, const AppcastItem& item) = 0;
    // The update's file could not be downloaded, or did not match the feed;
    // nothing of it is left on disk.
    virtual void failedToDownloadUpdate(const Updater& updater, const AppcastItem& item, const std::exception& error)
        = 0;
};
