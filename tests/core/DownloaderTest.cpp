// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <QFile>
#include <QFileInfo>
#include <QTimeZone>

#include "download/DownloadRequest.h"
#include "download/Downloader.h"
#include "download/DownloadingError.h"
#include "download/HttpDate.h"
#include "support/DownloadServerTest.h"

using CachePolicy = DownloadRequest::CachePolicy;

namespace
{

// Builds a reply from a status and an optional body and leaves the other fields at their defaults.
// Tests that need a header or a particular length change the returned value before the server gets
// it.
HttpResponse answer(int status, const QByteArray& body = {})
{
    HttpResponse response;
    response.status = status;
    response.body = body;
    return response;
}

} // namespace

// Fixture for running a Downloader against a local server. A test first sets m_answer, which
// decides the reply to each request, and then calls runToEnd(), whose text names the outcome:
// "success", "response", "network" or "io". The list in requests() keeps growing through a test,
// so looped tests that count requests take the size before each pass and compare the difference.
class DownloaderTest : public DownloadServerTest
{
protected:
    // Pairs a path on the test server with a file name below the sandbox root. The folder of the
    // destination is not created here; MissingDestinationFolderFailsWithIo depends on that.
    DownloadRequest::Item item(const QString& path, const QString& destination) const
    {
        return { serverUrl(path), m_sandbox.path(destination), std::nullopt, std::nullopt, {} };
    }
};

// No items means no work with or without probing: the run still has to end as a success. m_answer
// stays unset because no request may arrive.
TEST_F(DownloaderTest, EmptyListSucceedsWithoutEvents)
{
    for (const bool precise : { true, false }) {
        SCOPED_TRACE(precise);
        Downloader downloader(
            DownloadRequest().expectsPreciseProgress(precise).cachePolicy(CachePolicy::reloadIgnoringLocalCacheData));
        int events = 0;
        QObject::connect(&downloader, &Downloader::progressed, [&events](const Downloader::Progress&) { ++events; });
        EXPECT_EQ(runToEnd(downloader), "success");
        EXPECT_EQ(events, 0);
    }
    EXPECT_TRUE(requests().isEmpty());
}

