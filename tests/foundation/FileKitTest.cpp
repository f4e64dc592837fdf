// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "foundation/files/BookmarkManager.h"
#include "foundation/files/FileKit.h"
#include "foundation/identity/KelvoKeys.h"
#include "foundation/system/SettingsStore.h"
#include "support/SandboxTest.h"

// Exercises the file helpers on real files in a sandbox: reading text, choosing through panels,
// probing access, writing samples and removing files and folders. The panels are replaced by
// prepared answers, and the requests they receive are kept for checking. Failures show up as a
// false or empty result, often with a printed line. These lines pile up during a test, so the
// expected counts depend on the order of the calls.
class FileKitTest : public SandboxTest
{
protected:
    bool exists(const QString& relative) const { return QFileInfo::exists(m_sandbox.path(relative)); }
};

TEST_F(FileKitTest, TextIsReadAsUtf8OrByItsByteOrderMark)
{
    m_sandbox.writeFile(QStringLiteral("utf8.txt"), QStringLiteral("Grüße").toUtf8());
    // FF FE is the byte order mark of little-endian UTF-16. The text is appended in the byte order
    // of the machine, so the mark fits on a little-endian host.
    QByteArray utf16 = QByteArrayLiteral("\xFF\xFE");
    const QString text = QStringLiteral("Ω ok");
    // QString counts 16-bit units, so the number of bytes is twice its size.
    utf16.append(reinterpret_cast<const char*>(text.utf16()), text.size() * 2);
    m_sandbox.writeFile(QStringLiteral("utf16.txt"), utf16);
    // C3 opens a two-byte UTF-8 sequence, but 28 cannot continue it. With no byte order mark
    // either, the file has no readable text.
    m_sandbox.writeFile(QStringLiteral("binary.bin"), QByteArrayLiteral("\xC3\x28\xFF"));
    m_sandbox.makeDir(QStringLiteral("folder"));

    EXPECT_EQ(FileKit::getContentText(m_sandbox.url(QStringLiteral("utf8.txt"))), QStringLiteral("Grüße"));
    EXPECT_EQ(FileKit::getContentText(m_sandbox.url(QStringLiteral("utf16.txt"))), text);
    EXPECT_FALSE(FileKit::getContentText(m_sandbox.url(QStringLiteral("binary.bin"))));
    EXPECT_FALSE(FileKit::getContentText(m_sandbox.url(QStringLiteral("missing.txt"))));
    EXPECT_FALSE(FileKit::getContentText(m_sandbox.url(QStringLiteral("folder"))));
}

TEST_F(FileKitTest, FilePanelReturnsTheFirstOfSeveralUnlessCancelled)
{
    const Url a = m_sandbox.url(QStringLiteral("a.png"));
    // The answer has to be set before the call, because selectFile asks the panel and returns in
    // one go.
    m_panels->setOpenAnswer({ panelResponseOK, { a, m_sandbox.url(QStringLiteral("b.png")) } });
    EXPECT_EQ(FileKit::selectFile({ QStringLiteral("image/png") }), a);
    const OpenPanelRequest& request = m_panels->openRequests().front();
    EXPECT_TRUE(request.canChooseFiles);
    EXPECT_FALSE(request.canChooseDirectories);
    EXPECT_TRUE(request.allowsMultipleSelection);
    EXPECT_TRUE(request.resolvesAliases);
    EXPECT_EQ(request.allowedContentTypes, QStringList { QStringLiteral("image/png") });

    // The answer still carries a file, so the result shows that the response decides and not the
    // list. The reverse case, an accepted panel with an empty list, gives nothing either.
    m_panels->setOpenAnswer({ panelResponseCancel, { a } });
    EXPECT_FALSE(FileKit::selectFile({}));
    m_panels->setOpenAnswer({ panelResponseOK, {} });
    EXPECT_FALSE(FileKit::selectFile({}));
}

