// SPDX-License-Identifier: GPL-3.0-or-later
#include "download/Download.h"

namespace Download
{

// Creates a downloader as a child of context and ties its deferred deletion to its own finished
// signal.
Downloader* start(DownloadRequest request, QObject* context)
{
    auto* downloader = new Downloader(std::move(request), context);
    QObject::connect(downloader, &Downloader::finished, downloader, &QObject::deleteLater);
    return downloader;
}

} // namespace Download
