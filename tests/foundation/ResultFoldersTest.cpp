// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <cstdio>
#include <ctime>
#include <iostream>
#include <string>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>

#include "foundation/files/ResultFolders.h"
#include "support/Sandbox.h"

namespace
{

const char* const ownerWorkerTest = "ResultFoldersWorker.DISABLED_OwnsAFolder";

void makeOld(const QString& path)
{
    const timespec times[2] = { { time(nullptr) - 7200, 0 }, { time(nullptr) - 7200, 0 } };
    ASSERT_EQ(::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, AT_SYMLINK_NOFOLLOW), 0);
}

QStringList entries(const QString& folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

QString ownerFileOf(const QString& folder)
{
    return QFileInfo(folder).path() + QStringLiteral("/.owner-") + QFileInfo(folder).fileName().left(10);
}

} // namespace

// A folder is made anew for every result, named after its owner, whose lock
// file is there while it runs.
TEST(ResultFolders, MakesNewFoldersOwnedByThisProcess)
{
    Sandbox sandbox;
    const QString parent = sandbox.path(QStringLiteral("cache/Results"));
    QString reason;
    const std::optional<QString> first = ResultFolders::make(parent, reason);
    const std::optional<QString> second = ResultFolders::make(parent, reason);
    ASSERT_TRUE(first && second) << reason.toStdString();
    EXPECT_NE(*first, *second);
    static const QRegularExpression name(QStringLiteral(R"(^[0-9a-z]{10}-[0-9A-Za-z]{6}$)"));
    EXPECT_TRUE(name.match(QFileInfo(*first).fileName()).hasMatch()) << first->toStdString();
    EXPECT_EQ(QFileInfo(*first).fileName().left(10), QFileInfo(*second).fileName().left(10));
    EXPECT_TRUE(QFileInfo(ownerFileOf(*first)).isFile());
    EXPECT_EQ(QFileInfo(*first).permissions() & (QFile::ReadGroup | QFile::ReadOther), 0);
    EXPECT_EQ(ResultFolders::sweep(parent), 0);
    EXPECT_EQ(entries(parent).size(), 3);

    // A file in the way of the parent.
    sandbox.writeFile(QStringLiteral("blocked"), "x");
    EXPECT_FALSE(ResultFolders::make(sandbox.path(QStringLiteral("blocked/Results")), reason));
    EXPECT_FALSE(reason.isEmpty());
}

