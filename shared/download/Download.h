// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <utility>

#include <QObject>
#include <QPointer>

#include "download/DownloadRequest.h"
#include "download/Downloader.h"

// One-call downloads: start a downloader for request that deletes itself once
// it has finished, and connect its finished signal to onFinished in context.
//
// The downloader is a child of context when one is given: destroying context
// stops the download, and onFinished is then not called. The returned pointer
// allows connecting to progressed in the calling turn, and cancel() until the
// downloader is gone.
namespace Download
{

// The downloader of request, deleting itself after finished; a child of context.
Downloader* start(DownloadRequest request, QObject* context);

template <typename Func> QPointer<Downloader> download(DownloadRequest request, QObject* context, Func&& onFinished)
{
    Downloader* downloader = start(std::move(request), context);
    QObject::connect(downloader,
        &Downloader::finished,
        context ? context : static_cast<QObject*>(downloader),
        std::forward<Func>(onFinished));
    return downloader;
}

} // namespace Download