// With precise progress every item is probed first; the bodies land at their
// destinations and progress counts against the exact total.
TEST_F(DownloaderTest, PreciseRunProbesThenFetchesInOrder)
{
    // The same reply serves HEAD and GET, so the lengths learnt by probing match the bodies
    // fetched later. The sizes differ, 3000 and 1000, so that mixed-up items would show in the
    // checks below.
    m_answer = [](const HttpRequest& request) {
        return answer(200, request.target == "/a.zip" ? QByteArray(3000, 'a') : QByteArray(1000, 'b'));
    };
    Downloader downloader(
        DownloadRequest(QList<DownloadRequest::Item> { item(QStringLiteral("/a.zip"), QStringLiteral("a.zip")),
                            item(QStringLiteral("/b.zip"), QStringLiteral("b.zip")) })
            .expectsPreciseProgress(true)
            .cachePolicy(CachePolicy::reloadIgnoringLocalCacheData));
    QList<Downloader::Progress> seen;
    // Four listeners hang on the one signal, each keeping something else: whole values, rates, the
    // running byte count and the item index. Comparing the sizes of rates and seen later shows
    // that listeners hear the same number of events.
    QList<float> rates;
    // Starts empty, and itemForm starts at -1, so a signal that did not arrive cannot pass for a
    // real value.
    std::optional<qint64> lastTotalForm;
    int itemForm = -1;
    QObject::connect(
        &downloader, &Downloader::progressed, [&seen](const Downloader::Progress& progress) { seen.append(progress); });
    QObject::connect(&downloader, &Downloader::progressed, [&rates](const Downloader::Progress& progress) {
        rates.append(progress.rate());
    });
    QObject::connect(&downloader, &Downloader::progressed, [&lastTotalForm](const Downloader::Progress& progress) {
        lastTotalForm = progress.bytesDownloaded;
    });
    QObject::connect(&downloader, &Downloader::progressed, [&itemForm](const Downloader::Progress& progress) {
        itemForm = progress.itemIndex;
    });
    ASSERT_EQ(runToEnd(downloader), "success");

    QList<QByteArray> sent;
    for (const HttpRequest& request : requests())
        sent << request.method + ' ' + request.target;
    // Both probes come before the first GET, since the exact total needs the length of each item.
    // Within each round the items keep the order of the list.
    EXPECT_EQ(sent, (QList<QByteArray> { "HEAD /a.zip", "HEAD /b.zip", "GET /a.zip", "GET /b.zip" }));
    EXPECT_EQ(m_sandbox.readFile(QStringLiteral("a.zip")), QByteArray(3000, 'a'));
    EXPECT_EQ(m_sandbox.readFile(QStringLiteral("b.zip")), QByteArray(1000, 'b'));
    // The filter matches any part of a name, so a leftover such as "a.zip.download" would be
    // caught here.
    EXPECT_EQ(entries(QString()).filter(QStringLiteral(".download")), QStringList());

    // first() and last() need a list that is not empty, so the test stops here if no event came.
    ASSERT_FALSE(seen.isEmpty());
    for (const Downloader::Progress& progress : seen) {
        // The total, 3000 + 1000 = 4000, is already complete in the first event, while the item's
        // size follows itemIndex.
        EXPECT_EQ(progress.bytesExpectedToDownload, std::optional<qint64>(4000));
        EXPECT_EQ(progress.numberOfItems, 2);
        EXPECT_EQ(
            progress.bytesExpectedToDownloadForItem, std::optional<qint64>(progress.itemIndex == 0 ? 3000 : 1000));
    }
    EXPECT_EQ(seen.first().itemIndex, 0);
    EXPECT_EQ(seen.last().itemIndex, 1);
    // bytesDownloaded runs on across items and ends at 3000 + 1000 = 4000. The count for the item
    // starts over with b.zip and so ends at 1000.
    EXPECT_EQ(seen.last().bytesDownloaded, 4000);
    EXPECT_EQ(seen.last().bytesDownloadedForItem, 1000);
    EXPECT_EQ(rates.size(), seen.size());
    // With a known total the rate covers the whole run: after a.zip it stands at 3000 / 4000 =
    // 0.75 and climbs on to 1. A rate per item would drop when b.zip begins and fail this check.
    EXPECT_TRUE(std::is_sorted(rates.cbegin(), rates.cend()));
    EXPECT_FLOAT_EQ(rates.last(), 1.0f);
    EXPECT_EQ(lastTotalForm, std::optional<qint64>(4000));
    EXPECT_EQ(itemForm, 1);
}

// A 304 to the probe means the local copy is current: no GET, no progress.
TEST_F(DownloaderTest, NotModifiedProbeSkipsTheItem)
{
    // The file has to exist before the run, because its date is what the conditional request is
    // made from.
    m_sandbox.writeFile(QStringLiteral("model.zip"), "local copy");
    // Any method gets the 304, so the checks on the request count and on HEAD are what prove that
    // the probe alone settled the item.
    m_answer = [](const HttpRequest&) { return answer(304); };
    Downloader downloader(DownloadRequest(
        QList<DownloadRequest::Item> { item(QStringLiteral("/model.zip"), QStringLiteral("model.zip")) })
                              .expectsPreciseProgress(true)
                              .cachePolicy(CachePolicy::returnCacheDataIfUnmodifiedElseLoad));
    int events = 0;
    QObject::connect(&downloader, &Downloader::progressed, [&events](const Downloader::Progress&) { ++events; });
    ASSERT_EQ(runToEnd(downloader), "success");

    ASSERT_EQ(requests().size(), 1);
    EXPECT_EQ(requests().first().method, QByteArray("HEAD"));
    EXPECT_TRUE(requests().first().headers.contains("if-modified-since"));
    EXPECT_EQ(m_sandbox.readFile(QStringLiteral("model.zip")), QByteArray("local copy"));
    EXPECT_EQ(events, 0);
    // No event was sent, and progress() has no value either, so a caller must be ready for an
    // empty one even after a success.
    EXPECT_FALSE(downloader.progress().has_value());
}

