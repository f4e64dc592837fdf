// SPDX-License-Identifier: GPL-3.0-or-later
#include "views/ThumbnailCache.h"

#include <algorithm>
#include <deque>
#include <exception>
#include <mutex>

#include <opencv2/imgproc.hpp>

#include <QDateTime>
#include <QFileInfo>

#include "foundation/image/Image.h"
#include "foundation/image/ImageIO.h"
#include "foundation/url/Url.h"

namespace
{

// The thumbnails kept, in kibibytes: some thousand of 120-pixel squares.
constexpr qsizetype cacheKiB = qsizetype(64) * 1024;

// The centre square of the picture in the file, scaled to side x side; a
// null image when the file is no readable picture. Any thread.
QImage makeThumbnail(const QString& path, int side)
{
    Image image;
    try {
        image = ImageIO::read(Url::fileURLWithPath(path));
    } catch (const std::exception&) {
        return {};
    }
    const cv::Mat& pixels = image.pixels();
    const int square = std::min(pixels.cols, pixels.rows);
    if (square <= 0)
        return {};
    const cv::Mat centre = pixels(cv::Rect((pixels.cols - square) / 2, (pixels.rows - square) / 2, square, square));
    cv::Mat scaled;
    cv::resize(centre, scaled, cv::Size(side, side), 0, 0, square > side ? cv::INTER_AREA : cv::INTER_LINEAR);
    return Image(scaled).toQImage();
}

} // namespace

// The requests waiting for a worker, newest last; shared with the workers.
struct ThumbnailCache::Backlog {
    struct Request {
        QString path;
        Stamp stamp;
    };
    std::mutex mutex;
    std::deque<Request> requests;
    bool closed = false;
};

ThumbnailCache::ThumbnailCache(int side, QObject* parent)
    : QObject(parent)
    , m_side(std::max(1, side))
    , m_done(cacheKiB)
    , m_backlog(std::make_shared<Backlog>())
{
    m_pool.setMaxThreadCount(workerCount);
}

ThumbnailCache::~ThumbnailCache()
{
    {
        const std::lock_guard lock(m_backlog->mutex);
        m_backlog->closed = true;
        m_backlog->requests.clear();
    }
    m_pool.waitForDone();
}

std::optional<ThumbnailCache::Stamp> ThumbnailCache::stampOf(const QString& path)
{
    const QFileInfo info(path);
    if (!info.isFile())
        return std::nullopt;
    return Stamp { info.lastModified().toMSecsSinceEpoch(), info.size() };
}

QImage ThumbnailCache::thumbnail(const Url& url)
{
    if (!url.isFileURL())
        return {};
    const QString path = url.path();
    const std::optional<Stamp> stamp = stampOf(path);
    if (!stamp)
        return {};
    if (const Entry* entry = m_done.object(path); entry && entry->stamp == *stamp)
        return entry->image;
    const auto loading = m_loading.constFind(path);
    if (loading == m_loading.cend() || *loading != *stamp)
        request(path, *stamp);
    return {};
}

bool ThumbnailCache::isReady(const Url& url) const
{
    if (!url.isFileURL())
        return false;
    const std::optional<Stamp> stamp = stampOf(url.path());
    const Entry* entry = m_done.object(url.path());
    return stamp && entry && entry->stamp == *stamp;
}

void ThumbnailCache::request(const QString& path, const Stamp& stamp)
{
    m_loading.insert(path, stamp);
    {
        const std::lock_guard lock(m_backlog->mutex);
        m_backlog->requests.push_back({ path, stamp });
        if (m_backlog->requests.size() > size_t(backlogLimit)) {
            // The oldest request is likely for a row scrolled away; it is
            // asked for again when that row shows.
            const Backlog::Request dropped = m_backlog->requests.front();
            m_backlog->requests.pop_front();
            if (m_loading.value(dropped.path) == dropped.stamp)
                m_loading.remove(dropped.path);
        }
    }
    // One job per request; a job whose request was dropped finds the
    // backlog short and ends.
    m_pool.start([this, backlog = m_backlog, side = m_side] {
        Backlog::Request next;
        {
            const std::lock_guard lock(backlog->mutex);
            if (backlog->closed || backlog->requests.empty())
                return;
            next = backlog->requests.back();
            backlog->requests.pop_back();
        }
        const QImage image = makeThumbnail(next.path, side);
        // The destructor waits for this job, so the cache is alive here; a
        // call still queued when it goes is dropped with it.
        QMetaObject::invokeMethod(
            this, [this, next, image] { finish(next.path, next.stamp, image); }, Qt::QueuedConnection);
    });
}

void ThumbnailCache::finish(const QString& path, const Stamp& stamp, const QImage& image)
{
    if (m_loading.value(path) == stamp)
        m_loading.remove(path);
    const qsizetype cost = std::max<qsizetype>(1, image.sizeInBytes() / 1024);
    m_done.insert(path, new Entry { stamp, image }, cost);
    emit thumbnailReady(path);
}