// The sweep removes what no running process owns: folders of owners whose
// lock is free (with the lock file), folders whose owner file is gone, and
// folders of the older naming once they are stale. A held lock keeps its
// folders; what is not ours stays; links are not followed.
TEST(ResultFolders, SweepRemovesWhatNoRunningProcessOwns)
{
    Sandbox sandbox;
    const QString parent = sandbox.makeDir(QStringLiteral("Results"));
    const QString outside = sandbox.writeFile(QStringLiteral("outside/keep.png"), "kept");
    const auto folderWithFile = [&](const QString& name) {
        sandbox.writeFile(QStringLiteral("Results/") + name + QStringLiteral("/photo.png"), "result");
    };
    // An owner that ended.
    sandbox.writeFile(QStringLiteral("Results/.owner-endedowner"), "");
    folderWithFile(QStringLiteral("endedowner-Ab12Cd"));
    folderWithFile(QStringLiteral("endedowner-Xy34Zw"));
    ASSERT_TRUE(QFile::link(outside, parent + QStringLiteral("/endedowner-Xy34Zw/link.png")));
    // An owner that runs: its lock is held here.
    sandbox.writeFile(QStringLiteral("Results/.owner-runningown"), "");
    const int held = ::open(QFile::encodeName(parent + QStringLiteral("/.owner-runningown")).constData(), O_RDONLY);
    ASSERT_GE(held, 0);
    ASSERT_EQ(::flock(held, LOCK_EX), 0);
    folderWithFile(QStringLiteral("runningown-Ab12Cd"));
    // No owner file at all.
    folderWithFile(QStringLiteral("nofileowne-Ab12Cd"));
    // The older naming: stale, and fresh.
    folderWithFile(QStringLiteral("Qw3rTy"));
    makeOld(parent + QStringLiteral("/Qw3rTy/photo.png"));
    makeOld(parent + QStringLiteral("/Qw3rTy"));
    folderWithFile(QStringLiteral("Fresh1"));
    // Not ours.
    sandbox.writeFile(QStringLiteral("Results/notes.txt"), "n");
    folderWithFile(QStringLiteral("Other folder"));

    EXPECT_EQ(ResultFolders::sweep(parent), 4);
    EXPECT_EQ(entries(parent),
        QStringList({ QStringLiteral(".owner-runningown"),
            QStringLiteral("Fresh1"),
            QStringLiteral("Other folder"),
            QStringLiteral("notes.txt"),
            QStringLiteral("runningown-Ab12Cd") }));
    EXPECT_EQ(sandbox.readFile(QStringLiteral("outside/keep.png")), QByteArray("kept"));

    ::close(held);
    EXPECT_EQ(ResultFolders::sweep(parent), 1);
    EXPECT_FALSE(QFileInfo::exists(parent + QStringLiteral("/runningown-Ab12Cd")));
    EXPECT_FALSE(QFileInfo::exists(parent + QStringLiteral("/.owner-runningown")));
    EXPECT_EQ(ResultFolders::sweep(sandbox.path(QStringLiteral("missing"))), 0);
}

// The folder of a running program (another process) stays; once that
// program is ended by SIGTERM, the next sweep removes it with its lock file.
TEST(ResultFolders, AFolderStaysWhileItsProgramRunsAndGoesOnceItEnded)
{
    Sandbox sandbox;
    const QString parent = sandbox.path(QStringLiteral("Results"));
    QProcess worker;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("LUMVANE_RESULTS_PARENT"), parent);
    worker.setProcessEnvironment(environment);
    worker.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    worker.start(QCoreApplication::applicationFilePath(),
        { QStringLiteral("--gtest_also_run_disabled_tests"),
            QStringLiteral("--gtest_filter=") + QLatin1String(ownerWorkerTest) });
    QString folder;
    while (folder.isEmpty()) {
        ASSERT_TRUE(worker.canReadLine() || worker.waitForReadyRead(60000)) << worker.errorString().toStdString();
        const QString line = QString::fromLocal8Bit(worker.readLine()).trimmed();
        if (line.startsWith(QStringLiteral("folder ")))
            folder = line.mid(7);
    }
    ASSERT_TRUE(QFileInfo(folder).isDir());
    EXPECT_EQ(ResultFolders::sweep(parent), 0);
    EXPECT_TRUE(QFileInfo::exists(folder + QStringLiteral("/photo.png")));

    worker.terminate();
    ASSERT_TRUE(worker.waitForFinished(60000));
    EXPECT_EQ(ResultFolders::sweep(parent), 1);
    EXPECT_TRUE(entries(parent).isEmpty()) << entries(parent).join(u' ').toStdString();
}

// Run only by ResultFolders.AFolderStaysWhileItsProgramRunsAndGoesOnceItEnded,
// in a process of its own: makes a result folder, says where, and waits
// until it is ended.
TEST(ResultFoldersWorker, DISABLED_OwnsAFolder)
{
    QString reason;
    const std::optional<QString> folder = ResultFolders::make(qEnvironmentVariable("LUMVANE_RESULTS_PARENT"), reason);
    ASSERT_TRUE(folder) << reason.toStdString();
    QFile result(*folder + QStringLiteral("/photo.png"));
    ASSERT_TRUE(result.open(QIODevice::WriteOnly));
    result.close();
    std::printf("folder %s\n", QFile::encodeName(*folder).constData());
    std::fflush(stdout);
    std::string line;
    std::getline(std::cin, line);
}