TEST_F(FileKitTest, ChosenFolderIsBookmarkedAndCancelStoresNothing)
{
    const Url folder = Url::fileURLWithPath(m_sandbox.makeDir(QStringLiteral("My Pictures")));
    // The cancelled answer names the folder, so a bookmark found afterwards could only come from
    // ignoring the response.
    m_panels->setOpenAnswer({ panelResponseCancel, { folder } });
    EXPECT_FALSE(FileKit::selectFolder());
    EXPECT_FALSE(BookmarkManager::shared().restoreURL(folder.absoluteString()));

    m_panels->setOpenAnswer({ panelResponseOK, { folder } });
    EXPECT_EQ(FileKit::selectFolder(), folder);
    // The last request belongs to the accepted call; the cancelled one before it was recorded too.
    const OpenPanelRequest& request = m_panels->openRequests().back();
    EXPECT_FALSE(request.canChooseFiles);
    EXPECT_TRUE(request.canChooseDirectories);
    EXPECT_FALSE(request.allowsMultipleSelection);
    // The bookmark is looked up by the absolute URL text, so the same spelling has to be used for
    // storing and for restoring.
    EXPECT_EQ(BookmarkManager::shared().restoreURL(folder.absoluteString()), folder);
}

TEST_F(FileKitTest, TestFolderIsBookmarkedAndRemembered)
{
    // No answer has been prepared yet, so there is no folder to remember and the setting must stay
    // absent.
    FileKit::testChooseTestDir();
    EXPECT_FALSE(SettingsStore::standard().contains(KelvoKeys::debugTestDir));

    const Url folder = Url::fileURLWithPath(m_sandbox.makeDir(QStringLiteral("tests")));
    // Unlike selectFolder, this helper goes by the URL in the answer: the folder is stored even
    // though the response is a cancel.
    m_panels->setOpenAnswer({ panelResponseCancel, { folder } });
    FileKit::testChooseTestDir();
    EXPECT_TRUE(m_panels->openRequests().back().canChooseFiles);
    EXPECT_TRUE(m_panels->openRequests().back().canChooseDirectories);
    EXPECT_EQ(SettingsStore::standard().get(KelvoKeys::debugTestDir), folder);
    EXPECT_EQ(BookmarkManager::shared().restoreURL(folder.absoluteString()), folder);
}

TEST_F(FileKitTest, SampleWritersPutTheFixedTextIntoTestTxt)
{
    // The folder is not created until further down, so its location is worked out without it
    // having to exist.
    const auto downloads = FileKit::getDownloadsFolder();
    ASSERT_TRUE(downloads);
    EXPECT_TRUE(downloads->hasDirectoryPath());
    EXPECT_EQ(downloads->path(), m_sandbox.path(QStringLiteral("home/Downloads")));

    m_sandbox.makeDir(QStringLiteral("home/Downloads"));
    FileKit::testWriteFileToDownloadFolder();
    EXPECT_EQ(
        m_sandbox.readFile(QStringLiteral("home/Downloads/test.txt")), QByteArrayLiteral("The string I want to save"));
    EXPECT_EQ(
        printedLines(), QStringList { downloads->appendingPathComponent(QStringLiteral("test.txt")).absoluteString() });

    // The old content is longer than the sample, so any part of it left at the end would show that
    // the file was not replaced as a whole.
    m_sandbox.writeFile(QStringLiteral("other/test.txt"), "something much longer than the sample");
    FileKit::testWriteFileToFolder(m_sandbox.url(QStringLiteral("other")));
    EXPECT_EQ(m_sandbox.readFile(QStringLiteral("other/test.txt")), QByteArrayLiteral("The string I want to save"));

    FileKit::testWriteFileToFolder(m_sandbox.url(QStringLiteral("no such folder/")));
    EXPECT_EQ(printedLines().size(), 2);
}

