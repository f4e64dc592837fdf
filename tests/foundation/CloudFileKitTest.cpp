// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <utility>
#include <vector>

#include "foundation/files/CloudFileKit.h"
#include "support/SandboxTest.h"

// Checks how iCloud placeholder files are listed and downloaded, and what the callbacks report.
// The tests put placeholders into sandbox folders, mostly beside the real file they stand for,
// then compare the listing with the recorded run. A run happens on a worker thread that fills a
// Run through the two callbacks, and the tests look at it only after the worker has been joined.
class CloudFileKitTest : public SandboxTest
{
protected:
    struct Run {
        QStringList started;
        // One pair per finished file: whether it succeeded, and the progress reached with it.
        std::vector<std::pair<bool, float>> completed;
    };

    // Runs the download on a worker, as callers do, while the main thread
    // keeps its event loop turning for the status polls.
    Run download(const QList<Url>& folders)
    {
        Run run;
        // The worker sets this and the main thread polls it, so it has to be atomic.
        std::atomic<bool> finished = false;
        std::thread worker([&] {
            CloudFileKit::downloadICloudFileFolder(
                folders,
                [&run](const QString& name) { run.started.append(name); },
                [&run](bool ok, float progress) { run.completed.emplace_back(ok, progress); });
            finished = true;
        });
        // Waiting comes before the join, because a join alone would block the event loop that the
        // status polls need. After a timeout the join still follows, as destroying a joinable
        // std::thread ends the program.
        EXPECT_TRUE(waitUntil([&finished] { return finished.load(); }, 20000));
        worker.join();
        return run;
    }
};

TEST_F(CloudFileKitTest, PlaceholdersOfWholeTreesAreDownloadedOneAfterAnother)
{
    m_sandbox.writeFile(QStringLiteral("cloud/.a.png.icloud"), "");
    m_sandbox.writeFile(QStringLiteral("cloud/a.png"), "a");
    // Hidden folders are searched as well, so this placeholder belongs to the result.
    m_sandbox.writeFile(QStringLiteral("cloud/.hidden/.b.jpg.icloud"), "");
    m_sandbox.writeFile(QStringLiteral("cloud/.hidden/b.jpg"), "b");
    // Has ".icloud" in the middle of its name, which is enough to be listed.
    m_sandbox.writeFile(QStringLiteral("cloud/report.icloud.txt"), "r");
    const QList<Url> folders { m_sandbox.url(QStringLiteral("cloud")) };

    EXPECT_EQ(CloudFileKit::getFoldersICloudFiles(folders),
        (QList<Url> { m_sandbox.url(QStringLiteral("cloud/.a.png.icloud")),
            m_sandbox.url(QStringLiteral("cloud/.hidden/.b.jpg.icloud")),
            m_sandbox.url(QStringLiteral("cloud/report.icloud.txt")) }));

    const Run run = download(folders);
    // The reported name drops the first character and ".icloud": ".a.png.icloud" becomes "a.png"
    // and "report.icloud.txt" becomes "eport.txt".
    EXPECT_EQ(
        run.started, (QStringList { QStringLiteral("a.png"), QStringLiteral("b.jpg"), QStringLiteral("eport.txt") }));
    ASSERT_EQ(run.completed.size(), 3u);
    EXPECT_EQ(run.completed.at(0), std::make_pair(true, 1.0F / 3.0F));
    EXPECT_EQ(run.completed.at(1), std::make_pair(true, 2.0F / 3.0F));
    // No file named eport.txt exists, so this one fails. It still counts towards the progress,
    // which reaches 3 of 3.
    EXPECT_EQ(run.completed.at(2), std::make_pair(false, 1.0F));
    EXPECT_TRUE(printedLines().isEmpty());
}

TEST_F(CloudFileKitTest, NothingToDoCallsNothing)
{
    m_sandbox.writeFile(QStringLiteral("plain/a.png"), "a");
    // The first case has no folder at all, the second a folder without placeholders.
    for (const QList<Url>& folders : { QList<Url> {}, QList<Url> { m_sandbox.url(QStringLiteral("plain")) } }) {
        EXPECT_TRUE(CloudFileKit::getFoldersICloudFiles(folders).isEmpty());
        const Run run = download(folders);
        EXPECT_TRUE(run.started.isEmpty());
        EXPECT_TRUE(run.completed.empty());
    }
    EXPECT_TRUE(printedLines().isEmpty());
}

TEST_F(CloudFileKitTest, AnInaccessibleFolderEndsTheRunAfterTheEarlierOnes)
{
    m_sandbox.writeFile(QStringLiteral("first/.a.png.icloud"), "");
    m_sandbox.writeFile(QStringLiteral("first/a.png"), "a");
    const QList<Url> folders { m_sandbox.url(QStringLiteral("first")), m_sandbox.url(QStringLiteral("missing/")) };

    // One inaccessible folder empties the whole listing, even though the first folder holds a
    // placeholder.
    EXPECT_TRUE(CloudFileKit::getFoldersICloudFiles(folders).isEmpty());
    EXPECT_EQ(printedLines(), QStringList { QStringLiteral("can't access") });

    const Run run = download(folders);
    EXPECT_EQ(run.started, QStringList { QStringLiteral("a.png") });
    ASSERT_EQ(run.completed.size(), 1u);
    // The progress is already 1 of 1 after the first folder, so the missing one adds nothing to
    // the total.
    EXPECT_EQ(run.completed.front(), std::make_pair(true, 1.0F));
    EXPECT_EQ(printedLines().size(), 3);
}
