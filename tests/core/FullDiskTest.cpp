// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <cerrno>
#include <exception>
#include <system_error>

#include <fcntl.h>
#include <unistd.h>

#include <QDir>
#include <QFile>

#include "foundation/files/FilePlacement.h"
#include "foundation/image/Image.h"
#include "foundation/system/ErrorText.h"
#include "foundation/system/StringError.h"
#include "pipeline/ResultWriter.h"
#include "support/ImageCompare.h"
#include "support/LocalHttpServer.h"
#include "support/SandboxTest.h"
#include "update/AppcastItem.h"
#include "update/UpdateDownload.h"

// Writes onto a disk without room: a small file system of its own that
// tests/support/with-small-disk.sh mounts for the run and names in
// LUMVANE_SMALL_DISK, filled up before each test. Skipped without one.
class FullDiskTest : public SandboxTest
{
protected:
    void SetUp() override
    {
        SandboxTest::SetUp();
        const QString disk = qEnvironmentVariable("LUMVANE_SMALL_DISK");
        if (disk.isEmpty())
            GTEST_SKIP() << "no small disk mounted for the test (tests/support/with-small-disk.sh)";
        m_folder = disk + QStringLiteral("/full");
        ASSERT_TRUE(QDir().mkpath(m_folder));
        fill();
    }

    void TearDown() override
    {
        if (!m_folder.isEmpty())
            QDir(m_folder).removeRecursively();
        SandboxTest::TearDown();
    }

    // Grows a file until the file system refuses more, then gives a little
    // back: each write below gets part of its data in before the disk is
    // full, as a real disk fills up.
    void fill() const
    {
        const QByteArray path = QFile::encodeName(m_folder + QStringLiteral("/filler"));
        const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
        ASSERT_GE(fd, 0);
        const QByteArray block(qsizetype(64) * 1024, 'f');
        int error = 0;
        while (error == 0) {
            if (::write(fd, block.constData(), static_cast<size_t>(block.size())) < 0)
                error = errno;
        }
        const off_t size = ::lseek(fd, 0, SEEK_END);
        ASSERT_EQ(::ftruncate(fd, size - roomLeft), 0);
        ::close(fd);
        ASSERT_EQ(error, ENOSPC);
    }

    // What the folder holds besides the filler.
    QStringList leftOnDisk() const
    {
        QStringList names = QDir(m_folder).entryList(QDir::Files | QDir::Hidden);
        names.removeAll(QStringLiteral("filler"));
        return names;
    }

    static QString noSpace()
    {
        return QString::fromLocal8Bit(std::error_code(ENOSPC, std::generic_category()).message());
    }

    // Less than any file written below.
    static constexpr off_t roomLeft = off_t(96) * 1024;

    QString m_folder;
};

// A full disk says so, "No space left on device", wherever a file is
// written there: a result moved there from another file system (the Quick
// Action places its results so), a result written there, an update
// downloaded there. Nothing half written stays.
TEST_F(FullDiskTest, EveryWriteSaysTheDiskIsFull)
{
    const QString source
        = m_sandbox.writeFile(QStringLiteral("made/result.png"), QByteArray(qsizetype(256) * 1024, 'r'));
    const FilePlacement::MoveResult moved = FilePlacement::moveNoReplace(source, m_folder + QStringLiteral("/r.png"));
    EXPECT_FALSE(moved.moved);
    EXPECT_EQ(moved.errorText.toStdString(), noSpace().toStdString());
    EXPECT_TRUE(QFile::exists(source));
    EXPECT_EQ(leftOnDisk(), QStringList());

    QString written;
    try {
        ResultWriter::write(Image(TestImages::noise(400, 300, 3)),
            Url::fileURLWithPath(m_folder + QStringLiteral("/r.png"), false),
            Url::fileURLWithPath(source, false),
            QStringLiteral("uid"));
    } catch (const StringError& error) {
        written = error.text();
    }
    EXPECT_TRUE(written.endsWith(QStringLiteral(": ") + noSpace())) << written.toStdString();
    EXPECT_EQ(leftOnDisk(), QStringList());

    const QByteArray update(qsizetype(512) * 1024, 'u');
    LocalHttpServer server([&update](const HttpRequest&) {
        HttpResponse response;
        response.body = update;
        return response;
    });
    ASSERT_TRUE(server.listen());
    AppcastItem item;
    item.version = QStringLiteral("9.0");
    item.enclosureURL = Url::fromString(server.baseUrl() + QStringLiteral("/Lumvane-9.0.AppImage"));
    item.contentLength = update.size();
    UpdateDownload download(item, m_folder);
    bool ended = false;
    std::exception_ptr failure;
    download.start({}, [&](const std::optional<Url>& file, const std::exception_ptr& error) {
        EXPECT_FALSE(file);
        failure = error;
        ended = true;
    });
    ASSERT_TRUE(waitUntil([&ended] { return ended; }, 20000));
    ASSERT_TRUE(failure);
    EXPECT_TRUE(localizedDescription(failure).contains(noSpace())) << localizedDescription(failure).toStdString();
    EXPECT_EQ(leftOnDisk(), QStringList());
}
