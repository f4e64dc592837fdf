// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "foundation/files/CommandLineFiles.h"
#include "support/SandboxTest.h"

class CommandLineFilesTest : public SandboxTest
{
};

// Every argument names a file, also one named like a Qt option; the first
// "--" ends the options and is no file.
TEST_F(CommandLineFilesTest, EveryArgumentButTheFirstDoubleDashIsAName)
{
    const char* argv[] = { "lumvane", "-platform", "-reverse", "--", "--", "photo.png" };
    EXPECT_EQ(CommandLineFiles::arguments(6, argv),
        QStringList({ QStringLiteral("-platform"),
            QStringLiteral("-reverse"),
            QStringLiteral("--"),
            QStringLiteral("photo.png") }));
}

// An existing file wins over reading the name as an address; a file URL
// gives its path; another address is left out with a line that names it.
TEST_F(CommandLineFilesTest, AnExistingFileWinsOverAnAddress)
{
    QDir::setCurrent(m_sandbox.makeDir(QStringLiteral("cwd")));
    for (const char* name : { "shot:1.png", "-platform", "-reverse", "https:x.png" })
        m_sandbox.writeFile(QStringLiteral("cwd/") + QLatin1String(name), "picture");
    const QStringList paths = CommandLineFiles::absolutePaths({ QStringLiteral("shot:1.png"),
        QStringLiteral("-platform"),
        QStringLiteral("-reverse"),
        QStringLiteral("https:x.png"),
        QStringLiteral("shot:2.png"),
        QStringLiteral("https://example.org/y.png"),
        QStringLiteral("file:///abs/with%20blank.png"),
        QStringLiteral("100% %f.png"),
        QString() });
    EXPECT_EQ(paths,
        QStringList({ m_sandbox.path(QStringLiteral("cwd/shot:1.png")),
            m_sandbox.path(QStringLiteral("cwd/-platform")),
            m_sandbox.path(QStringLiteral("cwd/-reverse")),
            m_sandbox.path(QStringLiteral("cwd/https:x.png")),
            QStringLiteral("/abs/with blank.png"),
            m_sandbox.path(QStringLiteral("cwd/100% %f.png")) }));
    EXPECT_EQ(printedLines(),
        QStringList({ QStringLiteral("Not a file, left out: shot:2.png"),
            QStringLiteral("Not a file, left out: https://example.org/y.png") }));
}

// A name that is not UTF-8 reaches its file: the path read opens it, and
// its folder is the file's own.
TEST_F(CommandLineFilesTest, ANameThatIsNotUtf8ReachesItsFile)
{
    const QString runtime = m_sandbox.makeDir(QStringLiteral("run"));
    QFile::setPermissions(runtime, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    qputenv("XDG_RUNTIME_DIR", runtime.toUtf8());
    const QString folder = m_sandbox.makeDir(QStringLiteral("pictures"));
    QDir::setCurrent(folder);
    const QByteArray name = "bad\xffutf8.png";
    const int fd = ::open(name.constData(), O_WRONLY | O_CREAT | O_EXCL, 0644);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::write(fd, "picture", 7), 7);
    ::close(fd);

    for (const QByteArray& given : { name, QByteArray(QFile::encodeName(folder) + '/' + name) }) {
        SCOPED_TRACE(given.toStdString());
        const char* argv[] = { "lumvane-quick-action", given.constData() };
        const QStringList arguments = CommandLineFiles::arguments(2, argv);
        ASSERT_EQ(arguments.size(), 1);
        const QStringList paths = CommandLineFiles::absolutePaths(arguments);
        ASSERT_EQ(paths.size(), 1);
        QFile file(paths.front());
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << paths.front().toStdString();
        EXPECT_EQ(file.readAll(), QByteArray("picture"));
        EXPECT_TRUE(QFileInfo(paths.front()).fileName().startsWith(QStringLiteral("bad")));
        // A result written into the file's folder lands beside it.
        const QString beside = CommandLineFiles::folderOf(paths.front()) + QStringLiteral("/result.png");
        ASSERT_TRUE(QFile(beside).open(QIODevice::WriteOnly));
        EXPECT_TRUE(QFileInfo::exists(folder + QStringLiteral("/result.png")));
        QFile::remove(folder + QStringLiteral("/result.png"));
    }
    EXPECT_EQ(CommandLineFiles::folderOf(folder + QStringLiteral("/x.png")), folder);
}
