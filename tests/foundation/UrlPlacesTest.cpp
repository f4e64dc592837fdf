// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <QFile>

#include "foundation/identity/KelvoApp.h"
#include "foundation/url/UrlPlaces.h"
#include "foundation/url/UrlSandbox.h"
#include "support/SandboxTest.h"

namespace
{

Url fileUrl(const char* path) { return Url::fileURLWithPath(QString::fromUtf8(path)); }

} // namespace

class UrlPlacesTest : public SandboxTest
{
};

TEST_F(UrlPlacesTest, FolderRelationsCompareUrlsAsWritten)
{
    const Url file = fileUrl("/out/a.png");
    EXPECT_TRUE(UrlExt::isInSameFolderWithFile(file, fileUrl("/out/b.jpg")));
    EXPECT_FALSE(UrlExt::isInSameFolderWithFile(file, fileUrl("/out/sub/b.jpg")));

    EXPECT_TRUE(UrlExt::isInFolder(file, Url::fileURLWithPath(QStringLiteral("/out"), true)));
    // Without its trailing "/" the folder URL is another URL.
    EXPECT_FALSE(UrlExt::isInFolder(file, Url::fileURLWithPath(QStringLiteral("/out"), false)));
    EXPECT_FALSE(UrlExt::isInFolder(file, fileUrl("/")));

    EXPECT_TRUE(UrlExt::isContainFile(fileUrl("/out/"), file));
    EXPECT_FALSE(UrlExt::isContainFile(fileUrl("/"), file));
}

TEST_F(UrlPlacesTest, ApplicationsAndContainerTestsReadPathComponents)
{
    EXPECT_TRUE(UrlExt::isInsideApplications(fileUrl("/Applications/Tool.app")));
    EXPECT_TRUE(UrlExt::isInsideApplications(fileUrl("/Applications/Tool.app/Contents/")));
    EXPECT_FALSE(UrlExt::isInsideApplications(fileUrl("/Applications")));
    EXPECT_FALSE(UrlExt::isInsideApplications(fileUrl("/Applications/")));
    EXPECT_FALSE(UrlExt::isInsideApplications(fileUrl("/home/x/Applications/Tool.app")));

    // Any path holding the three components, whatever lies between them.
    const QString id = KelvoApp::bundleID();
    EXPECT_TRUE(UrlExt::isInsideAppContainer(
        Url::fileURLWithPath(QStringLiteral("/x/Data/y/Containers/z/") + id + QStringLiteral("/f.png"))));
    EXPECT_FALSE(UrlExt::isInsideAppContainer(
        Url::fileURLWithPath(QStringLiteral("/x/Containers/") + id + QStringLiteral("/Datas/f.png"))));
}

TEST_F(UrlPlacesTest, ChildOfComparesCanonicalPaths)
{
    const QString root = m_sandbox.makeDir(QStringLiteral("parent/a/b"));
    const Url parent = Url::fileURLWithPath(m_sandbox.path(QStringLiteral("parent")));
    const Url deep = Url::fileURLWithPath(m_sandbox.writeFile(QStringLiteral("parent/a/b/c.png"), "x"));
    ASSERT_TRUE(QFile::link(m_sandbox.path(QStringLiteral("parent/a")), m_sandbox.path(QStringLiteral("link"))));
    const Url throughLink = Url::fileURLWithPath(m_sandbox.path(QStringLiteral("link/b/c.png")));

    EXPECT_TRUE(UrlExt::isChildOf(deep, parent));
    EXPECT_TRUE(UrlExt::isChildOf(throughLink, parent));
    EXPECT_FALSE(UrlExt::isChildOf(parent, parent));
    EXPECT_FALSE(UrlExt::isChildOf(parent, deep));
    EXPECT_FALSE(UrlExt::isChildOf(Url::fileURLWithPath(m_sandbox.path(QStringLiteral("parentx/f"))), parent));
    // "." and ".." are removed first; a missing leaf keeps its name.
    EXPECT_FALSE(UrlExt::isChildOf(Url::fileURLWithPath(parent.path() + QStringLiteral("/a/../../x")), parent));
    EXPECT_TRUE(UrlExt::isChildOf(Url::fileURLWithPath(m_sandbox.path(QStringLiteral("link/new.png"))), parent));

    EXPECT_EQ(UrlExt::canonicalize(throughLink), deep);
    const Url folderThroughLink
        = Url::fileURLWithPath(m_sandbox.path(QStringLiteral("link")) + QStringLiteral("/./b/"));
    EXPECT_EQ(
        UrlExt::canonicalize(folderThroughLink).absoluteString(), Url::fileURLWithPath(root, true).absoluteString());
}
