// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTimeZone>

#include "catalogue/FilePlacement.h"
#include "catalogue/HttpDate.h"
#include "support/SandboxTest.h"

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
    QTemporaryDir other(QStringLiteral("/dev/shm/lumvane-test-XXXXXX"));
    struct stat here {
    };
    struct stat there {
    };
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
    EXPECT_EQ(QDir(m_sandbox.path(QStringLiteral("models"))).entryList(QDir::Files | QDir::Hidden),
        QStringList { QStringLiteral("model.zip") });
}

TEST(HttpDate, FormatsAndParsesTheFixedForm)
{
    const QDateTime date(QDate(1994, 11, 6), QTime(8, 49, 37), QTimeZone::utc());
    EXPECT_EQ(HttpDate::format(date), QStringLiteral("Sun, 06 Nov 1994 08:49:37 GMT"));
    EXPECT_EQ(
        HttpDate::format(date.toOffsetFromUtc(3600).addMSecs(400)), QStringLiteral("Sun, 06 Nov 1994 08:49:37 GMT"));
    EXPECT_EQ(HttpDate::parse(QStringLiteral("Sun, 06 Nov 1994 08:49:37 GMT")), date);
    for (const char* text : { "Sunday, 06-Nov-94 08:49:37 GMT",
             "Sun Nov  6 08:49:37 1994",
             "Sun, 06 Nov 1994 08:49:37 +0100",
             "Sun, 06 Nov 1994 25:49:37 GMT",
             "" }) {
        SCOPED_TRACE(text);
        EXPECT_EQ(HttpDate::parse(QString::fromLatin1(text)), std::nullopt);
    }
}
