// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <variant>

#include <QFileInfo>

#include "download/Download.h"
#include "support/DownloadServerTest.h"

using CachePolicy = Downloader::CachePolicy;

class DownloadTest : public DownloadServerTest
{
};

// A handler lambda becomes the kind of handler whose parameters it takes.
TEST(DownloadHandlerKinds, LambdasPickTheirKind)
{
    const AnyProgressHandler whole = [](const Downloader::Progress&) {};
    const AnyProgressHandler perItem = [](qint64, std::optional<qint64>, int, qint64, std::optional<qint64>) {};
    const AnyProgressHandler total = [](qint64, std::optional<qint64>) {};
    const AnyProgressHandler rate = [](float) {};
    EXPECT_TRUE(std::holds_alternative<Downloader::ProgressHandler>(whole));
    EXPECT_TRUE(std::holds_alternative<Downloader::ItemProgressHandler>(perItem));
    EXPECT_TRUE(std::holds_alternative<Downloader::TotalProgressHandler>(total));
    EXPECT_TRUE(std::holds_alternative<Downloader::RateHandler>(rate));
}

// The one-call forms fetch, report progress through the handler they are given
// and end once; their downloader goes away by itself.
TEST_F(DownloadTest, OneCallFormsFetchAndEnd)
{
    m_answer = [](const HttpRequest& request) {
        HttpResponse response { 200, {}, QByteArray(20000, request.target.at(1)) };
        response.chunkSize = 4096;
        return response;
    };
    QList<float> rates;
    std::optional<std::string> firstEnd;
    const QPointer<Downloader> first = download(
        QList<Downloader::Source> { { serverUrl(QStringLiteral("/a")), m_sandbox.path(QStringLiteral("a.zip")) },
            { serverUrl(QStringLiteral("/b")), m_sandbox.path(QStringLiteral("b.zip")) } },
        true,
        CachePolicy::reloadIgnoringLocalCacheData,
        60,
        {},
        [&rates](float rate) { rates.append(rate); },
        nullptr,
        [&firstEnd](const std::exception_ptr& error) { firstEnd = endKind(error); });

    std::optional<std::string> secondEnd;
    const QPointer<Downloader> second = download(QList<Downloader::Item> { { serverUrl(QStringLiteral("/c")),
                                                     m_sandbox.path(QStringLiteral("c.zip")),
                                                     std::nullopt,
                                                     std::nullopt,
                                                     {} } },
        false,
        CachePolicy::reloadIgnoringLocalCacheData,
        60,
        {},
        nullptr,
        [&secondEnd](const std::exception_ptr& error) { secondEnd = endKind(error); });

    ASSERT_TRUE(waitUntil([&] { return firstEnd && secondEnd && !first && !second; }));
    EXPECT_EQ(*firstEnd, "success");
    EXPECT_EQ(*secondEnd, "success");
    EXPECT_EQ(m_sandbox.readFile(QStringLiteral("a.zip")), QByteArray(20000, 'a'));
    EXPECT_EQ(m_sandbox.readFile(QStringLiteral("b.zip")), QByteArray(20000, 'b'));
    EXPECT_EQ(m_sandbox.readFile(QStringLiteral("c.zip")), QByteArray(20000, 'c'));
    ASSERT_FALSE(rates.isEmpty());
    EXPECT_TRUE(std::is_sorted(rates.cbegin(), rates.cend()));
    EXPECT_FLOAT_EQ(rates.last(), 1.0f);
}

// The waiter going away stops the download; nothing is called back.
TEST_F(DownloadTest, DestroyedContextStopsTheDownload)
{
    m_answer = [](const HttpRequest&) {
        HttpResponse response;
        response.hang = true;
        return response;
    };
    auto context = std::make_unique<QObject>();
    bool called = false;
    const QPointer<Downloader> downloader = download(
        QList<Downloader::Source> { { serverUrl(QStringLiteral("/m")), m_sandbox.path(QStringLiteral("m.zip")) } },
        false,
        CachePolicy::reloadIgnoringLocalCacheData,
        60,
        {},
        context.get(),
        [&called](const std::exception_ptr&) { called = true; });
    ASSERT_TRUE(waitUntil([this] { return !requests().isEmpty(); }));
    context.reset();
    EXPECT_TRUE(downloader.isNull());
    EXPECT_EQ(entries(QString()).filter(QStringLiteral(".download")), QStringList());
    EXPECT_FALSE(called);
}
