// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <QFile>

#include "foundation/url/UrlPlaces.h"
#include "foundation/files/UrlSandbox.h"
#include "support/SandboxTest.h"

namespace
{

// No folder flag is passed, so a trailing "/" in the path makes a folder URL, and so does a folder
// that exists on disk under that name.
Url fileUrl(const char* path) { return Url::fileURLWithPath(QString::fromUtf8(path)); }

} // namespace

class UrlPlacesTest : public SandboxTest
{
};

TEST_F(UrlPlacesTest, FolderRelationsCompareUrlsAsWritten)
{
    const Url file = fileUrl("/out/a.png");
    EXPECT_TRUE(UrlExt::isInSameFolderWithFile(file, fileUrl("/out/b.jpg")));
    // Only the direct parent folder is compared, so a file one level deeper is not in the same
    // folder.
    EXPECT_FALSE(UrlExt::isInSameFolderWithFile(file, fileUrl("/out/sub/b.jpg")));

    EXPECT_TRUE(UrlExt::isInFolder(file, Url::fileURLWithPath(QStringLiteral("/out"), true)));
    // Without its trailing "/" the folder URL is another URL.
    EXPECT_FALSE(UrlExt::isInFolder(file, Url::fileURLWithPath(QStringLiteral("/out"), false)));
    // "/" is above "/out" but is not the direct parent of "a.png", so it does not count.
    EXPECT_FALSE(UrlExt::isInFolder(file, fileUrl("/")));

    // The same relation as isInFolder with the arguments the other way round, folder first.
    EXPECT_TRUE(UrlExt::isContainFile(fileUrl("/out/"), file));
    EXPECT_FALSE(UrlExt::isContainFile(fileUrl("/"), file));
}

TEST_F(UrlPlacesTest, ApplicationsAndContainerTestsReadPathComponents)
{
    // "Applications" must be the first component and something must follow it. The folder itself
    // fails with or without its "/", and so does a folder of that name inside a home.
    EXPECT_TRUE(UrlExt::isInsideApplications(fileUrl("/Applications/Tool.app")));
    EXPECT_TRUE(UrlExt::isInsideApplications(fileUrl("/Applications/Tool.app/Contents/")));
    EXPECT_FALSE(UrlExt::isInsideApplications(fileUrl("/Applications")));
    EXPECT_FALSE(UrlExt::isInsideApplications(fileUrl("/Applications/")));
    EXPECT_FALSE(UrlExt::isInsideApplications(fileUrl("/home/x/Applications/Tool.app")));

    // The program's own data folder and what lies below it, on whole
    // components; not the shared folder beside it nor the other program's.
    const struct {
        const char* path;
        bool inside;
    } containerCases[] = {
        { "data/lumvane/lumvane", true },
        { "data/lumvane/lumvane/", true },
        { "data/lumvane/lumvane/Documents/f.png", true },
        { "data/lumvane/lumvane/../lumvane-quick-action/f.png", false },
        { "data/lumvane/lumvane-quick-action/f.png", false },
        { "data/lumvane/default.realm", false },
        { "data/lumvane/lumvane2/f.png", false },
        { "home/Documents/f.png", false },
    };
    // The row with ".." starts inside the container but resolves to the folder beside it, so a
    // plain prefix test would accept it wrongly; "lumvane2" guards against the same mistake.
    for (const auto& c : containerCases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(
            UrlExt::isInsideAppContainer(Url::fileURLWithPath(m_sandbox.path(QString::fromLatin1(c.path)))), c.inside);
    }
    // A web URL is never inside the container, however much its path looks like one.
    EXPECT_FALSE(UrlExt::isInsideAppContainer(
        Url::fromString(QStringLiteral("https://example.org/data/lumvane/lumvane/f.png"))));
}

TEST_F(UrlPlacesTest, ChildOfComparesCanonicalPaths)
{
    const QString root = m_sandbox.makeDir(QStringLiteral("parent/a/b"));
    const Url parent = Url::fileURLWithPath(m_sandbox.path(QStringLiteral("parent")));
    const Url deep = Url::fileURLWithPath(m_sandbox.writeFile(QStringLiteral("parent/a/b/c.png"), "x"));
    ASSERT_TRUE(QFile::link(m_sandbox.path(QStringLiteral("parent/a")), m_sandbox.path(QStringLiteral("link"))));
    // Names the same file as "deep", since "link" leads to "parent/a".
    const Url throughLink = Url::fileURLWithPath(m_sandbox.path(QStringLiteral("link/b/c.png")));

    EXPECT_TRUE(UrlExt::isChildOf(deep, parent));
    EXPECT_TRUE(UrlExt::isChildOf(throughLink, parent));
    // A folder is not its own child.
    EXPECT_FALSE(UrlExt::isChildOf(parent, parent));
    EXPECT_FALSE(UrlExt::isChildOf(parent, deep));
    // Shares its first letters with "parent" but is another component, so comparing plain prefixes
    // would go wrong.
    EXPECT_FALSE(UrlExt::isChildOf(Url::fileURLWithPath(m_sandbox.path(QStringLiteral("parentx/f"))), parent));
    // "." and ".." are removed first; a missing leaf keeps its name.
    EXPECT_FALSE(UrlExt::isChildOf(Url::fileURLWithPath(parent.path() + QStringLiteral("/a/../../x")), parent));
    // "new.png" does not exist, yet the link before it is still followed, which gives
    // "parent/a/new.png".
    EXPECT_TRUE(UrlExt::isChildOf(Url::fileURLWithPath(m_sandbox.path(QStringLiteral("link/new.png"))), parent));

    // The expected URL is built from the sandbox's own path, so this relies on that path having no
    // links in it.
    EXPECT_EQ(UrlExt::canonicalize(throughLink), deep);
    const Url folderThroughLink
        = Url::fileURLWithPath(m_sandbox.path(QStringLiteral("link")) + QStringLiteral("/./b/"));
    // The "." goes and the link is followed, but the trailing "/" has to survive; the flag true
    // puts it on the expected URL.
    EXPECT_EQ(
        UrlExt::canonicalize(folderThroughLink).absoluteString(), Url::fileURLWithPath(root, true).absoluteString());
}