TEST_F(FileKitTest, WriteProbeCreatesAMissingFileAndNeverEmptiesOne)
{
    m_sandbox.writeFile(QStringLiteral("full.txt"), "content");
    // The probe has to open the file for writing without truncating it, or asking whether a file
    // can be written would destroy it.
    EXPECT_TRUE(FileKit::testWriteFileToURL(m_sandbox.url(QStringLiteral("full.txt"))));
    EXPECT_EQ(m_sandbox.readFile(QStringLiteral("full.txt")), QByteArray("content"));

    EXPECT_TRUE(FileKit::testWriteFileToURL(m_sandbox.url(QStringLiteral("new.txt"))));
    EXPECT_TRUE(QFile::exists(m_sandbox.path(QStringLiteral("new.txt"))));
    EXPECT_TRUE(m_sandbox.readFile(QStringLiteral("new.txt")).isEmpty());

    m_sandbox.makeDir(QStringLiteral("folder"));
    // A folder cannot be opened as a file, a missing parent folder is not created, and a web
    // address is no local file: each gives false.
    EXPECT_FALSE(FileKit::testWriteFileToURL(m_sandbox.url(QStringLiteral("folder"))));
    EXPECT_FALSE(FileKit::testWriteFileToURL(m_sandbox.url(QStringLiteral("no such folder/x.txt"))));
    EXPECT_FALSE(FileKit::testWriteFileToURL(Url::fromString(QStringLiteral("https://example.com/x.txt"))));
}

TEST_F(FileKitTest, AccessProbeReadsTheFileAndPrintsItsSizeOrTheError)
{
    // The text is exactly 12 bytes long, which is the size the probe prints.
    const QString file = m_sandbox.writeFile(QStringLiteral("a.txt"), "twelve bytes");
    EXPECT_TRUE(FileKit::isFileAccessable(Url::fileURLWithPath(file)));
    EXPECT_EQ(printedLines().back(), QStringLiteral("12 bytes"));

    // A plain path is accepted but prints a hint before the size. mid(1) skips the line left by
    // the URL call above.
    EXPECT_TRUE(FileKit::isFileAccessable(file));
    EXPECT_EQ(printedLines().mid(1),
        (QStringList { QStringLiteral("file path not start with file:// will be false"), QStringLiteral("12 bytes") }));

    // Text that is already a file URL adds the size alone, without the hint, which makes 3 + 1 = 4
    // lines.
    EXPECT_TRUE(FileKit::isFileAccessable(Url::fileURLWithPath(file).absoluteString()));
    EXPECT_EQ(printedLines().size(), 4);

    EXPECT_FALSE(FileKit::isFileAccessable(m_sandbox.url(QStringLiteral("missing.txt"))));
    EXPECT_TRUE(printedLines().back().startsWith(QStringLiteral("Could not read “")));
    EXPECT_EQ(printedLines().size(), 5);

    // A relative path is turned down without a printed line, so the count stays at 5.
    EXPECT_FALSE(FileKit::isFileAccessable(QStringLiteral("relative/a.txt")));
    EXPECT_EQ(printedLines().size(), 5);
}

TEST_F(FileKitTest, RemoveFilesStopsAtTheFirstFailure)
{
    m_sandbox.writeFile(QStringLiteral("one.txt"), "1");
    m_sandbox.writeFile(QStringLiteral("three/inner.txt"), "3");
    // The missing file stands in the middle on purpose: the one before it is gone, and the folder
    // after it must still be there. The single printed line names the file that failed.
    FileKit::removeFiles(QList<Url> { m_sandbox.url(QStringLiteral("one.txt")),
        m_sandbox.url(QStringLiteral("two.txt")),
        m_sandbox.url(QStringLiteral("three")) });
    EXPECT_FALSE(exists(QStringLiteral("one.txt")));
    EXPECT_TRUE(exists(QStringLiteral("three/inner.txt")));
    ASSERT_EQ(printedLines().size(), 1);
    EXPECT_TRUE(printedLines().front().contains(QStringLiteral("two.txt")));

    // No value means nothing to do and prints nothing. The line added further down comes from
    // removing the folder a second time.
    FileKit::removeFiles(std::nullopt);
    FileKit::removeFile(std::nullopt);
    // A folder goes together with its contents, though the function speaks of a file.
    FileKit::removeFile(m_sandbox.url(QStringLiteral("three")));
    EXPECT_FALSE(exists(QStringLiteral("three")));
    FileKit::removeFile(m_sandbox.url(QStringLiteral("three")));
    EXPECT_EQ(printedLines().size(), 2);
}

