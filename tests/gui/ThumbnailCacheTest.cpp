// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <opencv2/core.hpp>

#include <QDateTime>
#include <QFile>
#include <QSignalSpy>

#include "foundation/image/Image.h"
#include "foundation/image/ImageIO.h"
#include "support/SandboxTest.h"
#include "support/TaskRows.h"
#include "support/WidgetGrab.h"
#include "views/ThumbnailCache.h"

class ThumbnailCacheTest : public SandboxTest
{
protected:
    // Asks until the thumbnail is made; none when it is not made in time.
    static std::optional<QImage> thumbnailOf(ThumbnailCache& cache, const Url& url)
    {
        cache.thumbnail(url);
        if (!waitUntil([&] { return cache.isReady(url); }))
            return std::nullopt;
        return cache.thumbnail(url);
    }
};

// The centre square of the picture, scaled to the side, made on a worker.
TEST_F(ThumbnailCacheTest, CentreSquareMadeOffTheCallingThread)
{
    // Three squares side by side: red, green, blue.
    cv::Mat pixels(200, 600, CV_8UC3, cv::Scalar(255, 0, 0));
    pixels(cv::Rect(200, 0, 200, 200)).setTo(cv::Scalar(0, 255, 0));
    pixels(cv::Rect(400, 0, 200, 200)).setTo(cv::Scalar(0, 0, 255));
    const Url wide = m_sandbox.url(QStringLiteral("wide.png"));
    ASSERT_TRUE(Image(pixels).writeImage(wide, 1.0));
    const Url tall = TaskRows::writeSolid(m_sandbox, QStringLiteral("tall.jpg"), 7, 31, Qt::white);
    const qint64 here = ImageIO::decodeCountOnThisThread();
    const qint64 all = ImageIO::decodeCount();

    ThumbnailCache cache(30);
    EXPECT_TRUE(cache.thumbnail(wide).isNull());
    const std::optional<QImage> thumbnail = thumbnailOf(cache, wide);
    ASSERT_TRUE(thumbnail);
    EXPECT_EQ(thumbnail->size(), QSize(30, 30));
    EXPECT_EQ(WidgetGrab::count(*thumbnail, Qt::green, 8), 30 * 30);
    // A small picture is scaled up to the side.
    const std::optional<QImage> small = thumbnailOf(cache, tall);
    ASSERT_TRUE(small);
    EXPECT_EQ(small->size(), QSize(30, 30));

    EXPECT_EQ(ImageIO::decodeCountOnThisThread(), here);
    EXPECT_EQ(ImageIO::decodeCount(), all + 2);
}

// A file is read again only when it changed; missing and unreadable files
// give no thumbnail, and an unreadable one is not tried again.
TEST_F(ThumbnailCacheTest, KeptByFileAndModificationTime)
{
    const Url picture = TaskRows::writeSolid(m_sandbox, QStringLiteral("a.png"), 40, 40, Qt::red);
    const Url broken = Url::fileURLWithPath(m_sandbox.writeFile(QStringLiteral("broken.png"), "not a picture"));
    ThumbnailCache cache(20);
    QSignalSpy ready(&cache, &ThumbnailCache::thumbnailReady);

    ASSERT_TRUE(thumbnailOf(cache, picture));
    const qint64 decodes = ImageIO::decodeCount();
    EXPECT_TRUE(WidgetGrab::near(cache.thumbnail(picture).pixelColor(10, 10), Qt::red, 2));
    EXPECT_EQ(ImageIO::decodeCount(), decodes);

    // The same path with new content and a later modification time.
    TaskRows::writeSolid(m_sandbox, QStringLiteral("a.png"), 40, 40, Qt::blue);
    QFile file(picture.path());
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    ASSERT_TRUE(file.setFileTime(QDateTime::currentDateTime().addSecs(60), QFileDevice::FileModificationTime));
    file.close();
    EXPECT_FALSE(cache.isReady(picture));
    const std::optional<QImage> changed = thumbnailOf(cache, picture);
    ASSERT_TRUE(changed);
    EXPECT_TRUE(WidgetGrab::near(changed->pixelColor(10, 10), Qt::blue, 2));
    EXPECT_EQ(ImageIO::decodeCount(), decodes + 1);

    const std::optional<QImage> unreadable = thumbnailOf(cache, broken);
    ASSERT_TRUE(unreadable);
    EXPECT_TRUE(unreadable->isNull());
    const qsizetype emitted = ready.size();
    EXPECT_TRUE(cache.thumbnail(broken).isNull());
    QCoreApplication::processEvents();
    EXPECT_EQ(ready.size(), emitted);

    EXPECT_TRUE(cache.thumbnail(m_sandbox.url(QStringLiteral("missing.png"))).isNull());
    EXPECT_FALSE(cache.isReady(m_sandbox.url(QStringLiteral("missing.png"))));
    QCoreApplication::processEvents();
    EXPECT_EQ(ready.size(), emitted);
}

// A cache that goes while its workers run waits for them; nothing arrives
// afterwards.
TEST_F(ThumbnailCacheTest, GoingWaitsForItsWorkers)
{
    QList<Url> urls;
    for (int i = 0; i < 8; ++i)
        urls << TaskRows::writeSolid(m_sandbox, QStringLiteral("big%1.jpg").arg(i), 1600, 1200, Qt::gray);
    auto cache = std::make_unique<ThumbnailCache>(60);
    for (const Url& url : urls)
        cache->thumbnail(url);
    cache.reset();
    QCoreApplication::processEvents();
}
