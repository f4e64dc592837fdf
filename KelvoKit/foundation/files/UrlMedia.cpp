// SPDX-License-Identifier: GPL-3.0-or-later
#include "UrlMedia.h"

#include <QThreadPool>

#include "foundation/system/MainQueue.h"
#include "foundation/files/MediaDuration.h"

namespace
{

// Looks up a media file's playing time, either on the calling thread or on a pool thread that
// posts the number to the main queue. Both ways share one lookup, which yields nothing for a URL
// that is not a file URL.
std::optional<double> secondsOf(const Url& url)
{
    return url.isFileURL() ? MediaDuration::seconds(url.path()) : std::nullopt;
}

} // namespace

namespace UrlExt
{

double getAudioDurationSecondsSync(const Url& url) { return secondsOf(url).value_or(0.0); }

void getAudioDurationSeconds(const Url& url, std::function<void(double)> onFinish)
{
    // The global pool is waited for when the application object goes.
    QThreadPool::globalInstance()->start([url, onFinish = std::move(onFinish)]() mutable {
        // Failure is -1 here but 0 in the synchronous function, so callers cannot share one check.
        const double seconds = secondsOf(url).value_or(-1.0);
        MainQueue::async([onFinish = std::move(onFinish), seconds] {
            if (onFinish)
                onFinish(seconds);
        });
    });
}

} // namespace UrlExt
