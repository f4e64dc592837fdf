// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <functional>

#include <QList>
#include <QString>

#include "foundation/url/Url.h"

// Brings every file of whole folder trees down from the cloud drive: finds
// the placeholders (see UrlCloud.h) and waits for each item in turn.
class CloudFileKit final
{
public:
    CloudFileKit() = delete;

    // The placeholders in the folders' trees (hidden items included), in
    // folder order and, within a folder, depth first by name. Empty, with the
    // line "can't access", as soon as a folder cannot be accessed. Caller's
    // thread.
    static QList<Url> getFoldersICloudFiles(const QList<Url>& folders);

    // Downloads every placeholder's item, one after another. For each:
    // onFileStart with the item's name, then, when its wait is over,
    // onFileComplete with the result and the share of the counted
    // placeholders done (at most 1). A folder that cannot be accessed prints
    // "can't access" and ends the run. Blocks until done; meant for a worker
    // thread, where the callbacks are called too. The waits need the main
    // thread's event loop.
    static void downloadICloudFileFolder(const QList<Url>& folders,
        const std::function<void(const QString& fileName)>& onFileStart,
        const std::function<void(bool success, float progress)>& onFileComplete);
};
