// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <unistd.h>

#include <QDateTime>
#include <QFile>

#include "foundation/files/FileError.h"
#include "foundation/files/UrlFacts.h"
#include "foundation/files/UrlText.h"
#include "support/SandboxTest.h"

// Checks the UrlExt calls that read facts about items on disk, together with the text and
// write-probe calls, against files, folders and links made in the sandbox. A test lays out its
// items, compares the answers and then reads printedLines, because several of these calls report a
// failure as a printed line and a neutral value such as 0 instead of throwing. Printed lines add
// up during a test, so a check that there are none has to stand before the first expected failure.
class UrlFactsTest : public SandboxTest
{
protected:
    // Only names an item relative to the sandbox root; the item need not exist.
    Url url(const char* relative) const { return m_sandbox.url(QString::fromUtf8(relative)); }
};

TEST_F(UrlFactsTest, ExistenceAndKindFollowLinksOnlyWhereSaid)
{
    m_sandbox.writeFile(QStringLiteral("file.txt"), "abc");
    m_sandbox.makeDir(QStringLiteral("folder"));
    ASSERT_TRUE(QFile::link(m_sandbox.path(QStringLiteral("folder")), m_sandbox.path(QStringLiteral("to-folder"))));
    // The target "gone" is never made, so this link leads nowhere: it must count as not existing
    // although the link itself is on disk.
    ASSERT_TRUE(QFile::link(m_sandbox.path(QStringLiteral("gone")), m_sandbox.path(QStringLiteral("dangling"))));

    struct Case {
        const char* name;
        bool exists;
        bool directory;
        // Expected answer of isDirectoryV2, which judges the item itself and not what a link leads
        // to. For "to-folder" isDirectory says true and this one false.
        bool directoryItself;
    };
    const Case cases[] = {
        { "file.txt", true, false, false },
        { "folder", true, true, true },
        { "to-folder", true, true, false },
        { "dangling", false, false, false },
        { "missing", false, false, false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The kind comes from the item, not from how the URL was written.
        for (const bool asFolder : { false, true }) {
            const Url u = Url::fileURLWithPath(m_sandbox.path(QString::fromUtf8(c.name)), asFolder);
            EXPECT_EQ(UrlExt::isFileExist(u), c.exists);
            EXPECT_EQ(UrlExt::isDirectory(u), c.directory);
            EXPECT_EQ(UrlExt::isDirectoryV2(u), c.directoryItself);
        }
    }
    EXPECT_FALSE(UrlExt::isFileExist(Url()));
    EXPECT_FALSE(UrlExt::isFileExist(Url::fromString(QStringLiteral("https://example.com/"))));
}

TEST_F(UrlFactsTest, AttributesSizeAndDates)
{
    // Two seconds early, so that a file system with coarse time stamps cannot date the new file
    // before this moment.
    const QDateTime before = QDateTime::currentDateTime().addSecs(-2);
    m_sandbox.writeFile(QStringLiteral("five.bin"), "12345");
    const Url file = url("five.bin");
    const auto attributes = UrlExt::attributes(file);
    ASSERT_TRUE(attributes);
    EXPECT_EQ(attributes->type, FileAttributes::Type::regular);
    EXPECT_EQ(attributes->size, 5);
    EXPECT_GE(attributes->modificationDate, before);
    EXPECT_EQ(UrlExt::fileSize(file), 5);
    EXPECT_EQ(UrlExt::fileSizeString(file), QStringLiteral("5 bytes"));
    // Not every file system keeps a birth time; where one is kept it is now.
    if (const auto created = UrlExt::creationDate(file)) {
        EXPECT_GE(*created, before);
    }
    EXPECT_TRUE(printedLines().isEmpty());

    const Url missing = url("missing.bin");
    EXPECT_FALSE(UrlExt::attributes(missing));
    EXPECT_EQ(UrlExt::fileSize(missing), 0);
    // A missing file has size 0 and therefore gets the text for zero, not an empty string.
    EXPECT_EQ(UrlExt::fileSizeString(missing), QStringLiteral("Zero KB"));
    EXPECT_FALSE(UrlExt::creationDate(missing));
    const QString expected = QStringLiteral("FileAttribute error: Error Domain=POSIX Code=2 \"No such file or "
                                            "directory\" UserInfo={path=")
        + missing.path() + QLatin1Char('}');
    // One line for each of the four calls on the missing file: attributes, fileSize,
    // fileSizeString and creationDate. A call that asked for the attributes twice would raise the
    // count.
    ASSERT_EQ(printedLines().size(), 4);
    for (const QString& line : printedLines())
        EXPECT_EQ(line, expected);
}

TEST_F(UrlFactsTest, CountingAndEmptiness)
{
    m_sandbox.makeDir(QStringLiteral("only-ds"));
    m_sandbox.writeFile(QStringLiteral("only-ds/.DS_Store"), "x");
    m_sandbox.writeFile(QStringLiteral("hidden/.keep"), "x");
    m_sandbox.makeDir(QStringLiteral("empty"));
    m_sandbox.writeFile(QStringLiteral("mixed/a.png"), "x");
    // Differs from "a.png" only in case, so the count of 5 below needs a file system that tells
    // the two apart.
    m_sandbox.writeFile(QStringLiteral("mixed/A.PNG"), "x");
    m_sandbox.writeFile(QStringLiteral("mixed/.b.png"), "x");
    m_sandbox.writeFile(QStringLiteral("mixed/c.jpg"), "x");
    m_sandbox.makeDir(QStringLiteral("mixed/d.png"));

    // A folder holding nothing but .DS_Store counts as empty, yet any other hidden file, such as
    // .keep, makes it non-empty. filesCount makes no such exception and gives 1 for the same
    // folder.
    EXPECT_TRUE(UrlExt::isDirectoryEmpty(url("only-ds")));
    EXPECT_TRUE(UrlExt::isDirectoryEmpty(url("empty")));
    EXPECT_FALSE(UrlExt::isDirectoryEmpty(url("hidden")));
    // A plain file and a missing item are not empty folders, so both answer false.
    EXPECT_FALSE(UrlExt::isDirectoryEmpty(url("mixed/a.png")));
    EXPECT_FALSE(UrlExt::isDirectoryEmpty(url("missing")));

    EXPECT_EQ(UrlExt::filesCount(url("mixed")), 5);
    // The extension is compared with its case, and hidden files and folders count too: "a.png",
    // ".b.png" and the folder "d.png" make 3, while "A.PNG" is the only match for "PNG".
    EXPECT_EQ(UrlExt::filesCount(url("mixed"), QStringLiteral("png")), 3);
    EXPECT_EQ(UrlExt::filesCount(url("mixed"), QStringLiteral("PNG")), 1);
    EXPECT_EQ(UrlExt::filesCount(url("only-ds")), 1);
    EXPECT_TRUE(printedLines().isEmpty());

    EXPECT_EQ(UrlExt::filesCount(url("missing")), 0);
    EXPECT_EQ(UrlExt::filesCount(url("mixed/a.png"), QStringLiteral("png")), 0);
    const QStringList lines = printedLines();
    // Both failures count 0 files, so the printed line is what tells them from a folder without
    // matches: the first names the missing path, the second gives the reason.
    ASSERT_EQ(lines.size(), 2);
    EXPECT_TRUE(lines[0].startsWith(QStringLiteral("Could not list “") + url("missing").path()));
    EXPECT_TRUE(lines[1].contains(QStringLiteral("Not a directory")));
}

TEST_F(UrlFactsTest, TextRoundTripAndWriteFailures)
{
    const Url file = url("notes.txt");
    const QString text = QStringLiteral("Grüße, 日本\n");
    UrlExt::writeText(file, text);
    EXPECT_EQ(UrlExt::getContentText(file), text);
    // Shorter than the text before it, so leftover bytes would show if the old content were not
    // cut off.
    UrlExt::writeText(file, QStringLiteral("short"));
    EXPECT_EQ(m_sandbox.readFile(QStringLiteral("notes.txt")), QByteArray("short"));

    // No exact UTF-8 form: nothing written, nothing thrown.
    for (const QString& bad : QStringList { QString(QChar(0xD800)), QString(QChar(0xDC00)) + QLatin1Char('x') })
        UrlExt::writeText(file, bad);
    // Both strings hold half a surrogate pair, 0xD800 alone and 0xDC00 before an "x". The file
    // must keep its earlier text and not receive replacement characters.
    EXPECT_EQ(m_sandbox.readFile(QStringLiteral("notes.txt")), QByteArray("short"));

    // A file that cannot be written throws, unlike a text that cannot be encoded, and a file that
    // cannot be read gives no value.
    EXPECT_THROW(UrlExt::writeText(url("no-such-folder/notes.txt"), text), FileError);
    EXPECT_FALSE(UrlExt::getContentText(url("missing.txt")));
}

TEST_F(UrlFactsTest, WriteProbeNeverEmptiesAnExistingFile)
{
    m_sandbox.writeFile(QStringLiteral("precious.txt"), "keep me");
    EXPECT_TRUE(UrlExt::testCreate(url("precious.txt")));
    // The probe has to open the file for writing without cutting it to length 0, and only the
    // content can show that.
    EXPECT_EQ(m_sandbox.readFile(QStringLiteral("precious.txt")), QByteArray("keep me"));

    // For a new name the probe creates the file and leaves it behind, empty.
    EXPECT_TRUE(UrlExt::testCreate(url("new.txt")));
    EXPECT_TRUE(QFile::exists(m_sandbox.path(QStringLiteral("new.txt"))));
    EXPECT_EQ(UrlExt::fileSize(url("new.txt")), 0);

    // Root may write to a file whatever its permission bits say, so the read-only case proves
    // something only for other users.
    if (geteuid() != 0) {
        ASSERT_TRUE(QFile::setPermissions(m_sandbox.path(QStringLiteral("precious.txt")), QFileDevice::ReadOwner));
        EXPECT_FALSE(UrlExt::testCreate(url("precious.txt")));
        EXPECT_EQ(m_sandbox.readFile(QStringLiteral("precious.txt")), QByteArray("keep me"));
    }
    m_sandbox.makeDir(QStringLiteral("folder"));
    EXPECT_FALSE(UrlExt::testCreate(url("folder")));
    EXPECT_FALSE(UrlExt::testCreate(url("no-such-folder/new.txt")));
    // The probe must not create missing parent folders on its way to a false answer.
    EXPECT_FALSE(QFile::exists(m_sandbox.path(QStringLiteral("no-such-folder"))));
}
