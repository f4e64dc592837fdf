// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <unistd.h>

#include <QFile>
#include <QFileInfo>

#include "foundation/files/FileManagerExt.h"
#include "support/SandboxTest.h"

// Builds small trees in the sandbox and compares directorySize with a total worked out from the
// entries' own sizes, then takes read permission from a folder to check the partial total and the
// one line printed.
class FileManagerExtTest : public SandboxTest
{
};

TEST_F(FileManagerExtTest, SizeOfATreeCountsEveryItemOnceAndFollowsNoLink)
{
    m_sandbox.writeFile(QStringLiteral("tree/a.bin"), QByteArray(1000, 'a'));
    m_sandbox.writeFile(QStringLiteral("tree/.hidden"), "123");
    m_sandbox.writeFile(QStringLiteral("tree/sub/deeper/b.bin"), QByteArray(20, 'b'));
    const QString big = m_sandbox.writeFile(QStringLiteral("outside.bin"), QByteArray(50000, 'c'));
    ASSERT_TRUE(QFile::link(big, m_sandbox.path(QStringLiteral("tree/link.bin"))));
    ASSERT_TRUE(
        QFile::link(m_sandbox.path(QStringLiteral("tree/sub")), m_sandbox.path(QStringLiteral("tree/sub-link"))));

    // Folders count with their own entry's size, links with theirs.
    const qint64 folders = QFileInfo(m_sandbox.path(QStringLiteral("tree/sub"))).size()
        + QFileInfo(m_sandbox.path(QStringLiteral("tree/sub/deeper"))).size();
    // A symbolic link's own size is the byte length of its target path, so the encoded name is
    // measured, not the QString's UTF-16 length.
    const qint64 links
        = QFile::encodeName(big).size() + QFile::encodeName(m_sandbox.path(QStringLiteral("tree/sub"))).size();
    const Url tree = m_sandbox.url(QStringLiteral("tree"));
    // The files give 1000 + 3 + 20 = 1023, hidden one included; the 50000 bytes behind link.bin
    // stay out, and so does the entry of tree itself.
    EXPECT_EQ(FileManagerExt::directorySize(tree), 1000 + 3 + 20 + folders + links);
    EXPECT_TRUE(printedLines().isEmpty());

    m_sandbox.makeDir(QStringLiteral("empty"));
    EXPECT_EQ(FileManagerExt::directorySize(m_sandbox.url(QStringLiteral("empty"))), 0);
    EXPECT_EQ(FileManagerExt::directorySizeString(m_sandbox.url(QStringLiteral("empty"))), QStringLiteral("Zero KB"));
    EXPECT_EQ(FileManagerExt::directorySize(m_sandbox.url(QStringLiteral("missing"))), 0);
    // A plain file gives 0 like a missing folder, not its 1000 bytes.
    EXPECT_EQ(FileManagerExt::directorySize(m_sandbox.url(QStringLiteral("tree/a.bin"))), 0);
}

TEST_F(FileManagerExtTest, AnUnreadableFolderEndsTheWalkWithThePartialTotal)
{
    if (geteuid() == 0)
        GTEST_SKIP() << "permissions do not bind the superuser";
    m_sandbox.writeFile(QStringLiteral("tree/locked/x.bin"), "xx");
    const QString locked = m_sandbox.path(QStringLiteral("tree/locked"));
    // Without read permission the folder cannot be listed, though its parent still can.
    ASSERT_TRUE(QFile::setPermissions(locked, QFileDevice::WriteOwner));
    const qint64 size = FileManagerExt::directorySize(m_sandbox.url(QStringLiteral("tree")));
    // Restored before the checks, since a failed ASSERT would return with the folder still locked.
    QFile::setPermissions(locked, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    // Only the locked folder's own entry counts; the 2 bytes of x.bin are missing.
    EXPECT_EQ(size, QFileInfo(locked).size());
    ASSERT_EQ(printedLines().size(), 1);
    EXPECT_TRUE(printedLines().front().startsWith(QStringLiteral("Could not list")));
}
