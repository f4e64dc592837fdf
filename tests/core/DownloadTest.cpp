// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <memory>
#include <optional>

#include <QFileInfo>

#include "download/Download.h"
#include "download/DownloadRequest.h"
#include "download/Downloader.h"
#include "support/DownloadServerTest.h"

using CachePolicy = DownloadRequest::CachePolicy;

// Runs Download::download() against the fixture's local server. Each test sets m_answer first,
// starts a download and then turns the event loop with waitUntil() until the state it needs is
// reached. The returned downloader is held in a QPointer, which becomes null when the object is
// destroyed, so the tests can see its lifetime without owning it.
class DownloadTest : public DownloadServerTest
{
};

// The one-call forms fetch, report progress through the handler they are given
// and end once; their downloader goes away by itself.
TEST_F(DownloadTest, OneCallFormsFetchAndEnd)
{
    // The body repeats the letter after the slash, so "/a" gives 20000 times 'a' and a mixed-up
    // destination would show in the file. Chunks of 4096 bytes split it into five pieces, leaving
    // room for progress in between.
    m_answer = [](const HttpRequest& request) {
        HttpResponse response { 200, {}, QByteArray(20000, request.target.at(1)) };
        response.chunkSize = 4096;
        return response;
    };
    QList<float> rates;
    std::optional<std::string> firstEnd;
    const QPointer<Downloader> first
        = Download::download(DownloadRequest()
                                 .addItem(serverUrl(QStringLiteral("/a")), m_sandbox.path(QStringLiteral("a.zip")))
                                 .addItem(serverUrl(QStringLiteral("/b")), m_sandbox.path(QStringLiteral("b.zip")))
                                 .expectsPreciseProgress(true)
                                 .cachePolicy(CachePolicy::reloadIgnoringLocalCacheData),
            nullptr,
            [&firstEnd](const std::exception_ptr& error) { firstEnd = endKind(error); });
    QObject::connect(first, &Downloader::progressed, [&rates](const Downloader::Progress& progress) {
        rates.append(progress.rate());
    });

    std::optional<std::string> secondEnd;
    const QPointer<Downloader> second
        = Download::download(DownloadRequest(QList<DownloadRequest::Item> { { serverUrl(QStringLiteral("/c")),
                                                 m_sandbox.path(QStringLiteral("c.zip")),
                                                 std::nullopt,
                                                 std::nullopt,
                                                 {} } })
                                 .cachePolicy(CachePolicy::reloadIgnoringLocalCacheData),
            nullptr,
            [&secondEnd](const std::exception_ptr& error) { secondEnd = endKind(error); });

    // Waits for the pointers as well as the ends, since a downloader may outlive its end callback
    // for a moment. Stopping here on failure also protects the dereferences of both optionals
    // below.
    ASSERT_TRUE(waitUntil([&] { return firstEnd && secondEnd && !first && !second; }));
    EXPECT_EQ(*firstEnd, "success");
    EXPECT_EQ(*secondEnd, "success");
    EXPECT_EQ(m_sandbox.readFile(QStringLiteral("a.zip")), QByteArray(20000, 'a'));
    EXPECT_EQ(m_sandbox.readFile(QStringLiteral("b.zip")), QByteArray(20000, 'b'));
    EXPECT_EQ(m_sandbox.readFile(QStringLiteral("c.zip")), QByteArray(20000, 'c'));
    ASSERT_FALSE(rates.isEmpty());
    // Progress may repeat a value but must not fall, even when the run moves from the first item
    // to the second.
    EXPECT_TRUE(std::is_sorted(rates.cbegin(), rates.cend()));
    EXPECT_FLOAT_EQ(rates.last(), 1.0f);
}

// The waiter going away stops the download; nothing is called back.
TEST_F(DownloadTest, DestroyedContextStopsTheDownload)
{
    // The server never completes its answer, so the download cannot end by itself before the
    // context is destroyed.
    m_answer = [](const HttpRequest&) {
        HttpResponse response;
        response.hang = true;
        return response;
    };
    auto context = std::make_unique<QObject>();
    bool called = false;
    const QPointer<Downloader> downloader
        = Download::download(DownloadRequest(serverUrl(QStringLiteral("/m")), m_sandbox.path(QStringLiteral("m.zip")))
                                 .cachePolicy(CachePolicy::reloadIgnoringLocalCacheData),
            context.get(),
            [&called](const std::exception_ptr&) { called = true; });
    // Once the server has seen the request, the transfer is under way; destroying the context
    // earlier would only test a download that had not begun.
    ASSERT_TRUE(waitUntil([this] { return !requests().isEmpty(); }));
    context.reset();
    // The event loop does not run between the reset and these checks, so the downloader and its
    // temporary file must go during the context's destruction, not in a later turn.
    EXPECT_TRUE(downloader.isNull());
    EXPECT_EQ(entries(QString()).filter(QStringLiteral(".download")), QStringList());
    EXPECT_FALSE(called);
}