TEST_F(FileKitTest, FolderContentsAreRemovedByExtensionKeepingHiddenEntries)
{
    const QStringList names = { QStringLiteral("a.png"),
        QStringLiteral("b.PNG"),
        QStringLiteral(".c.png"),
        QStringLiteral("d.jpg"),
        QStringLiteral("README"),
        QStringLiteral("sub/inner.png"),
        QStringLiteral("shots.png/inner.jpg") };
    struct Case {
        const char* name;
        // No value selects the call without an extension, which removes all visible entries. An
        // empty text is different: it selects files that have no extension.
        std::optional<QString> ext;
        QStringList removed;
    };
    // The comparison is case-sensitive, so "b.PNG" survives "png". Folders are matched by name
    // too: "shots.png" goes with the JPEG inside it. With the empty extension README goes, but
    // "sub" stays because it is a folder. The hidden ".c.png" survives every case.
    const std::vector<Case> cases = {
        { "png", QStringLiteral("png"), { QStringLiteral("a.png"), QStringLiteral("shots.png/inner.jpg") } },
        { "no extension: files only, never a subfolder", QString(), { QStringLiteral("README") } },
        { "everything visible",
            std::nullopt,
            { QStringLiteral("a.png"),
                QStringLiteral("b.PNG"),
                QStringLiteral("d.jpg"),
                QStringLiteral("README"),
                QStringLiteral("sub/inner.png"),
                QStringLiteral("shots.png/inner.jpg") } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The box is built anew for each case, since the case before has removed part of it.
        m_sandbox.remove(QStringLiteral("box"));
        for (const QString& name : names)
            m_sandbox.writeFile(QStringLiteral("box/") + name, "x");
        const Url box = m_sandbox.url(QStringLiteral("box"));
        if (c.ext) {
            FileKit::removeFolderFiles(box, *c.ext);
        } else {
            FileKit::removeFolderFiles(box);
        }
        // Every name is checked both ways: the listed ones must be gone and all others must
        // remain, so removing too much fails as well as removing too little.
        for (const QString& name : names)
            EXPECT_EQ(exists(QStringLiteral("box/") + name), !c.removed.contains(name)) << name.toStdString();
        EXPECT_TRUE(exists(QStringLiteral("box")));
    }
    EXPECT_TRUE(printedLines().isEmpty());

    // A missing folder prints one line, while no value at all prints none, hence a total of one.
    FileKit::removeFolderFiles(m_sandbox.url(QStringLiteral("missing/")), QStringLiteral("png"));
    FileKit::removeFolderFiles(std::nullopt);
    EXPECT_EQ(printedLines().size(), 1);
}

TEST_F(FileKitTest, DirectoryRemovalAndExistence)
{
    // The blank and the umlaut have to survive the way from path to URL and back, or the folder
    // would not be found.
    const QString folder = m_sandbox.makeDir(QStringLiteral("My Pictures ä"));
    m_sandbox.writeFile(QStringLiteral("My Pictures ä/inner/a.txt"), "a");
    const QString file = m_sandbox.writeFile(QStringLiteral("file.txt"), "f");

    EXPECT_TRUE(FileKit::folderExist(Url::fileURLWithPath(folder)));
    EXPECT_FALSE(FileKit::folderExist(Url::fileURLWithPath(file)));
    EXPECT_FALSE(FileKit::folderExist(std::nullopt));

    // A file is refused, reported and left in place, so a mistaken path cannot delete it through
    // this call.
    EXPECT_FALSE(FileKit::removeDirectory(Url::fileURLWithPath(file)));
    EXPECT_EQ(printedLines(),
        QStringList { QStringLiteral("not a directory ") + Url::fileURLWithPath(file).absoluteString() });
    EXPECT_TRUE(QFile::exists(file));

    EXPECT_TRUE(FileKit::removeDirectory(Url::fileURLWithPath(folder)));
    EXPECT_FALSE(QFileInfo::exists(folder));
    // The folder is already gone, so this gives false. Neither this call nor the one without a
    // value prints, and the count stays at the one line from the refused file.
    EXPECT_FALSE(FileKit::removeDirectory(Url::fileURLWithPath(folder, true)));
    EXPECT_FALSE(FileKit::removeDirectory(std::nullopt));
    EXPECT_EQ(printedLines().size(), 1);
}
