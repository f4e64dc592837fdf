// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <memory>

#include <QFileInfo>

#include "download/Downloader.h"
#include "support/DownloadServerTest.h"

using CachePolicy = Downloader::CachePolicy;

class DownloaderCancelTest : public DownloadServerTest
{
protected:
    QList<Downloader::Item> oneItem(double timeout = 60) const
    {
        return { { serverUrl(QStringLiteral("/m.zip")),
            m_sandbox.path(QStringLiteral("m.zip")),
            std::nullopt,
            timeout == 60 ? std::nullopt : std::optional(timeout),
            {} } };
    }

    // Records every end a handler receives.
    struct Ends {
        QList<std::string> kinds;
        Downloader::Completion handler()
        {
            return [this](const std::exception_ptr& error) { kinds.append(endKind(error)); };
        }
    };
};

TEST_F(DownloaderCancelTest, CancelInTheCreatingTurnSendsNothing)
{
    m_answer = [](const HttpRequest&) { return HttpResponse { 200, {}, "bytes" }; };
    for (const bool precise : { true, false }) {
        SCOPED_TRACE(precise);
        Downloader downloader(oneItem(), precise, CachePolicy::reloadIgnoringLocalCacheData, 60, {});
        downloader.cancel();
        EXPECT_EQ(runToEnd(downloader), "cancelled");
    }
    EXPECT_TRUE(requests().isEmpty());
    EXPECT_FALSE(QFileInfo::exists(m_sandbox.path(QStringLiteral("m.zip"))));
}

// Every waiter ends once, at once, with the cancellation; the transfer in
// flight stops and leaves nothing behind.
TEST_F(DownloaderCancelTest, CancelWhileWaitingEndsEveryWaiterOnce)
{
    m_answer = [](const HttpRequest&) {
        HttpResponse response { 200, {}, QByteArray(1 << 20, 'c') };
        response.chunkSize = 4096;
        return response;
    };
    Downloader downloader(oneItem(), false, CachePolicy::reloadIgnoringLocalCacheData, 60, {});
    Ends ends;
    downloader.completion(ends.handler());
    downloader.completion(ends.handler());
    int events = 0;
    downloader.progress([&downloader, &events](qint64, std::optional<qint64>) {
        ++events;
        downloader.cancel();
        downloader.cancel();
    });
    ASSERT_TRUE(waitUntil([&events] { return events > 0; }));
    EXPECT_EQ(entries(QString()).filter(QStringLiteral(".download")), QStringList());
    ASSERT_TRUE(waitUntil([&ends] { return ends.kinds.size() == 2; }));
    EXPECT_EQ(ends.kinds, (QList<std::string> { "cancelled", "cancelled" }));
    EXPECT_EQ(runToEnd(downloader), "cancelled");
    EXPECT_EQ(ends.kinds.size(), 2);
    EXPECT_EQ(events, 1);
    EXPECT_FALSE(QFileInfo::exists(m_sandbox.path(QStringLiteral("m.zip"))));
}

// After the end the result stays as it was: cancel() changes nothing and
// later waiters get the stored end.
TEST_F(DownloaderCancelTest, EndIsFinal)
{
    for (const int status : { 200, 500 }) {
        SCOPED_TRACE(status);
        m_answer = [status](const HttpRequest&) { return HttpResponse { status, {}, "bytes" }; };
        Downloader downloader(oneItem(), false, CachePolicy::reloadIgnoringLocalCacheData, 60, {});
        const std::string end = runToEnd(downloader);
        EXPECT_EQ(end, status == 200 ? "success" : "response");
        downloader.cancel();
        EXPECT_EQ(runToEnd(downloader), end);

        int snapshots = 0;
        downloader.progress([&snapshots](const Downloader::Progress& progress) {
            ++snapshots;
            EXPECT_EQ(progress.bytesDownloaded, 5);
        });
        EXPECT_EQ(snapshots, 1);
    }
}

// A server that stays silent ends the run with a time-out, not a cancellation,
// whether it is the probe or the download that waits; the item's own time-out
// overrides the downloader's.
TEST_F(DownloaderCancelTest, SilenceTimesOut)
{
    m_answer = [](const HttpRequest&) {
        HttpResponse response;
        response.hang = true;
        return response;
    };
    struct Case {
        bool precise;
        double downloaderTimeout;
        double itemTimeout;
    };
    for (const Case& c : { Case { true, 0.2, 60 }, Case { false, 60, 0.2 } }) {
        SCOPED_TRACE(c.precise);
        Downloader downloader(
            oneItem(c.itemTimeout), c.precise, CachePolicy::reloadIgnoringLocalCacheData, c.downloaderTimeout, {});
        EXPECT_EQ(runToEnd(downloader), "timeout");
    }
    EXPECT_EQ(requests().size(), 2);
    EXPECT_EQ(requests().first().method, QByteArray("HEAD"));
    EXPECT_EQ(entries(QString()).filter(QStringLiteral(".download")), QStringList());
}

// A progress handler may destroy its downloader; the transfer stops and its
// temporary file goes.
TEST_F(DownloaderCancelTest, DestroyingInsideAProgressHandlerIsSafe)
{
    m_answer = [](const HttpRequest&) {
        HttpResponse response { 200, {}, QByteArray(1 << 20, 'd') };
        response.chunkSize = 4096;
        return response;
    };
    auto downloader = std::make_unique<Downloader>(
        oneItem(), false, CachePolicy::reloadIgnoringLocalCacheData, 60, Downloader::Headers {});
    Ends ends;
    downloader->completion(ends.handler());
    downloader->progress([&downloader](const Downloader::Progress&) { downloader.reset(); });
    ASSERT_TRUE(waitUntil([&downloader] { return !downloader; }));
    EXPECT_TRUE(waitUntil([this] { return entries(QString()).filter(QStringLiteral(".download")).isEmpty(); }));
    EXPECT_TRUE(ends.kinds.isEmpty());
    EXPECT_FALSE(QFileInfo::exists(m_sandbox.path(QStringLiteral("m.zip"))));
}
