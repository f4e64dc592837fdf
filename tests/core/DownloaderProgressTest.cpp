// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <QFileInfo>

#include "download/DownloadRequest.h"
#include "download/Downloader.h"
#include "support/DownloadServerTest.h"
#include "support/HeapUsage.h"

using Progress = Downloader::Progress;

// Checks the arithmetic of rate() on hand-made values, then the reports of a real transfer. A
// known total above zero decides the rate alone; otherwise it is the finished items plus the
// current item's fraction, divided by the number of items. With 1 of 4 items finished and 500 of
// 1000 bytes of the next, that is 1.5 / 4 = 0.375.
TEST(DownloaderProgress, RateStaysAFractionOfTheRun)
{
    struct Case {
        const char* name;
        Progress progress;
        float rate;
    };
    // An unknown or zero item size adds nothing, so 2 of 4 items give 0.5. A fraction above one is
    // cut to one: 30 of 20 bytes in the first of two items gives 1 / 2. No items at all must give
    // 0 rather than a division by zero.
    const Case cases[] = {
        { "against the total", { 250, 1000, 0, 1, 250, 1000 }, 0.25f },
        { "per item", { 1500, std::nullopt, 1, 4, 500, 1000 }, 0.375f },
        { "item size unknown", { 1500, std::nullopt, 2, 4, 500, std::nullopt }, 0.5f },
        { "total of zero", { 10, 0, 0, 1, 10, 20 }, 0.5f },
        { "more than the total", { 1500, 1000, 0, 1, 1500, 1000 }, 1.0f },
        { "item size of zero", { 10, std::nullopt, 1, 2, 10, 0 }, 0.5f },
        { "more than the item size", { 30, std::nullopt, 0, 2, 30, 20 }, 0.5f },
        { "no items", { 0, std::nullopt, 0, 0, 0, std::nullopt }, 0.0f },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_FLOAT_EQ(c.progress.rate(), c.rate);
    }
}

class DownloaderProgressTest : public DownloadServerTest
{
};

// A body far larger than memory should hold streams through: the heap stays
// flat while 200 MB pass.
TEST_F(DownloaderProgressTest, LargeBodyStreamsWithFlatMemory)
{
    constexpr qint64 size = qint64(200) << 20;
    const QByteArray body(size, 'L');
    m_answer = [&body](const HttpRequest&) {
        // QByteArray shares its data between copies, so putting the body into the response does
        // not allocate another 200 MB.
        HttpResponse response { 200, {}, body };
        response.chunkSize = 256 << 10;
        return response;
    };
    Downloader downloader(DownloadRequest(QList<DownloadRequest::Item> { { serverUrl(QStringLiteral("/large.zip")),
                                              m_sandbox.path(QStringLiteral("large.zip")),
                                              std::nullopt,
                                              std::nullopt,
                                              {} } })
                              .expectsPreciseProgress(true)
                              .cachePolicy(DownloadRequest::CachePolicy::reloadIgnoringLocalCacheData));
    // Taken after the body was built, so the body's own 200 MB are part of the baseline and not of
    // the growth.
    const qint64 baseline = liveHeapBytes();
    qint64 peak = baseline;
    float rate = 0;
    QObject::connect(&downloader, &Downloader::progressed, [&peak, &rate](const Progress& progress) {
        peak = std::max(peak, liveHeapBytes());
        rate = progress.rate();
    });
    ASSERT_EQ(runToEnd(downloader, nullptr, 120000), "success");
    EXPECT_EQ(QFileInfo(m_sandbox.path(QStringLiteral("large.zip"))).size(), size);
    EXPECT_FLOAT_EQ(rate, 1.0f);
    // The limit of 32 MB is well below the body's 200 MB, so collecting the whole body on the heap
    // before writing it would fail here.
    EXPECT_LT(peak - baseline, qint64(32) << 20);
}