// Without a length from the probe the run has no total; without one from the
// transfer the item has no size either, and the rate falls back accordingly.
TEST_F(DownloaderTest, UnannouncedLengthsLeaveTotalsOpen)
{
    // Two passes: the GET announces its length in the first and withholds it in the second. The
    // HEAD withholds it in both.
    for (const bool getAnnounces : { true, false }) {
        SCOPED_TRACE(getAnnounces);
        m_answer = [getAnnounces](const HttpRequest& request) {
            HttpResponse response = answer(200, QByteArray(2000, 'z'));
            // For a HEAD this is false whatever the pass; for a GET it equals getAnnounces.
            response.announceLength = request.method == "GET" && getAnnounces;
            return response;
        };
        Downloader downloader(
            DownloadRequest(QList<DownloadRequest::Item> { item(QStringLiteral("/z.zip"), QStringLiteral("z.zip")) })
                .expectsPreciseProgress(true)
                .cachePolicy(CachePolicy::reloadIgnoringLocalCacheData));
        QList<Downloader::Progress> seen;
        QObject::connect(&downloader, &Downloader::progressed, [&seen](const Downloader::Progress& progress) {
            seen.append(progress);
        });
        ASSERT_EQ(runToEnd(downloader), "success");
        EXPECT_EQ(m_sandbox.readFile(QStringLiteral("z.zip")).size(), 2000);
        ASSERT_FALSE(seen.isEmpty());
        const Downloader::Progress& last = seen.last();
        // The total comes from the probes alone. A length that the GET announces later fills in
        // the item's size but not this one.
        EXPECT_FALSE(last.bytesExpectedToDownload.has_value());
        EXPECT_EQ(last.bytesDownloadedForItem, 2000);
        // With 2000 bytes announced by the GET the rate falls back to the item, 2000 / 2000 = 1.
        // With neither size known it is 0, even though all 2000 bytes have arrived.
        if (getAnnounces) {
            EXPECT_EQ(last.bytesExpectedToDownloadForItem, std::optional<qint64>(2000));
            EXPECT_FLOAT_EQ(last.rate(), 1.0f);
        } else {
            EXPECT_FALSE(last.bytesExpectedToDownloadForItem.has_value());
            EXPECT_FLOAT_EQ(last.rate(), 0.0f);
        }
    }
}

// With returnCacheDataElseLoad a file that is present settles its item without asking the server,
// not even by a probe. The server would answer "fresh" for both paths, so the old content of
// here.zip shows that it was left alone.
TEST_F(DownloaderTest, CachedFileIsNotRequestedWhenProbing)
{
    m_sandbox.writeFile(QStringLiteral("here.zip"), "kept");
    m_answer = [](const HttpRequest&) { return answer(200, "fresh"); };
    Downloader downloader(
        DownloadRequest(QList<DownloadRequest::Item> { item(QStringLiteral("/here.zip"), QStringLiteral("here.zip")),
                            item(QStringLiteral("/new.zip"), QStringLiteral("new.zip")) })
            .expectsPreciseProgress(true)
            .cachePolicy(CachePolicy::returnCacheDataElseLoad));
    ASSERT_EQ(runToEnd(downloader), "success");
    for (const HttpRequest& request : requests())
        EXPECT_EQ(request.target, QByteArray("/new.zip"));
    // One HEAD and one GET, both for /new.zip.
    EXPECT_EQ(requests().size(), 2);
    EXPECT_EQ(m_sandbox.readFile(QStringLiteral("here.zip")), QByteArray("kept"));
    EXPECT_EQ(m_sandbox.readFile(QStringLiteral("new.zip")), QByteArray("fresh"));
}

// Precise progress is not asked for, so there is no probe and the 304 answers the GET itself. Its
// empty body must not replace the local copy, and no partial file may stay.
TEST_F(DownloaderTest, NotModifiedDownloadKeepsTheLocalCopy)
{
    m_sandbox.writeFile(QStringLiteral("model.zip"), "local copy");
    m_answer = [](const HttpRequest&) { return answer(304); };
    Downloader downloader(DownloadRequest(
        QList<DownloadRequest::Item> { item(QStringLiteral("/model.zip"), QStringLiteral("model.zip")) })
                              .cachePolicy(CachePolicy::returnCacheDataIfUnmodifiedElseLoad));
    ASSERT_EQ(runToEnd(downloader), "success");
    ASSERT_EQ(requests().size(), 1);
    EXPECT_EQ(requests().first().method, QByteArray("GET"));
    EXPECT_EQ(m_sandbox.readFile(QStringLiteral("model.zip")), QByteArray("local copy"));
    EXPECT_EQ(entries(QString()).filter(QStringLiteral(".download")), QStringList());
}

