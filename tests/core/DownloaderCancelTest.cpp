// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include <QFileInfo>

#include "download/DownloadRequest.h"
#include "download/Downloader.h"
#include "support/DownloadServerTest.h"

using CachePolicy = DownloadRequest::CachePolicy;

// Drives a Downloader to its end by cancellation, time-out or destruction, and checks what its
// waiters hear and what stays on disk. The server's answer sets the scene: a large body in small
// chunks leaves time to act in mid-transfer, and a hanging one forces a time-out. runToEnd()
// reports how a run ended and can be asked again after the end, when the stored result comes back.
class DownloaderCancelTest : public DownloadServerTest
{
protected:
    // The default of 60 means that the item carries no time-out of its own, so the downloader's
    // applies. Any other value is stored in the item: 0.2 becomes an item time-out of 0.2.
    QList<DownloadRequest::Item> oneItem(double timeout = 60) const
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
        // The returned function keeps a pointer to this object, so the Ends must stay where it is
        // for as long as the handler can be called.
        std::function<void(const std::exception_ptr&)> handler()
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
        Downloader downloader(DownloadRequest(oneItem()).expectsPreciseProgress(precise).cachePolicy(
            CachePolicy::reloadIgnoringLocalCacheData));
        // Nothing has turned the event loop since the downloader was made, so neither the probe of
        // the precise mode nor the download itself may have been sent.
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
    // One MiB in chunks of 4096 bytes makes 256 pieces, so the first progress report comes long
    // before the body is complete.
    m_answer = [](const HttpRequest&) {
        HttpResponse response { 200, {}, QByteArray(1 << 20, 'c') };
        response.chunkSize = 4096;
        return response;
    };
    Downloader downloader(DownloadRequest(oneItem()).cachePolicy(CachePolicy::reloadIgnoringLocalCacheData));
    Ends ends;
    // Two connections stand for two waiters; each adds its own entry, so the list must hold
    // exactly two in the end.
    QObject::connect(&downloader, &Downloader::finished, ends.handler());
    QObject::connect(&downloader, &Downloader::finished, ends.handler());
    int events = 0;
    // Cancels from inside the downloader's own signal, and twice, to show that the second call
    // adds neither another end nor another report.
    QObject::connect(&downloader, &Downloader::progressed, [&downloader, &events](const Downloader::Progress&) {
        ++events;
        downloader.cancel();
        downloader.cancel();
    });
    ASSERT_TRUE(waitUntil([&events] { return events > 0; }));
    // Checked before waiting for the ends: cancel() itself has to remove the temporary file.
    EXPECT_EQ(entries(QString()).filter(QStringLiteral(".download")), QStringList());
    ASSERT_TRUE(waitUntil([&ends] { return ends.kinds.size() == 2; }));
    EXPECT_EQ(ends.kinds, (QList<std::string> { "cancelled", "cancelled" }));
    // Asking after the end gives the stored cancellation, and the next check shows that the two
    // earlier waiters are not called again for it.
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
        Downloader downloader(DownloadRequest(oneItem()).cachePolicy(CachePolicy::reloadIgnoringLocalCacheData));
        const std::string end = runToEnd(downloader);
        EXPECT_EQ(end, status == 200 ? "success" : "response");
        downloader.cancel();
        EXPECT_EQ(runToEnd(downloader), end);

        const std::optional<Downloader::Progress> snapshot = downloader.progress();
        ASSERT_TRUE(snapshot.has_value());
        // The body "bytes" is five bytes long. The count is the same for status 500, so the body
        // of a refused answer is counted too.
        EXPECT_EQ(snapshot->bytesDownloaded, 5);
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
    // In the first case the probe hangs and the item has no time-out, so the downloader's 0.2
    // applies. In the second there is no probe, and the item's 0.2 must win over the downloader's
    // 60.
    for (const Case& c : { Case { true, 0.2, 60 }, Case { false, 60, 0.2 } }) {
        SCOPED_TRACE(c.precise);
        Downloader downloader(DownloadRequest(oneItem(c.itemTimeout))
                                  .expectsPreciseProgress(c.precise)
                                  .cachePolicy(CachePolicy::reloadIgnoringLocalCacheData)
                                  .timeoutInterval(c.downloaderTimeout));
        EXPECT_EQ(runToEnd(downloader), "timeout");
    }
    // One request for each case: the run whose probe timed out did not go on to the download. The
    // first of them is therefore the HEAD request.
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
        DownloadRequest(oneItem()).cachePolicy(CachePolicy::reloadIgnoringLocalCacheData));
    Ends ends;
    QObject::connect(downloader.get(), &Downloader::finished, ends.handler());
    // The pointer is captured by reference so that the handler can destroy the very object whose
    // signal is calling it. The handler touches nothing of the downloader afterwards.
    QObject::connect(
        downloader.get(), &Downloader::progressed, [&downloader](const Downloader::Progress&) { downloader.reset(); });
    ASSERT_TRUE(waitUntil([&downloader] { return !downloader; }));
    // The removal may take further turns of the event loop here, so it is waited for rather than
    // checked at once.
    EXPECT_TRUE(waitUntil([this] { return entries(QString()).filter(QStringLiteral(".download")).isEmpty(); }));
    // Destruction is not an end: the connected handler must not have been called, not even with a
    // cancellation.
    EXPECT_TRUE(ends.kinds.isEmpty());
    EXPECT_FALSE(QFileInfo::exists(m_sandbox.path(QStringLiteral("m.zip"))));
}
