// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include "foundation/files/BookmarkManager.h"
#include "foundation/identity/KelvoApp.h"
#include "foundation/files/UrlOpening.h"
#include "support/SandboxTest.h"

// Checks how UrlExt hands files and folders to the desktop and how it restores access to
// bookmarked items. The fixture's m_desktop records the requests and answers with a result that a
// test can set, and m_alerts records the alerts, so a test makes a call and then compares what was
// recorded and printed. The records grow during a test, so each later count includes the earlier
// calls.
class UrlOpeningTest : public SandboxTest
{
};

TEST_F(UrlOpeningTest, ItemsWithBlanksAndAccentsAreHandedOnAsLocalFiles)
{
    // A bare "#" in a URL starts the fragment and would cut the name short, so the path has to
    // come back whole from the recorded URL.
    const QString path = m_sandbox.writeFile(QStringLiteral("Ergebnisse 1/Bild ä #2.png"), "x");
    const Url file = Url::fileURLWithPath(path);
    EXPECT_TRUE(UrlExt::useSystemAppOpen(file));
    EXPECT_TRUE(UrlExt::showInFinder(file));
    ASSERT_EQ(m_desktop->opened().size(), 1);
    EXPECT_EQ(m_desktop->opened().front().toLocalFile(), path);
    ASSERT_EQ(m_desktop->shownItems().size(), 1u);
    EXPECT_EQ(m_desktop->shownItems().front(), QList<QUrl> { QUrl::fromLocalFile(path) });
    EXPECT_TRUE(printedLines().isEmpty());

    // From here on the desktop refuses, which must turn into a false result and one printed line
    // with the escaped URL.
    m_desktop->setResult(false);
    EXPECT_FALSE(UrlExt::useSystemAppOpen(file));
    EXPECT_EQ(printedLines(), QStringList { QStringLiteral("Opening failed: ") + file.absoluteString() });
}

TEST_F(UrlOpeningTest, AnyFolderOpensWithoutABookmarkAndFailuresAreReported)
{
    // A folder outside the container that was never bookmarked still opens.
    const Url outside = Url::fileURLWithPath(m_sandbox.makeDir(QStringLiteral("Meine Bilder")));
    EXPECT_TRUE(UrlExt::openFolderInFinder(outside));
    ASSERT_EQ(m_desktop->shownFolders().size(), 1);
    // Url::path() leaves out a folder's trailing "/", but the recorded URL has it, so it is added
    // for the comparison.
    EXPECT_EQ(m_desktop->shownFolders().front().toLocalFile(), outside.path() + QLatin1Char('/'));

    // A folder inside the program's own container takes the same route and also makes one desktop
    // request.
    const Url inside = KelvoApp::getAppSanboxExportFilesPath();
    EXPECT_TRUE(UrlExt::openFolderInFinder(inside));
    EXPECT_EQ(m_desktop->shownFolders().size(), 2);
    EXPECT_TRUE(printedLines().isEmpty());

    // Nothing to open: no desktop request, false and one line each.
    const Url missing = m_sandbox.url(QStringLiteral("gone/"));
    const Url file = Url::fileURLWithPath(m_sandbox.writeFile(QStringLiteral("a.png"), "a"));
    EXPECT_FALSE(UrlExt::openFolderInFinder(missing));
    EXPECT_FALSE(UrlExt::openFolderInFinder(file));
    // Unchanged at 2: the missing folder and the plain file are turned down before the desktop is
    // asked.
    EXPECT_EQ(m_desktop->shownFolders().size(), 2);
    EXPECT_EQ(printedLines().size(), 2);

    m_desktop->setResult(false);
    EXPECT_FALSE(UrlExt::openFolderInFinder(outside));
    EXPECT_EQ(printedLines().size(), 3);
    EXPECT_EQ(printedLines().back(), QStringLiteral("Opening the folder failed: ") + outside.absoluteString());
}

TEST_F(UrlOpeningTest, ResultFilesAreShownSelectedInTheirFolder)
{
    const Url folder = Url::fileURLWithPath(m_sandbox.makeDir(QStringLiteral("out")));
    const Url a = Url::fileURLWithPath(m_sandbox.writeFile(QStringLiteral("out/a.png"), "a"));
    const Url b = Url::fileURLWithPath(m_sandbox.writeFile(QStringLiteral("out/b.png"), "b"));
    // Both files go out in one request and in the given order, and the folder is not opened
    // separately.
    EXPECT_TRUE(UrlExt::openFolderInFinderAndSelectFiles(folder, { a, b }));
    EXPECT_TRUE(m_desktop->opened().isEmpty());
    ASSERT_EQ(m_desktop->shownItems().size(), 1u);
    EXPECT_EQ(m_desktop->shownItems().front(), (QList<QUrl> { a.toQUrl(), b.toQUrl() }));

    // With no files to select, the folder itself is opened and no item request is added.
    EXPECT_TRUE(UrlExt::openFolderInFinderAndSelectFiles(folder, {}));
    EXPECT_EQ(m_desktop->opened(), QList<QUrl> { folder.toQUrl() });
    EXPECT_EQ(m_desktop->shownItems().size(), 1u);

    // This file does not lie in the given folder, so two things happen: the folder is opened,
    // which raises that count to 2, and the file is shown selected in a request of its own.
    const Url elsewhere = Url::fileURLWithPath(m_sandbox.writeFile(QStringLiteral("other/c.png"), "c"));
    EXPECT_TRUE(UrlExt::openFolderInFinderAndSelectFiles(folder, { elsewhere }));
    EXPECT_EQ(m_desktop->opened().size(), 2);
    EXPECT_EQ(m_desktop->shownItems().size(), 2u);
}

TEST_F(UrlOpeningTest, RestoringAccessAlertsOnceWhenTheItemCannotBeReached)
{
    const Url inside = KelvoApp::getAppSanboxSubFolder(QStringLiteral("exports"));
    // An item inside the container comes back unchanged without ever having been bookmarked.
    EXPECT_EQ(UrlExt::bookmarkRestore(inside), inside);

    const Url outside = Url::fileURLWithPath(m_sandbox.makeDir(QStringLiteral("Meine Bilder")));
    EXPECT_EQ(UrlExt::bookmarkRestore(outside), std::nullopt);
    // The alert may appear after the call has returned, so the test waits for it before reading
    // the first entry.
    ASSERT_TRUE(waitUntil([this] { return !m_alerts->shown().empty(); }));
    const AlertRequest request = m_alerts->shown().front().request;
    EXPECT_TRUE(request.messageText.isEmpty());
    EXPECT_EQ(request.informativeText, QStringLiteral("Can't access the file: ") + outside.absoluteString());

    // Once bookmarked, the folder that was refused above is restored.
    ASSERT_TRUE(UrlExt::bookmark(outside));
    EXPECT_EQ(UrlExt::bookmarkRestore(outside), outside);
    EXPECT_FALSE(UrlExt::bookmark(m_sandbox.url(QStringLiteral("missing/"))));
    // Neither the successful restore nor the failed bookmark of a missing folder adds an alert.
    EXPECT_EQ(m_alerts->shown().size(), 1u);
}
