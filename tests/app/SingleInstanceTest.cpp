// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <algorithm>
#include <thread>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QSignalSpy>

#include "app/AppLaunch.h"
#include "app/SingleInstance.h"
#include "support/SandboxTest.h"

using namespace std::chrono_literals;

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
    ASSERT_EQ(running.claim({}), SingleInstance::Claim::running);
    QSignalSpy received(&running, &SingleInstance::filesReceived);

    const QStringList files = { QStringLiteral("/pictures/a b.png"), QStringLiteral("/pictures/été.jpg") };
    SingleInstance::Claim claimed = SingleInstance::Claim::running;
    // The later start blocks until the running one answers, which needs the
    // running one's event loop: it runs on a thread of its own.
    std::thread later([&] {
        SingleInstance second(name);
        claimed = second.claim(files);
    });
    ASSERT_TRUE(received.wait(5000));
    later.join();
    EXPECT_EQ(claimed, SingleInstance::Claim::handedOver);
    EXPECT_EQ(received.first().first().toStringList(), files);

    // None given: the list is empty, and the running one still hears it.
    std::thread empty([&] { claimed = SingleInstance(name).claim({}); });
    ASSERT_TRUE(received.wait(5000));
    empty.join();
    EXPECT_EQ(claimed, SingleInstance::Claim::handedOver);
    EXPECT_TRUE(received.last().first().toStringList().isEmpty());
}

// Each user's program is found in a runtime folder of that user's alone;
// with none set, or one that is not private, never in a folder others share.
TEST_F(SingleInstanceTest, TheSocketLivesInAFolderOfTheUsersOwn)
{
    const QString run = m_sandbox.makeDir(QStringLiteral("run"));
    ASSERT_EQ(::chmod(QFile::encodeName(run).constData(), 0700), 0);
    const QString shared = m_sandbox.makeDir(QStringLiteral("tmp"));
    ASSERT_EQ(::chmod(QFile::encodeName(shared).constData(), 01777), 0);
    const QString others = m_sandbox.makeDir(QStringLiteral("others"));
    ASSERT_EQ(::chmod(QFile::encodeName(others).constData(), 0700), 0);
    ASSERT_EQ(::chown(QFile::encodeName(others).constData(), 4242, 4242), 0);
    qputenv("TMPDIR", shared.toUtf8());

    qputenv("XDG_RUNTIME_DIR", run.toUtf8());
    EXPECT_EQ(SingleInstance::defaultServerName(), run + QStringLiteral("/com.tavelin.pixeno.instance"));
    for (const QByteArray& runtime : { QByteArray(), others.toUtf8() }) {
        SCOPED_TRACE(runtime.toStdString());
        if (runtime.isEmpty()) {
            qunsetenv("XDG_RUNTIME_DIR");
        } else {
            qputenv("XDG_RUNTIME_DIR", runtime);
        }
        const QString name = SingleInstance::defaultServerName();
        ASSERT_FALSE(name.isEmpty());
        const QString folder = QFileInfo(name).path();
        EXPECT_NE(folder, shared);
        EXPECT_NE(folder, others);
        struct stat info {
        };
        ASSERT_EQ(::stat(QFile::encodeName(folder).constData(), &info), 0);
        EXPECT_EQ(info.st_uid, ::geteuid());
        EXPECT_EQ(info.st_mode & 0777, 0700U);
    }

    qputenv("LUMVANE_REPLACES_PID", "4711");
    EXPECT_EQ(SingleInstance::replacedProcess(), 4711);
    qputenv("LUMVANE_REPLACES_PID", "none");
    EXPECT_EQ(SingleInstance::replacedProcess(), std::nullopt);
}

