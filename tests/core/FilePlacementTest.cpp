// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTimeZone>

#include "foundation/files/FilePlacement.h"
#include "download/HttpDate.h"
#include "support/SandboxTest.h"

// Checks how files are put in place, by a move that replaces the destination and by one that
// refuses to, and how HTTP dates are written and read. The moves are tried within the sandbox and
// also from a folder in /dev/shm, where a plain rename cannot do the work. Those parts are skipped
// if that folder cannot be made or lies on the sandbox's own file system. moveReplacing() returns
// nothing on success, while moveNoReplace() reports moved, destinationTaken and errorText.
class FilePlacementTest : public SandboxTest
{
};

TEST_F(FilePlacementTest, ReplacesTheDestination)
{
    const QString source = m_sandbox.writeFile(QStringLiteral("new.part"), "new");
    const QString destination = m_sandbox.writeFile(QStringLiteral("model.zip"), "old");
    EXPECT_EQ(FilePlacement::moveReplacing(source, destination), std::nullopt);
    EXPECT_EQ(m_sandbox.readFile(QStringLiteral("model.zip")), QByteArray("new"));
    EXPECT_FALSE(QFile::exists(source));
}

// Across file systems the file is copied beside the destination first.
TEST_F(FilePlacementTest, MovesAcrossFileSystems)
{
    // The X's are replaced to give a unique name, and the folder is removed with its content when
    // this object goes.
    QTemporaryDir other(QStringLiteral("/dev/shm/lumvane-test-XXXXXX"));
    // The word struct is needed here, since stat is also the name of a function.
    struct stat here {
    };
    struct stat there {
    };
    // Equal st_dev values mean one file system, where a rename would do and the copy would go
    // untested. The device numbers are compared last, after both stat() calls have filled them in.
    if (!other.isValid() || ::stat(QFile::encodeName(m_sandbox.root()).constData(), &here) != 0
        || ::stat(QFile::encodeName(other.path()).constData(), &there) != 0 || here.st_dev == there.st_dev)
        GTEST_SKIP() << "no second file system";
    const QString source = QDir(other.path()).filePath(QStringLiteral("new.part"));
    QFile file(source);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("moved");
    file.close();
    m_sandbox.makeDir(QStringLiteral("models"));
    const QString destination = m_sandbox.writeFile(QStringLiteral("models/model.zip"), "old");

    EXPECT_EQ(FilePlacement::moveReplacing(source, destination), std::nullopt);
    EXPECT_EQ(m_sandbox.readFile(QStringLiteral("models/model.zip")), QByteArray("moved"));
    EXPECT_FALSE(QFile::exists(source));
    // Hidden files are listed too, so a dot-named copy left beside the destination would fail this
    // check.
    EXPECT_EQ(QDir(m_sandbox.path(QStringLiteral("models"))).entryList(QDir::Files | QDir::Hidden),
        QStringList { QStringLiteral("model.zip") });
}

// A move that never replaces: a taken name keeps its file and the source
// stays; a free one gets the file, on the same or another file system.
TEST_F(FilePlacementTest, MovesWithoutReplacing)
{
    const QString source = m_sandbox.writeFile(QStringLiteral("result.png"), "new");
    const QString taken = m_sandbox.writeFile(QStringLiteral("photo.png"), "old");
    FilePlacement::MoveResult result = FilePlacement::moveNoReplace(source, taken);
    EXPECT_FALSE(result.moved);
    EXPECT_TRUE(result.destinationTaken);
    EXPECT_EQ(m_sandbox.readFile(QStringLiteral("photo.png")), QByteArray("old"));
    EXPECT_TRUE(QFile::exists(source));

    result = FilePlacement::moveNoReplace(source, m_sandbox.path(QStringLiteral("free.png")));
    EXPECT_TRUE(result.moved);
    EXPECT_EQ(m_sandbox.readFile(QStringLiteral("free.png")), QByteArray("new"));
    EXPECT_FALSE(QFile::exists(source));

    // The source went away with the move before, which gives the third outcome: neither moved nor
    // taken, but an error text.
    result = FilePlacement::moveNoReplace(source, m_sandbox.path(QStringLiteral("other.png")));
    EXPECT_FALSE(result.moved || result.destinationTaken);
    EXPECT_FALSE(result.errorText.isEmpty());

    QTemporaryDir other(QStringLiteral("/dev/shm/lumvane-test-XXXXXX"));
    struct stat here {
    };
    struct stat there {
    };
    // Skipping returns from the test at this point; the checks within one file system have already
    // run.
    if (!other.isValid() || ::stat(QFile::encodeName(m_sandbox.root()).constData(), &here) != 0
        || ::stat(QFile::encodeName(other.path()).constData(), &there) != 0 || here.st_dev == there.st_dev)
        GTEST_SKIP() << "no second file system";
    // photo.png still holds "old" from above and is taken; moved.png is free.
    for (const char* name : { "photo.png", "moved.png" }) {
        SCOPED_TRACE(name);
        const QString elsewhere = QDir(other.path()).filePath(QStringLiteral("result.png"));
        QFile file(elsewhere);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("from afar");
        file.close();
        // One flag turns all the expectations around. For photo.png it is false: not moved, name
        // taken, source kept, content "old". For moved.png each of these is the opposite.
        const bool free = QLatin1String(name) == QLatin1String("moved.png");
        result = FilePlacement::moveNoReplace(elsewhere, m_sandbox.path(QString::fromLatin1(name)));
        EXPECT_EQ(result.moved, free);
        EXPECT_EQ(result.destinationTaken, !free);
        EXPECT_EQ(QFile::exists(elsewhere), !free);
        EXPECT_EQ(m_sandbox.readFile(QString::fromLatin1(name)), free ? QByteArray("from afar") : QByteArray("old"));
    }
    // No staged copy is left behind either way.
    EXPECT_TRUE(
        QDir(m_sandbox.root()).entryList({ QStringLiteral(".placing-*") }, QDir::Files | QDir::Hidden).isEmpty());
}

TEST(HttpDate, FormatsAndParsesTheFixedForm)
{
    const QDateTime date(QDate(1994, 11, 6), QTime(8, 49, 37), QTimeZone::utc());
    EXPECT_EQ(HttpDate::format(date), QStringLiteral("Sun, 06 Nov 1994 08:49:37 GMT"));
    // The same moment at an offset of one hour reads 09:49:37, with 400 ms added. format() has to
    // go back to UTC and drop the fraction, which gives 08:49:37 again.
    EXPECT_EQ(
        HttpDate::format(date.toOffsetFromUtc(3600).addMSecs(400)), QStringLiteral("Sun, 06 Nov 1994 08:49:37 GMT"));
    EXPECT_EQ(HttpDate::parse(QStringLiteral("Sun, 06 Nov 1994 08:49:37 GMT")), date);
    // parse() takes the one fixed form only. The older HTTP date forms, an offset in place of GMT
    // and an hour of 25 all give nullopt instead of a guess.
    for (const char* text : { "Sunday, 06-Nov-94 08:49:37 GMT",
             "Sun Nov  6 08:49:37 1994",
             "Sun, 06 Nov 1994 08:49:37 +0100",
             "Sun, 06 Nov 1994 25:49:37 GMT",
             "" }) {
        SCOPED_TRACE(text);
        EXPECT_EQ(HttpDate::parse(QString::fromLatin1(text)), std::nullopt);
    }
}