// An error status on the first item fails the run; the second is never asked for.
TEST_F(DownloaderTest, ErrorStatusEndsTheRun)
{
    // The 404 meets the HEAD in the first pass and the GET in the second; both have to end the
    // same way.
    for (const bool precise : { true, false }) {
        SCOPED_TRACE(precise);
        const qsizetype before = requests().size();
        // Written again in each pass, so that the check for "old" does not depend on the pass
        // before.
        m_sandbox.writeFile(QStringLiteral("first.zip"), "old");
        // The 404 has a body of its own, "missing". It would end up in first.zip if a body were
        // stored without regard to the status.
        m_answer = [](const HttpRequest& request) {
            return request.target == "/first.zip" ? answer(404, "missing") : answer(200, "second");
        };
        Downloader downloader(DownloadRequest(
            QList<DownloadRequest::Item> { item(QStringLiteral("/first.zip"), QStringLiteral("first.zip")),
                item(QStringLiteral("/second.zip"), QStringLiteral("second.zip")) })
                                  .expectsPreciseProgress(precise)
                                  .cachePolicy(CachePolicy::reloadIgnoringLocalCacheData));
        std::exception_ptr error;
        ASSERT_EQ(runToEnd(downloader, &error), "response");
        try {
            // Rethrowing is the way to get at what an exception_ptr holds. An exception of another
            // type is not caught below and fails the test.
            std::rethrow_exception(error);
        } catch (const DownloadingError& failure) {
            ASSERT_TRUE(failure.httpResponse().has_value());
            EXPECT_EQ(failure.httpResponse()->statusCode, 404);
            EXPECT_EQ(failure.httpResponse()->url, serverUrl(QStringLiteral("/first.zip")));
            EXPECT_NE(QString::fromUtf8(failure.what()).indexOf(QStringLiteral("404")), -1);
        }
        // One request in either pass: the HEAD when probing, the GET otherwise. The second item is
        // not even probed.
        EXPECT_EQ(requests().size() - before, 1);
        EXPECT_EQ(m_sandbox.readFile(QStringLiteral("first.zip")), QByteArray("old"));
        EXPECT_FALSE(QFileInfo::exists(m_sandbox.path(QStringLiteral("second.zip"))));
    }
}

// Item headers win over the downloader's; a computed "If-Modified-Since"
// replaces a given one, which is otherwise sent as it is.
TEST_F(DownloaderTest, HeadersMergeWithTheItemWinning)
{
    // This text both stamps the file and serves as the expected header, "Wed, 04 Mar 2026 05:06:07
    // GMT". It has whole seconds, as HTTP dates carry no fraction.
    const QString fileDate = HttpDate::format(QDateTime(QDate(2026, 3, 4), QTime(5, 6, 7), QTimeZone::utc()));
    m_sandbox.writeFile(QStringLiteral("h.zip"), "old");
    QFile file(m_sandbox.path(QStringLiteral("h.zip")));
    // setFileTime() works on an open file only; opening for reading leaves the content as it is.
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    ASSERT_TRUE(file.setFileTime(*HttpDate::parse(fileDate), QFileDevice::FileModificationTime));
    file.close();
    struct Case {
        CachePolicy policy;
        QByteArray ifModifiedSince;
    };
    // The first policy computes the date from the file, which must push out "given". The second
    // computes none, so "given" has to arrive unchanged.
    for (const Case& c : { Case { CachePolicy::returnCacheDataIfUnmodifiedElseLoad, fileDate.toLatin1() },
             Case { CachePolicy::reloadIgnoringLocalCacheData, "given" } }) {
        SCOPED_TRACE(c.ifModifiedSince.constData());
        const qsizetype before = requests().size();
        // A 304 to the probe ends the item, so each pass sends one request and requests().last()
        // is the one to look at.
        m_answer = [](const HttpRequest&) { return answer(304); };
        DownloadRequest::Item one = item(QStringLiteral("/h.zip"), QStringLiteral("h.zip"));
        // "x-case" differs from the downloader's "X-Case" in its letters' case only. Header names
        // ignore case, so the merge has to treat the two as one header and keep the item's value.
        one.requestHeaders = { { QStringLiteral("X-Shared"), QStringLiteral("item") },
            { QStringLiteral("x-case"), QStringLiteral("item") } };
        Downloader downloader(DownloadRequest(QList<DownloadRequest::Item> { one })
                                  .expectsPreciseProgress(true)
                                  .cachePolicy(c.policy)
                                  .requestHeaders({ { QStringLiteral("X-Shared"), QStringLiteral("downloader") },
                                      { QStringLiteral("X-Case"), QStringLiteral("downloader") },
                                      { QStringLiteral("X-Only"), QStringLiteral("downloader") },
                                      { QStringLiteral("If-Modified-Since"), QStringLiteral("given") } }));
        ASSERT_EQ(runToEnd(downloader), "success");
        ASSERT_EQ(requests().size() - before, 1);
        const auto headers = requests().last().headers;
        EXPECT_EQ(headers.value("x-shared"), QByteArray("item"));
        EXPECT_EQ(headers.value("x-case"), QByteArray("item"));
        EXPECT_EQ(headers.value("x-only"), QByteArray("downloader"));
        EXPECT_EQ(headers.value("if-modified-since"), c.ifModifiedSince);
    }
}

