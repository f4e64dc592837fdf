// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>

#include <QList>

#include "foundation/url/Url.h"

// Receives the reports of a PhotoTask, on the main thread.
class PhotoTaskDelegate
{
public:
    virtual ~PhotoTaskDelegate() = default;

    // The overall progress: (failed items + the loads' fractions) / items.
    virtual void photoTaskDidUpdate(float progress) = 0;
    // Every item has been copied or has failed: the copied files in the order
    // their copies finished, and the destination folder (none when it could
    // not be created).
    virtual void photoTaskDidFinish(const QList<Url>& results, const std::optional<Url>& folder) = 0;
};
