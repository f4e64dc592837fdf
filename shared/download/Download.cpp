// SPDX-License-Identifier: GPL-3.0-or-later
#include "download/Download.h"

#include <utility>
#include <variant>

namespace
{

using Items = QList<Downloader::Item>;
using Sources = QList<Downloader::Source>;

// Registers the handler with the registration that matches its kind.
void registerProgress(Downloader& downloader, Downloader::ProgressHandler handler)
{
    downloader.progress(std::move(handler));
}
void registerProgress(Downloader& downloader, Downloader::ItemProgressHandler handler)
{
    downloader.progress(std::move(handler));
}
void registerProgress(Downloader& downloader, Downloader::TotalProgressHandler handler)
{
    downloader.progress(std::move(handler));
}
void registerProgress(Downloader& downloader, Downloader::RateHandler handler)
{
    downloader.progressRate(std::move(handler));
}
void registerProgress(Downloader& downloader, AnyProgressHandler handler)
{
    std::visit([&downloader](auto kind) { registerProgress(downloader, std::move(kind)); }, std::move(handler));
}

// The downloader lives until its end (or its context's) and then deletes itself.
template <typename List, typename... Handler>
QPointer<Downloader> start(const List& list,
    bool expectsPreciseProgress,
    Downloader::CachePolicy cachePolicy,
    double timeoutInterval,
    const Downloader::Headers& requestHeaders,
    QObject* context,
    Downloader::Completion completion,
    Handler... progressHandler)
{
    auto* downloader
        = new Downloader(list, expectsPreciseProgress, cachePolicy, timeoutInterval, requestHeaders, context);
    (registerProgress(*downloader, std::move(progressHandler)), ...);
    downloader->completion([downloader, completion = std::move(completion)](const std::exception_ptr& error) {
        downloader->deleteLater();
        if (completion)
            completion(error);
    });
    return downloader;
}

} // namespace

QPointer<Downloader> download(const Items& items,
    bool expectsPreciseProgress,
    Downloader::CachePolicy cachePolicy,
    double timeoutInterval,
    const Downloader::Headers& requestHeaders,
    QObject* context,
    Downloader::Completion completion)
{
    return start(
        items, expectsPreciseProgress, cachePolicy, timeoutInterval, requestHeaders, context, std::move(completion));
}

QPointer<Downloader> download(const Sources& sources,
    bool expectsPreciseProgress,
    Downloader::CachePolicy cachePolicy,
    double timeoutInterval,
    const Downloader::Headers& requestHeaders,
    QObject* context,
    Downloader::Completion completion)
{
    return start(
        sources, expectsPreciseProgress, cachePolicy, timeoutInterval, requestHeaders, context, std::move(completion));
}

QPointer<Downloader> download(const Items& items,
    bool expectsPreciseProgress,
    Downloader::CachePolicy cachePolicy,
    double timeoutInterval,
    const Downloader::Headers& requestHeaders,
    AnyProgressHandler progressHandler,
    QObject* context,
    Downloader::Completion completion)
{
    return start(items,
        expectsPreciseProgress,
        cachePolicy,
        timeoutInterval,
        requestHeaders,
        context,
        std::move(completion),
        std::move(progressHandler));
}

QPointer<Downloader> download(const Sources& sources,
    bool expectsPreciseProgress,
    Downloader::CachePolicy cachePolicy,
    double timeoutInterval,
    const Downloader::Headers& requestHeaders,
    AnyProgressHandler progressHandler,
    QObject* context,
    Downloader::Completion completion)
{
    return start(sources,
        expectsPreciseProgress,
        cachePolicy,
        timeoutInterval,
        requestHeaders,
        context,
        std::move(completion),
        std::move(progressHandler));
}