// "Last-Modified" dates the file, and the next run asks with exactly that date.
TEST_F(DownloaderTest, LastModifiedIsKeptAndSentBack)
{
    // A date far in the past cannot be confused with the time at which the test writes the file.
    const QByteArray served = "Tue, 15 Nov 1994 08:12:31 GMT";
    // The 304 is given for exactly the served text. A header off by a second or written in another
    // form would get the full body again and raise the request count.
    m_answer = [served](const HttpRequest& request) {
        if (request.headers.value("if-modified-since") == served)
            return answer(304);
        HttpResponse response = answer(200, "model bytes");
        response.headers.append({ QByteArray("Last-Modified"), served });
        return response;
    };
    const QList<DownloadRequest::Item> items { item(QStringLiteral("/m.zip"), QStringLiteral("m.zip")) };
    // There is no file yet, so this run has no date to send although its policy asks for one.
    Downloader first(DownloadRequest(items).cachePolicy(CachePolicy::returnCacheDataIfUnmodifiedElseLoad));
    ASSERT_EQ(runToEnd(first), "success");
    EXPECT_FALSE(requests().last().headers.contains("if-modified-since"));
    // Both sides are moments in UTC, so the comparison holds in any local time zone. An unparsed
    // date would be nullopt and would not match.
    EXPECT_EQ(QFileInfo(m_sandbox.path(QStringLiteral("m.zip"))).lastModified().toUTC(),
        HttpDate::parse(QString::fromLatin1(served)));

    Downloader second(DownloadRequest(items).expectsPreciseProgress(true).cachePolicy(
        CachePolicy::returnCacheDataIfUnmodifiedElseLoad));
    ASSERT_EQ(runToEnd(second), "success");
    // The GET of the first run and the HEAD of the second. The 304 to that probe spares a second
    // GET.
    EXPECT_EQ(requests().size(), 2);
    EXPECT_EQ(requests().last().headers.value("if-modified-since"), served);
    EXPECT_EQ(m_sandbox.readFile(QStringLiteral("m.zip")), QByteArray("model bytes"));
}

// A date that cannot be parsed is passed over: the run still succeeds and the file keeps the time
// it got on being stored.
TEST_F(DownloaderTest, UnreadableLastModifiedLeavesTheMoveTime)
{
    // Two seconds earlier than now, to allow for file times that are coarser than the clock read
    // here.
    const QDateTime started = QDateTime::currentDateTimeUtc().addSecs(-2);
    m_answer = [](const HttpRequest&) {
        HttpResponse response = answer(200, "bytes");
        response.headers.append({ QByteArray("Last-Modified"), QByteArray("yesterday") });
        return response;
    };
    Downloader downloader(
        DownloadRequest(QList<DownloadRequest::Item> { item(QStringLiteral("/m.zip"), QStringLiteral("m.zip")) })
            .cachePolicy(CachePolicy::reloadIgnoringLocalCacheData));
    ASSERT_EQ(runToEnd(downloader), "success");
    EXPECT_GE(QFileInfo(m_sandbox.path(QStringLiteral("m.zip"))).lastModified(), started);
}

// The body arrives, but there is no folder to put it in.
TEST_F(DownloaderTest, MissingDestinationFolderFailsWithIo)
{
    m_answer = [](const HttpRequest&) { return answer(200, "bytes"); };
    Downloader downloader(DownloadRequest(
        QList<DownloadRequest::Item> { item(QStringLiteral("/m.zip"), QStringLiteral("missing/m.zip")) })
                              .cachePolicy(CachePolicy::reloadIgnoringLocalCacheData));
    // The missing folder is neither noticed before the request nor created on the way. It shows as
    // "io" once the file is to be moved into place.
    EXPECT_EQ(runToEnd(downloader), "io");
    EXPECT_EQ(requests().size(), 1);
    EXPECT_FALSE(QFileInfo::exists(m_sandbox.path(QStringLiteral("missing"))));
}

