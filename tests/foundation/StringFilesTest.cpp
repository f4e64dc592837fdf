// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <unistd.h>

#include <QFile>
#include <QFileInfo>
#include <QLocalServer>

#include "foundation/system/StringError.h"
#include "foundation/files/StringFiles.h"
#include "support/SandboxTest.h"

// Exercises the text and byte append and write functions on real files, then reads the bytes back
// to compare them. Every target lies in the sandbox folder, except the system's /dev/full device,
// which stands for a full disk. The tests cover content, then failures, then paths that exist but
// refuse to open. A failed call must throw StringError and must leave what was at the path as it
// was.
class StringFiles : public SandboxTest
{
};

TEST_F(StringFiles, AppendCreatesThenExtends)
{
    const Url log = m_sandbox.url(QStringLiteral("notes.txt"));
    StringExt::appendToURL(QStringLiteral("héllo"), log);
    EXPECT_EQ(m_sandbox.readFile(QStringLiteral("notes.txt")), QByteArray("h\xC3\xA9llo"));
    StringExt::appendLineToURL(QStringLiteral(" world"), log);
    StringExt::appendPreLineToURL(QStringLiteral("last"), log);
    DataExt::append(QByteArrayLiteral("\x00\x01"), log);
    // The line variant puts its break after the text and the pre-line variant puts it before, so
    // the two breaks meet between "world" and "last" as an empty line.
    static const char expected[] = "h\xC3\xA9llo world\n\nlast\x00\x01";
    // The explicit size is needed because the data holds a zero byte, at which a plain C string
    // would end; minus one drops the literal's own terminator.
    EXPECT_EQ(m_sandbox.readFile(QStringLiteral("notes.txt")), QByteArray(expected, sizeof(expected) - 1));

    StringExt::appendLineToURL(QStringLiteral("first"), m_sandbox.url(QStringLiteral("new.txt")));
    EXPECT_EQ(m_sandbox.readFile(QStringLiteral("new.txt")), QByteArray("first\n"));
}

TEST_F(StringFiles, WriteReplacesTheContent)
{
    // The old text is longer than the new one, so a write that did not truncate would leave a
    // visible tail.
    m_sandbox.writeFile(QStringLiteral("a.txt"), "old content that is longer");
    StringExt::writeToURL(QStringLiteral("new"), m_sandbox.url(QStringLiteral("a.txt")));
    EXPECT_EQ(m_sandbox.readFile(QStringLiteral("a.txt")), QByteArray("new"));
    StringExt::writeToURL(QString(), m_sandbox.url(QStringLiteral("a.txt")));
    EXPECT_EQ(m_sandbox.readFile(QStringLiteral("a.txt")), QByteArray());
}

TEST_F(StringFiles, FailedWritesThrow)
{
    // Appending creates a missing file, as "new.txt" shows above, but not the folders leading to
    // it.
    const Url missingFolder = m_sandbox.url(QStringLiteral("no/such/folder/x.txt"));
    try {
        StringExt::appendToURL(QStringLiteral("x"), missingFolder);
        FAIL() << "no error";
    } catch (const StringError& error) {
        EXPECT_TRUE(error.text().contains(QStringLiteral("“x.txt”"))) << error.text().toStdString();
    }
    EXPECT_THROW(StringExt::writeToURL(QStringLiteral("x"), missingFolder), StringError);
    EXPECT_FALSE(QFileInfo::exists(missingFolder.path()));

    // A full disk while appending to an open file is reported too.
    EXPECT_THROW(
        StringExt::appendToURL(QStringLiteral("x"), Url::fileURLWithPath(QStringLiteral("/dev/full"))), StringError);
    // The device opens without an error and fails on writing, so the function must also check the
    // result after opening.
    EXPECT_THROW(
        StringExt::writeToURL(QStringLiteral("x"), Url::fileURLWithPath(QStringLiteral("/dev/full"))), StringError);
}

TEST_F(StringFiles, ExistingFileThatCannotBeOpenedIsKept)
{
    // A socket exists but cannot be opened as a file; it must not be
    // replaced by a new file holding only the appended text.
    QLocalServer server;
    const QString socketPath = m_sandbox.path(QStringLiteral("app.sock"));
    ASSERT_TRUE(server.listen(socketPath));
    EXPECT_THROW(StringExt::appendToURL(QStringLiteral("x"), Url::fileURLWithPath(socketPath)), StringError);
    EXPECT_EQ(QFileInfo(socketPath).isFile(), false);
    EXPECT_TRUE(QFileInfo::exists(socketPath));

    // Root passes permission checks, so the open would succeed and the expected error would not
    // come.
    if (geteuid() != 0) {
        const QString readOnly = m_sandbox.writeFile(QStringLiteral("ro.txt"), "kept");
        QFile::setPermissions(readOnly, QFile::ReadOwner);
        EXPECT_THROW(StringExt::appendToURL(QStringLiteral("x"), Url::fileURLWithPath(readOnly)), StringError);
        EXPECT_EQ(m_sandbox.readFile(QStringLiteral("ro.txt")), QByteArray("kept"));
    }
}
