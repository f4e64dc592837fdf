// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <functional>

#include <QCryptographicHash>
#include <QDir>

#include "foundation/files/BookmarkManager.h"
#include "foundation/identity/KelvoApp.h"
#include "foundation/system/SettingsStore.h"
#include "support/SandboxTest.h"

// Checks how folder URLs are stored as bookmarks and what they resolve to once the folder has been
// deleted, moved, renamed or replaced. Each bookmark is one entry in the standard SettingsStore,
// keyed by a hash of the URL's absolute string. The tests store a bookmark first, then change the
// disk or the entry, then restore. The raw entry is compared before and after to see whether a
// lookup rewrote it.
class BookmarkManagerTest : public SandboxTest
{
protected:
    // Works out the key independently of the manager, so a change to the key scheme shows up here.
    // It is static because the table lambdas call it without a fixture object.
    static QString keyOf(const Url& url)
    {
        return QString::fromLatin1(
            QCryptographicHash::hash(url.absoluteString().toUtf8(), QCryptographicHash::Md5).toHex());
    }

    static QVariant entryOf(const Url& url) { return SettingsStore::standard().rawValue(keyOf(url)); }

    // Makes the folder before storing it, since a missing item is refused. The URL is built as a
    // folder URL, and its trailing "/" is part of the key.
    Url bookmarkedFolder(const QString& relative)
    {
        const Url url = Url::fileURLWithPath(m_sandbox.makeDir(relative), true);
        EXPECT_TRUE(m_bookmarks.bookmarkUrl(url));
        return url;
    }

    BookmarkManager& m_bookmarks = BookmarkManager::shared();
};

TEST_F(BookmarkManagerTest, KeyIsTheMd5OfTheAbsoluteString)
{
    // The root folder has a fixed URL, so its key can be written out as a literal that does not
    // depend on keyOf.
    ASSERT_TRUE(m_bookmarks.bookmarkUrl(Url::fileURLWithPath(QStringLiteral("/"))));
    EXPECT_EQ(SettingsStore::standard().allKeys(), QStringList { QStringLiteral("03f0716f0d219f8b767d0e5ac6c3da37") });
}

TEST_F(BookmarkManagerTest, StoredFolderResolvesToItself)
{
    // The space and the umlaut make the URL text differ from the plain path, so both forms have to
    // survive the round trip.
    const Url folder = bookmarkedFolder(QStringLiteral("out put/ü"));

    const auto [resolved, stale] = m_bookmarks.restoreURL(folder);
    EXPECT_EQ(resolved, folder);
    EXPECT_FALSE(stale);
    EXPECT_EQ(m_bookmarks.restoreURL(folder.absoluteString()), folder);
    EXPECT_EQ(m_bookmarks.restoreURLObj(folder), folder);
    // No value here means that the entry is still current; items that are gone give the same
    // answer.
    EXPECT_EQ(m_bookmarks.restoreURLIfStale(folder), std::nullopt);

    // Keys are exact: the same folder without its trailing "/" has no entry.
    QString withoutSlash = folder.absoluteString();
    withoutSlash.chop(1);
    EXPECT_EQ(m_bookmarks.restoreURL(withoutSlash), std::nullopt);

    // Entries outlive the process.
    SettingsStore::resetStandard();
    EXPECT_EQ(m_bookmarks.restoreURL(folder.absoluteString()), folder);
}

TEST_F(BookmarkManagerTest, NothingIsStoredForAMissingItemOrAnotherScheme)
{
    EXPECT_FALSE(m_bookmarks.bookmarkUrl(m_sandbox.url(QStringLiteral("missing/"))));
    EXPECT_FALSE(m_bookmarks.bookmarkUrl(Url::fromString(QStringLiteral("https://example.org/folder/"))));
    EXPECT_FALSE(m_bookmarks.bookmarkUrl(Url()));
    // A refused URL must not leave an entry behind either.
    EXPECT_TRUE(SettingsStore::standard().allKeys().isEmpty());
    EXPECT_EQ(
        m_bookmarks.restoreURL(m_sandbox.url(QStringLiteral("missing/"))), std::make_pair(std::optional<Url>(), false));
}

