// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <thread>

#include <QDir>
#include <QFile>
#include <QSignalSpy>

#include "app/AppLaunch.h"
#include "app/SingleInstance.h"
#include "support/SandboxTest.h"

class SingleInstanceTest : public SandboxTest
{
};

// The first start runs; a later one hands its files to it and ends. A socket
// left by a program that died does not stop the next start.
TEST_F(SingleInstanceTest, LaterStartsHandTheirFilesToTheRunningOne)
{
    const QString name = m_sandbox.path(QStringLiteral("lumvane.instance"));
    // What a program that died leaves: the socket's file, nobody listening.
    QFile(name).open(QIODevice::WriteOnly);
    SingleInstance running(name);
    ASSERT_TRUE(running.claim({}));
    QSignalSpy received(&running, &SingleInstance::filesReceived);

    const QStringList files = { QStringLiteral("/pictures/a b.png"), QStringLiteral("/pictures/été.jpg") };
    bool claimed = true;
    // The later start blocks until the running one answers, which needs the
    // running one's event loop: it runs on a thread of its own.
    std::thread later([&] {
        SingleInstance second(name);
        claimed = second.claim(files);
    });
    ASSERT_TRUE(received.wait(5000));
    later.join();
    EXPECT_FALSE(claimed);
    EXPECT_EQ(received.first().first().toStringList(), files);

    // None given: the list is empty, and the running one still hears it.
    std::thread empty([&] { claimed = SingleInstance(name).claim({}); });
    ASSERT_TRUE(received.wait(5000));
    empty.join();
    EXPECT_FALSE(claimed);
    EXPECT_TRUE(received.last().first().toStringList().isEmpty());
}

// Each user's program is found in that user's runtime folder.
TEST_F(SingleInstanceTest, TheNameComesFromTheRuntimeFolder)
{
    qputenv("XDG_RUNTIME_DIR", m_sandbox.makeDir(QStringLiteral("run")).toUtf8());
    EXPECT_EQ(SingleInstance::defaultServerName(),
        m_sandbox.path(QStringLiteral("run")) + QStringLiteral("/com.tavelin.pixeno.instance"));
    qputenv("LUMVANE_REPLACES_PID", "4711");
    EXPECT_EQ(SingleInstance::replacedProcess(), 4711);
    qputenv("LUMVANE_REPLACES_PID", "none");
    EXPECT_EQ(SingleInstance::replacedProcess(), std::nullopt);
}

// Command-line files become absolute paths, an existing file whatever its
// name looks like; file URLs their paths; other URLs and empty arguments are
// left out.
TEST_F(SingleInstanceTest, CommandLineFilesBecomeAbsolutePaths)
{
    QDir::setCurrent(m_sandbox.root());
    m_sandbox.writeFile(QStringLiteral("shot:1.png"), "picture");
    const QStringList paths = AppLaunch::absolutePaths({ QStringLiteral("shot:1.png"),
        QStringLiteral("photo.png"),
        QString(),
        QStringLiteral("/abs/x.png"),
        QStringLiteral("file:///abs/with%20blank.png"),
        QStringLiteral("https://example.org/y.png"),
        QStringLiteral("sub/../z.png") });
    EXPECT_EQ(paths,
        QStringList({ m_sandbox.path(QStringLiteral("shot:1.png")),
            m_sandbox.path(QStringLiteral("photo.png")),
            QStringLiteral("/abs/x.png"),
            QStringLiteral("/abs/with blank.png"),
            m_sandbox.path(QStringLiteral("z.png")) }));
}
