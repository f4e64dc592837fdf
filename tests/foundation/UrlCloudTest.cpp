// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <optional>
#include <thread>

#include "foundation/files/FileError.h"
#include "foundation/system/MainQueue.h"
#include "foundation/files/UrlCloud.h"
#include "support/SandboxTest.h"

using namespace std::chrono_literals;

// Checks placeholder names and the download calls of UrlExt on a local sandbox folder, where a
// written file is an item that is ready and an unwritten name is one that cannot be fetched.
// Failures are expected before the starting call returns and successes only later, so the tests
// compare the first directly and go through waitUntil for the second. The callbacks write to
// locals of the test body, so each test waits for its pending result before those locals go away.
class UrlCloudTest : public SandboxTest
{
};

TEST_F(UrlCloudTest, PlaceholderNamesAndTheirItems)
{
    struct Case {
        const char* name;
        bool placeholder;
        const char* real;
    };
    // The lower-case text ".icloud" is looked for anywhere in the name, so "report.icloud.txt"
    // counts as a placeholder while ".x.ICLOUD" does not. The conversion also takes off the first
    // character of whatever name it gets, which is why "notes.txt" gives "otes.txt".
    const Case cases[] = {
        { ".notes.txt.icloud", true, "notes.txt" },
        { "notes.txt", false, "otes.txt" },
        { "report.icloud.txt", true, "eport.txt" },
        { ".Ä b.png.icloud", true, "Ä b.png" },
        { ".x.ICLOUD", false, "x.ICLOUD" },
    };
    const Url folder = m_sandbox.url(QStringLiteral("cloud/"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Url url = folder.appendingPathComponent(QString::fromUtf8(c.name), false);
        EXPECT_EQ(UrlExt::isICloudFile(url), c.placeholder);
        EXPECT_EQ(UrlExt::toRealFileURL(url), folder.appendingPathComponent(QString::fromUtf8(c.real), false));
    }
}

TEST_F(UrlCloudTest, QueryDownloadReportsOnceAtOnceOnFailureLaterOnSuccess)
{
    const Url missing = m_sandbox.url(QStringLiteral("gone.png"));
    int failures = 0;
    UrlExt::startDownloading(missing, [&failures](std::exception_ptr error) {
        ASSERT_TRUE(error);
        EXPECT_THROW(std::rethrow_exception(error), FileError);
        ++failures;
    });
    // There is no waiting before this check, so the callback has to run inside startDownloading
    // itself.
    EXPECT_EQ(failures, 1);
    EXPECT_THROW(UrlExt::downloadFromiCloudIfNeeded(missing), FileError);

    const Url local = Url::fileURLWithPath(m_sandbox.writeFile(QStringLiteral("here.png"), "x"));
    int successes = 0;
    UrlExt::startDownloading(local, [&successes](std::exception_ptr error) {
        EXPECT_FALSE(error);
        EXPECT_TRUE(MainQueue::isMainThread());
        ++successes;
    });
    // Still 0, because success is delivered on the main thread as a later step, which gets its
    // turn while waitUntil waits.
    EXPECT_EQ(successes, 0);
    ASSERT_TRUE(waitUntil([&successes] { return successes == 1; }));
    EXPECT_NO_THROW(UrlExt::downloadFromiCloudIfNeeded(local));
}

TEST_F(UrlCloudTest, PolledDownloadCompletesAtTheFirstPoll)
{
    const Url missing = m_sandbox.url(QStringLiteral("gone.png"));
    std::optional<bool> failed;
    UrlExt::downloadICloudFile(missing, [&failed](bool ok) { failed = ok; });
    EXPECT_EQ(failed, std::optional<bool>(false));

    const Url local = Url::fileURLWithPath(m_sandbox.writeFile(QStringLiteral("here.png"), "x"));
    // Taken before the request, so that the time measured at the end covers the whole wait.
    const auto start = std::chrono::steady_clock::now();
    std::optional<bool> done;
    UrlExt::downloadICloudFile(local, [&done](bool ok) { done = ok; });
    // A second request for the same item, without a callback, must be accepted and must not
    // disturb the first.
    UrlExt::downloadICloudFile(local);
    ASSERT_TRUE(waitUntil([&done] { return done.has_value(); }));
    EXPECT_EQ(done, std::optional<bool>(true));
    // Even a file that is already there is reported only after one full poll interval.
    EXPECT_GE(std::chrono::steady_clock::now() - start, UrlExt::cloudPollInterval);
}

TEST_F(UrlCloudTest, PolledDownloadOfAVanishedItemEndsAtItsTimeLimit)
{
    const QString path = m_sandbox.writeFile(QStringLiteral("brief.png"), "x");
    int calls = 0;
    std::optional<bool> result;
    UrlExt::downloadICloudFile(
        Url::fileURLWithPath(path),
        [&](bool ok) {
            ++calls;
            result = ok;
        },
        1200ms);
    // The file exists when the download starts, which avoids the immediate failure, and is gone
    // before the first poll. What ends the download is then the limit of 1200 ms, with a single
    // call of false.
    m_sandbox.remove(QStringLiteral("brief.png"));
    ASSERT_TRUE(waitUntil([&result] { return result.has_value(); }));
    EXPECT_EQ(result, std::optional<bool>(false));
    EXPECT_EQ(calls, 1);
}

TEST_F(UrlCloudTest, AwaitedDownloadWorksFromAWorkerAndTheMainThread)
{
    const Url local = Url::fileURLWithPath(m_sandbox.writeFile(QStringLiteral("here.png"), "x"));
    EXPECT_TRUE(UrlExt::startDownloadICloudFile(local));
    EXPECT_FALSE(UrlExt::startDownloadICloudFile(m_sandbox.url(QStringLiteral("gone.png"))));

    std::optional<bool> fromWorker;
    std::thread worker([&] { fromWorker = UrlExt::startDownloadICloudFile(local); });
    // Waiting here before the join leaves the main thread free for work that the call may need
    // done on it; joining at once would block it.
    ASSERT_TRUE(waitUntil([&fromWorker] { return fromWorker.has_value(); }));
    worker.join();
    EXPECT_EQ(fromWorker, std::optional<bool>(true));
}