TEST_F(BookmarkManagerTest, ContainerUrlsAreReturnedWithoutALookUp)
{
    const Url inside = KelvoApp::getAppDocumentPath().appendingPathComponent(QStringLiteral("results/"));
    // The folder has to exist while it is bookmarked. It is removed afterwards, so a URL that
    // still comes back cannot have been resolved through the entry.
    QDir().mkpath(inside.path());
    ASSERT_TRUE(m_bookmarks.bookmarkUrl(inside));
    QDir(inside.path()).removeRecursively();

    // The URL-taking operations trust the container; the text one looks up
    // the entry, which no longer resolves.
    EXPECT_EQ(m_bookmarks.restoreURL(inside), std::make_pair(std::optional<Url>(inside), false));
    EXPECT_EQ(m_bookmarks.restoreURLObj(inside), inside);
    EXPECT_EQ(m_bookmarks.restoreURLIfStale(inside), std::nullopt);
    EXPECT_EQ(m_bookmarks.restoreURL(inside.absoluteString()), std::nullopt);

    const Url neverStored = KelvoApp::getAppDocumentPath().appendingPathComponent(QStringLiteral("other/"));
    EXPECT_EQ(m_bookmarks.restoreURL(neverStored.absoluteString()), std::nullopt);
}

TEST_F(BookmarkManagerTest, GoneItemsResolveToNothingAndKeepTheirEntry)
{
    const struct {
        const char* name;
        // Runs after the folder has been bookmarked and makes its entry unresolvable, either on
        // disk or in the store.
        std::function<void(const Sandbox&)> takeAway;
    } cases[] = {
        { "deleted", [](const Sandbox& box) { box.remove(QStringLiteral("deleted")); } },
        { "moved",
            [](const Sandbox& box) {
                // The new parent must exist before the rename. A move into another folder is not
                // followed, whereas a rename within the same parent is, as a later test shows.
                box.makeDir(QStringLiteral("elsewhere"));
                QDir().rename(box.path(QStringLiteral("moved")), box.path(QStringLiteral("elsewhere/moved")));
            } },
        { "damaged",
            [](const Sandbox& box) {
                // Here the folder stays on disk and only its entry becomes unreadable.
                SettingsStore::standard().setRawValue(keyOf(box.url(QStringLiteral("damaged/"))), QByteArray("{]"));
            } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Url folder = bookmarkedFolder(QString::fromLatin1(c.name));
        c.takeAway(m_sandbox);
        // Read after takeAway, because the damaged case changes the entry itself. The last check
        // then shows that failed lookups neither rewrite nor remove it.
        const QVariant entry = entryOf(folder);

        EXPECT_EQ(m_bookmarks.restoreURL(folder), std::make_pair(std::optional<Url>(), false));
        EXPECT_EQ(m_bookmarks.restoreURL(folder.absoluteString()), std::nullopt);
        EXPECT_EQ(m_bookmarks.restoreURLObj(folder), std::nullopt);
        EXPECT_EQ(m_bookmarks.restoreURLIfStale(folder), std::nullopt);
        EXPECT_EQ(entryOf(folder), entry);
    }
}

TEST_F(BookmarkManagerTest, ReplacedItemIsStaleOnceThenFresh)
{
    const Url folder = bookmarkedFolder(QStringLiteral("out"));
    const QVariant before = entryOf(folder);
    // The replacement is made while the old folder still exists, so the two cannot share an inode
    // number. The path ends up the same, but the item behind it is another one.
    m_sandbox.makeDir(QStringLiteral("out.new"));
    m_sandbox.remove(QStringLiteral("out"));
    ASSERT_TRUE(QDir().rename(m_sandbox.path(QStringLiteral("out.new")), m_sandbox.path(QStringLiteral("out"))));

    // The first lookup reports the entry as stale and rewrites it, which is why the second one
    // finds it fresh.
    EXPECT_EQ(m_bookmarks.restoreURL(folder), std::make_pair(std::optional<Url>(folder), true));
    EXPECT_NE(entryOf(folder), before);
    EXPECT_EQ(m_bookmarks.restoreURL(folder), std::make_pair(std::optional<Url>(folder), false));
}

TEST_F(BookmarkManagerTest, RenamedFolderIsFoundUnderItsNewName)
{
    const Url before = bookmarkedFolder(QStringLiteral("before"));
    const QVariant oldEntry = entryOf(before);
    ASSERT_TRUE(QDir().rename(m_sandbox.path(QStringLiteral("before")), m_sandbox.path(QStringLiteral("after"))));
    const Url after = Url::fileURLWithPath(m_sandbox.path(QStringLiteral("after")), true);

    // Resolving through the old URL stores a new entry under the new URL's key and leaves the old
    // entry untouched.
    EXPECT_EQ(m_bookmarks.restoreURL(before), std::make_pair(std::optional<Url>(after), true));
    EXPECT_TRUE(entryOf(after).isValid());
    EXPECT_EQ(entryOf(before), oldEntry);
    // The old entry stays stale, so every resolution through it refreshes.
    EXPECT_EQ(m_bookmarks.restoreURLIfStale(before), after);
    EXPECT_EQ(m_bookmarks.restoreURL(after), std::make_pair(std::optional<Url>(after), false));
}