// A failed transfer or a failed move never costs the file already there.
TEST_F(DownloaderTest, FailuresKeepTheDestination)
{
    m_sandbox.makeDir(QStringLiteral("models"));
    m_sandbox.writeFile(QStringLiteral("models/cut.zip"), "old model");
    // A folder bearing the destination's name: a file cannot be renamed over it, so here the
    // transfer completes and the move is what fails.
    m_sandbox.makeDir(QStringLiteral("models/folder.zip"));
    m_sandbox.writeFile(QStringLiteral("models/folder.zip/inside"), "kept");
    m_answer = [](const HttpRequest& request) {
        HttpResponse response = answer(200, QByteArray(50000, 'n'));
        if (request.target == "/cut.zip") {
            // 100000 bytes are announced but the body has 50000. The shortfall is how the
            // downloader can tell a cut transfer from a finished one, and it must end as
            // "network".
            response.contentLength = 100000; // the connection drops half-way
            response.chunkSize = 8192;
        }
        return response;
    };
    struct Case {
        QString name;
        std::string end;
    };
    for (const Case& c :
        { Case { QStringLiteral("cut.zip"), "network" }, Case { QStringLiteral("folder.zip"), "io" } }) {
        SCOPED_TRACE(c.end);
        Downloader downloader(DownloadRequest(
            QList<DownloadRequest::Item> { item(QLatin1Char('/') + c.name, QStringLiteral("models/") + c.name) })
                                  .cachePolicy(CachePolicy::reloadIgnoringLocalCacheData));
        EXPECT_EQ(runToEnd(downloader), c.end);
    }
    EXPECT_EQ(m_sandbox.readFile(QStringLiteral("models/cut.zip")), QByteArray("old model"));
    EXPECT_EQ(m_sandbox.readFile(QStringLiteral("models/folder.zip/inside")), QByteArray("kept"));
    // The full list is compared, so a partial file left by either failure would show up as an
    // extra name.
    EXPECT_EQ(
        entries(QStringLiteral("models")), (QStringList { QStringLiteral("cut.zip"), QStringLiteral("folder.zip") }));
}

// Model files are run: they come only from https addresses, or by plain
// http from this machine. Another http address is refused before any
// request, and so is a redirect to one.
TEST_F(DownloaderTest, FetchesOnlyFromSecureOrLocalAddresses)
{
    // Redirects to the same address that the direct item uses, so one expected message fits both
    // cases.
    m_answer = [](const HttpRequest&) {
        HttpResponse moved = answer(302);
        moved.headers.append(std::pair<QByteArray, QByteArray>("Location", "http://models.example.org/a.zip"));
        return moved;
    };
    const Url remote = Url::fromString(QStringLiteral("http://models.example.org/a.zip"));
    // Built by hand because item() puts the test server's address in front of the path.
    const DownloadRequest::Item direct {
        remote, m_sandbox.path(QStringLiteral("a.zip")), std::nullopt, std::nullopt, {}
    };
    for (const DownloadRequest::Item& item :
        { direct, this->item(QStringLiteral("/moved.zip"), QStringLiteral("a.zip")) }) {
        SCOPED_TRACE(item.url.absoluteString().toStdString());
        Downloader downloader(DownloadRequest(QList<DownloadRequest::Item> { item })
                                  .cachePolicy(CachePolicy::reloadIgnoringLocalCacheData));
        std::exception_ptr error;
        // A refused address ends as "network", like a broken transfer; cause() is what tells the
        // two apart.
        ASSERT_EQ(runToEnd(downloader, &error), "network");
        try {
            std::rethrow_exception(error);
        } catch (const DownloadingError& failure) {
            // After the redirect the message names the address that was refused, not the local
            // /moved.zip that was asked for.
            EXPECT_EQ(failure.cause(),
                QStringLiteral("http://models.example.org/a.zip is not a secure address: only https addresses are "
                               "fetched, and plain http from this machine."));
        }
        EXPECT_FALSE(QFileInfo::exists(m_sandbox.path(QStringLiteral("a.zip"))));
    }
    // The direct one never reached a server; the redirected one asked ours once.
    EXPECT_EQ(requests().size(), 1);
}