namespace
{

// The user a peer of another user runs as.
constexpr uid_t otherUser = 65534;

// Runs body in a child process that has become otherUser and returns its
// exit status (-1 when it did not end within 10 s). The child only makes
// system calls.
template <typename Body> pid_t asOtherUser(Body body)
{
    const pid_t child = ::fork();
    if (child == 0) {
        ::alarm(10);
        if (::setgid(otherUser) != 0 || ::setuid(otherUser) != 0)
            ::_exit(90);
        ::_exit(body());
    }
    return child;
}

int exitStatus(pid_t child)
{
    int status = 0;
    const bool ended = waitUntil([&] { return ::waitpid(child, &status, WNOHANG) == child; }, 10000);
    return ended && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

sockaddr_un addressOf(const QString& name)
{
    sockaddr_un address {};
    address.sun_family = AF_UNIX;
    const QByteArray path = QFile::encodeName(name);
    std::copy(path.begin(), path.end(), address.sun_path);
    return address;
}

} // namespace

// Neither side speaks to a program of another user, even where the socket
// could be reached: the running program does not read another user's
// message, and a start sends no path to another user's listener.
TEST_F(SingleInstanceTest, OnlyAProgramOfTheSameUserIsSpokenTo)
{
    ASSERT_EQ(::geteuid(), 0U) << "needs root to act as another user";
    // A folder both users may enter, so only the peer check stands between them.
    ASSERT_EQ(::chmod(QFile::encodeName(m_sandbox.root()).constData(), 0711), 0);
    const QString open = m_sandbox.makeDir(QStringLiteral("open"));
    ASSERT_EQ(::chmod(QFile::encodeName(open).constData(), 0777), 0);

    // Another user's start talks to this user's program.
    const QString mine = open + QStringLiteral("/mine.instance");
    SingleInstance running(mine);
    ASSERT_EQ(running.claim({}), SingleInstance::Claim::running);
    ASSERT_EQ(::chmod(QFile::encodeName(mine).constData(), 0777), 0);
    QSignalSpy received(&running, &SingleInstance::filesReceived);
    const sockaddr_un server = addressOf(mine);
    const pid_t otherStart = asOtherUser([&server] {
        const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        if (::connect(fd, reinterpret_cast<const sockaddr*>(&server), sizeof server) != 0)
            return 2;
        const char message[] = "[\"/home/other/x.png\"]\n";
        if (::write(fd, message, sizeof message - 1) < 0)
            return 3;
        char answer[8];
        // Closed (or reset) without an answer: 0.
        return ::read(fd, answer, sizeof answer) > 0 ? 1 : 0;
    });
    EXPECT_EQ(exitStatus(otherStart), 0) << "the other user's start got an answer";
    EXPECT_TRUE(received.isEmpty());
    EXPECT_TRUE(printedLines().contains(QStringLiteral("A start of another user was turned away")));

    // This user's start finds another user's program listening.
    const QString theirs = open + QStringLiteral("/theirs.instance");
    const sockaddr_un listener = addressOf(theirs);
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    const pid_t program = asOtherUser([&listener, &ready] {
        const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        if (::bind(fd, reinterpret_cast<const sockaddr*>(&listener), sizeof listener) != 0 || ::listen(fd, 4) != 0)
            return 2;
        ::fchmod(fd, 0777);
        ::chmod(listener.sun_path, 0777);
        if (::write(ready[1], "r", 1) != 1)
            return 3;
        const int connection = ::accept(fd, nullptr, nullptr);
        char buffer[256];
        // Nothing arrives before the start closes the connection: 0.
        return ::read(connection, buffer, sizeof buffer) > 0 ? 1 : 0;
    });
    char byte = 0;
    ASSERT_EQ(::read(ready[0], &byte, 1), 1);
    ::close(ready[0]);
    ::close(ready[1]);
    SingleInstance mineStarting(theirs);
    mineStarting.setBounds({ 1000ms, 1000ms, 1024 });
    EXPECT_EQ(mineStarting.claim({ QStringLiteral("/root/private.png") }), SingleInstance::Claim::failed);
    EXPECT_TRUE(mineStarting.failure().contains(QStringLiteral("runs as another user")))
        << mineStarting.failure().toStdString();
    EXPECT_EQ(exitStatus(program), 0) << "a path reached the other user's program";
}

// A stalled program (stopped, or too busy to answer) keeps its socket: the
// later start gives up with a message instead of listening in its place.
TEST_F(SingleInstanceTest, AStalledProgramKeepsItsSocket)
{
    const QString name = m_sandbox.path(QStringLiteral("lumvane.instance"));
    // Listens but never answers: its event loop does not run during claim().
    QLocalServer stalled;
    ASSERT_TRUE(stalled.listen(name));
    struct stat before {
    };
    ASSERT_EQ(::stat(QFile::encodeName(name).constData(), &before), 0);

    SingleInstance later(name);
    later.setBounds({ 1000ms, 300ms, 1024 });
    EXPECT_EQ(later.claim({ QStringLiteral("/pictures/a.png") }), SingleInstance::Claim::failed);
    EXPECT_TRUE(later.failure().contains(QStringLiteral("did not answer within 0.3 s")))
        << later.failure().toStdString();

    struct stat after {
    };
    ASSERT_EQ(::stat(QFile::encodeName(name).constData(), &after), 0);
    EXPECT_EQ(after.st_ino, before.st_ino) << "the socket was replaced";
    // The stalled program still gets what is sent to the name.
    ASSERT_TRUE(stalled.waitForNewConnection(1000));
    QLocalSocket* first = stalled.nextPendingConnection();
    ASSERT_TRUE(first);
    EXPECT_TRUE(first->waitForReadyRead(1000));
    EXPECT_EQ(first->readAll(), QByteArray("[\"/pictures/a.png\"]\n"));
}

// A relaunch waits for the program it replaces, which listens without
// answering while it ends, and then takes over the socket it left.
TEST_F(SingleInstanceTest, ARelaunchWaitsForTheProgramItReplaces)
{
    const QString name = m_sandbox.path(QStringLiteral("lumvane.instance"));
    const sockaddr_un address = addressOf(name);
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    const pid_t replaced = ::fork();
    if (replaced == 0) {
        const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        if (::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 || ::listen(fd, 4) != 0)
            ::_exit(2);
        if (::write(ready[1], "r", 1) != 1)
            ::_exit(3);
        ::usleep(500000);
        // Ends without removing its socket, as a killed program does.
        ::_exit(0);
    }
    // Reaped at once, so the waiting start sees it gone.
    std::thread reaper([replaced] { ::waitpid(replaced, nullptr, 0); });
    char byte = 0;
    ASSERT_EQ(::read(ready[0], &byte, 1), 1);
    ::close(ready[0]);
    ::close(ready[1]);

    SingleInstance relaunched(name);
    relaunched.setBounds({ 1000ms, 300ms, 1024 });
    EXPECT_EQ(relaunched.claim({}, replaced), SingleInstance::Claim::running) << relaunched.failure().toStdString();
    reaper.join();
}

// A message past the bound is refused and its connection closed; one within
// it still arrives.
TEST_F(SingleInstanceTest, AMessagePastTheBoundIsRefused)
{
    const QString name = m_sandbox.path(QStringLiteral("lumvane.instance"));
    SingleInstance running(name);
    running.setBounds({ 1000ms, 5000ms, 1024 });
    ASSERT_EQ(running.claim({}), SingleInstance::Claim::running);
    QSignalSpy received(&running, &SingleInstance::filesReceived);

    QLocalSocket endless;
    endless.connectToServer(name);
    ASSERT_TRUE(endless.waitForConnected(1000));
    QSignalSpy closed(&endless, &QLocalSocket::disconnected);
    endless.write(QByteArray(1200, '['));
    ASSERT_TRUE(closed.wait(5000)) << "the connection stays open";
    EXPECT_TRUE(received.isEmpty());
    EXPECT_TRUE(printedLines().contains(QStringLiteral("A message longer than 1024 bytes was refused")));

    // Just within the bound: 1024 bytes and the line's end.
    const QStringList files = { QString(1024 - 4, QLatin1Char('a')) };
    SingleInstance::Claim claimed = SingleInstance::Claim::running;
    std::thread later([&] {
        SingleInstance second(name);
        second.setBounds({ 1000ms, 5000ms, 1024 });
        claimed = second.claim(files);
    });
    ASSERT_TRUE(received.wait(5000));
    later.join();
    EXPECT_EQ(claimed, SingleInstance::Claim::handedOver);
    EXPECT_EQ(received.first().first().toStringList(), files);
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
