// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <memory>
#include <mutex>
#include <optional>
#include <vector>

#include <QCoreApplication>
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVirtualObject>
#include <QMap>
#include <QProcess>
#include <QStandardPaths>
#include <QThread>
#include <QUrl>
#include <QVariantMap>

#include "foundation/system/FreedesktopNotifier.h"
#include "foundation/system/FreedesktopOpener.h"
#include "foundation/system/FreedesktopScreenSleepInhibitor.h"
#include "support/SandboxTest.h"

namespace
{

// A message bus of the test's own. Its configuration names no service
// folders, so a call to a name nobody owns fails at once instead of starting
// a program.
const char busConfig[] = R"(<busconfig>
  <type>session</type>
  <listen>unix:dir=%1</listen>
  <auth>EXTERNAL</auth>
  <policy context="default">
    <allow send_destination="*" eavesdrop="true"/>
    <allow eavesdrop="true"/>
    <allow own="*"/>
  </policy>
</busconfig>
)";

// A service object that records every call made to it and answers each with
// the reply arguments set for its method (an empty reply for the others).
// The bus calls it on the service thread; the test reads the record from the
// main thread.
class FakeServiceObject final : public QDBusVirtualObject
{
public:
    FakeServiceObject(QString interface, QMap<QString, QVariantList> replies)
        : m_interface(std::move(interface))
        , m_replies(std::move(replies))
    {
    }

    // Returning false leaves the message unhandled, so a call on another interface is neither
    // recorded nor answered from the reply table.
    bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override
    {
        if (message.type() != QDBusMessage::MethodCallMessage || message.interface() != m_interface)
            return false;
        {
            // The call is recorded before the reply goes out, so a caller that has its reply is
            // sure to find the call in calls(). The lock ends with this block and is not held
            // while sending.
            std::lock_guard lock(m_mutex);
            m_calls.push_back(message);
        }
        // value() yields an empty list for a method without an entry, which makes an empty reply.
        connection.send(message.createReply(m_replies.value(message.member())));
        return true;
    }

    QString introspect(const QString&) const override { return {}; }

    // Returns a copy made under the lock, so the test can walk it while further calls arrive on
    // the service thread.
    std::vector<QDBusMessage> calls() const
    {
        std::lock_guard lock(m_mutex);
        return m_calls;
    }

private:
    // This and the replies never change after construction, so handleMessage reads them without
    // the lock.
    const QString m_interface;
    const QMap<QString, QVariantList> m_replies;
    mutable std::mutex m_mutex;
    // Kept in order of arrival; the tests compare it with their expected calls by index.
    std::vector<QDBusMessage> m_calls;
};

} // namespace

// The desktop services against stand-ins on a private bus: each request
// reaches the service under its well-known name with the method and argument
// types the freedesktop interfaces define.
class FreedesktopBusTest : public SandboxTest
{
protected:
    // A failed ASSERT here skips the test body, but TearDown still runs and has to cope with a
    // half-finished set-up.
    void SetUp() override
    {
        SandboxTest::SetUp();
        const QString daemon = QStandardPaths::findExecutable(QStringLiteral("dbus-daemon"));
        ASSERT_FALSE(daemon.isEmpty()) << "dbus-daemon is missing (scripts/deps installs it)";
        // The daemon creates its socket under a name of its own choice inside this folder, so the
        // folder must exist before it starts and the address has to be read back from it.
        const QString config = m_sandbox.writeFile(QStringLiteral("bus.conf"),
            QString::fromLatin1(busConfig).arg(m_sandbox.makeDir(QStringLiteral("bus"))).toUtf8());
        // The address goes to standard output, descriptor 1. Without --nofork the daemon could
        // detach, and terminate() in TearDown would no longer reach it.
        m_daemon.start(daemon,
            { QStringLiteral("--config-file=") + config,
                QStringLiteral("--print-address=1"),
                QStringLiteral("--nofork") });
        ASSERT_TRUE(m_daemon.waitForStarted(5000));
        // Output may arrive in pieces, so this waits for a whole line. It gives up when 5 seconds
        // bring nothing new or the daemon ends; the address is then checked below.
        while (!m_daemon.canReadLine() && m_daemon.waitForReadyRead(5000)) { }
        const QString address = QString::fromUtf8(m_daemon.readLine()).trimmed();
        ASSERT_FALSE(address.isEmpty()) << m_daemon.readAllStandardError().toStdString();

        // Two separate connections make each request travel through the daemon, as it would
        // between two programs. TearDown closes them by these same names.
        m_service = QDBusConnection::connectToBus(address, QStringLiteral("fake-services"));
        m_client = QDBusConnection::connectToBus(address, QStringLiteral("client"));
        ASSERT_TRUE(m_service.isConnected());
        ASSERT_TRUE(m_client.isConnected());
        // The services answer on a thread of their own, so a call that blocks
        // the main thread still gets its reply.
        m_serviceThread.start();
    }

    // The order matters: paths are unregistered first so that no new call reaches an object, then
    // the thread is stopped, and only then are the objects that live on it destroyed. The daemon
    // goes last, after both connections are closed.
    void TearDown() override
    {
        for (const QString& path : std::as_const(m_paths))
            m_service.unregisterObject(path);
        m_serviceThread.quit();
        m_serviceThread.wait();
        m_objects.clear();
        QDBusConnection::disconnectFromBus(QStringLiteral("client"));
        QDBusConnection::disconnectFromBus(QStringLiteral("fake-services"));
        // The daemon may never have started if SetUp stopped early.
        if (m_daemon.state() != QProcess::NotRunning) {
            m_daemon.terminate();
            m_daemon.waitForFinished(5000);
        }
        SandboxTest::TearDown();
    }

    // Puts a stand-in for the service on the bus under its name.
    FakeServiceObject* serve(
        const QString& name, const QString& path, const QString& interface, QMap<QString, QVariantList> replies = {})
    {
        auto object = std::make_unique<FakeServiceObject>(interface, std::move(replies));
        // Done before registration, so that even the first call is handled on the service thread.
        object->moveToThread(&m_serviceThread);
        // The object is registered before the name, because calls can arrive as soon as the name
        // is owned. EXPECT is used since ASSERT needs a function that returns void.
        EXPECT_TRUE(m_service.registerVirtualObject(path, object.get()));
        EXPECT_TRUE(m_service.registerService(name));
        m_paths.append(path);
        // The fixture keeps ownership. The returned pointer stays valid until TearDown, even when
        // the vector grows, because only the unique_ptr moves and not the object.
        m_objects.push_back(std::move(object));
        return m_objects.back().get();
    }

    // QDBusConnection has no default constructor, so a placeholder stands here until SetUp assigns
    // the real connection.
    QDBusConnection m_client { QString() };

private:
    QProcess m_daemon;
    QDBusConnection m_service { QString() };
    QThread m_serviceThread;
    QStringList m_paths;
    std::vector<std::unique_ptr<FakeServiceObject>> m_objects;
};

TEST_F(FreedesktopBusTest, NotificationsAreAuthorisedByTheServiceAndCarryTheirTexts)
{
    FreedesktopNotifier notifier(m_client);
    // Empty means no answer yet, which a plain bool could not tell apart from a refusal.
    std::optional<std::pair<bool, QString>> answer;
    // The reset comes first, otherwise the answer to an earlier request would end the wait at
    // once.
    const auto ask = [&notifier, &answer] {
        answer.reset();
        notifier.requestAuthorization(
            [&answer](bool granted, const QString& error) { answer.emplace(granted, error); });
        return waitUntil([&answer] { return answer.has_value(); });
    };
    // Nobody owns the service name yet, so the request is refused with a reason.
    ASSERT_TRUE(ask());
    EXPECT_FALSE(answer->first);
    EXPECT_EQ(answer->second, QStringLiteral("No notification service is running on the session bus."));

    // The same notifier is asked again once the service exists, so an earlier refusal must not
    // stick. The U suffix makes the reply an unsigned D-Bus integer, the type Notify returns.
    const FakeServiceObject* service = serve(QStringLiteral("org.freedesktop.Notifications"),
        QStringLiteral("/org/freedesktop/Notifications"),
        QStringLiteral("org.freedesktop.Notifications"),
        { { QStringLiteral("Notify"), { QVariant::fromValue(7U) } } });
    ASSERT_TRUE(ask());
    EXPECT_TRUE(answer->first);
    EXPECT_TRUE(answer->second.isEmpty());

    notifier.add({ QStringLiteral("n1"), QStringLiteral("Images ready"), QStringLiteral("3 images were improved.") });
    // Notify has no way to leave out the body, so a missing one is expected to arrive as an empty
    // string.
    notifier.add({ QStringLiteral("n2"), QStringLiteral("Title only"), std::nullopt });
    // add() reports nothing back, so the record itself is watched. The count of exactly 2 also
    // shows that asking for authorisation left no call on this interface.
    ASSERT_TRUE(waitUntil([service] { return service->calls().size() == 2; }));

    const std::vector<QDBusMessage> calls = service->calls();
    const QString bodies[] = { QStringLiteral("3 images were improved."), QString() };
    const QString titles[] = { QStringLiteral("Images ready"), QStringLiteral("Title only") };
    for (size_t i = 0; i < calls.size(); ++i) {
        SCOPED_TRACE(i);
        const QDBusMessage& call = calls[i];
        EXPECT_EQ(call.member(), QStringLiteral("Notify"));
        EXPECT_EQ(call.path(), QStringLiteral("/org/freedesktop/Notifications"));
        // app_name, replaces_id, app_icon, summary, body, actions, hints, expire_timeout
        EXPECT_EQ(call.signature(), QStringLiteral("susssasa{sv}i"));
        const QList<QVariant> args = call.arguments();
        // ASSERT rather than EXPECT, since the lines below index all eight arguments.
        ASSERT_EQ(args.size(), 8);
        EXPECT_EQ(args[0].toString(), QCoreApplication::applicationName());
        // Zero means a new notification that replaces no earlier one.
        EXPECT_EQ(args[1].toUInt(), 0U);
        EXPECT_TRUE(args[2].toString().isEmpty());
        EXPECT_EQ(args[3].toString(), titles[i]);
        EXPECT_EQ(args[4].toString(), bodies[i]);
        EXPECT_TRUE(args[5].toStringList().isEmpty());
        // qdbus_cast also unpacks a map that arrives as a raw QDBusArgument, which toMap() would
        // not.
        EXPECT_TRUE(qdbus_cast<QVariantMap>(args[6]).isEmpty());
        // -1 leaves the display time to the notification service.
        EXPECT_EQ(args[7].toInt(), -1);
    }
}

// Each folder is one call, whatever the file manager makes of several items
// in one: a lone item is shown selected, several items of one folder by that
// folder, so a reveal opens one window for each folder.
TEST_F(FreedesktopBusTest, TheFileManagerShowsItemsAndFoldersByTheirUris)
{
    const FakeServiceObject* service = serve(QStringLiteral("org.freedesktop.FileManager1"),
        QStringLiteral("/org/freedesktop/FileManager1"),
        QStringLiteral("org.freedesktop.FileManager1"));
    FreedesktopOpener opener(m_client);
    const QString folder = m_sandbox.makeDir(QStringLiteral("Ergebnisse 1"));
    // The space, the umlaut and the # all need escaping in a URI; a bare # would start a fragment
    // and cut the file name short.
    const QString a = m_sandbox.writeFile(QStringLiteral("Ergebnisse 1/Bild ä #2.png"), "a");
    const QString b = m_sandbox.writeFile(QStringLiteral("Ergebnisse 1/b.png"), "b");
    const QString c = m_sandbox.writeFile(QStringLiteral("Ergebnisse 1/c.png"), "c");
    const QString d = m_sandbox.writeFile(QStringLiteral("other/d.png"), "d");

    EXPECT_TRUE(opener.showItems({ QUrl::fromLocalFile(a) }));
    EXPECT_TRUE(opener.showItems({ QUrl::fromLocalFile(a), QUrl::fromLocalFile(b), QUrl::fromLocalFile(c) }));
    // Items of two folders make two calls: d is alone in its folder and is shown as an item, while
    // a and b share one and are shown by that folder. The four successful requests thus add up to
    // five calls.
    EXPECT_TRUE(opener.showItems({ QUrl::fromLocalFile(d), QUrl::fromLocalFile(a), QUrl::fromLocalFile(b) }));
    EXPECT_TRUE(opener.showFolder(QUrl::fromLocalFile(folder + QLatin1Char('/'))));
    // An empty list is refused and must not reach the bus; a call for it would break the exact
    // count below.
    EXPECT_FALSE(opener.showItems({}));
    // Waiting for at least five lets a surplus call through to the exact comparison below, which
    // then reports it, instead of running into the time limit.
    ASSERT_TRUE(waitUntil([service] { return service->calls().size() >= 5; }));

    const std::vector<QDBusMessage> calls = service->calls();
    // The slash is exempt from escaping so that the path keeps its folders; the rest, including
    // the sandbox's own path, is encoded as UTF-8 bytes.
    const auto encoded = [](const QString& path) -> QString {
        return QStringLiteral("file://") + QString::fromUtf8(QUrl::toPercentEncoding(path, "/"));
    };
    const QString encodedFolder = encoded(folder);
    struct Expected {
        QString member;
        QStringList uris;
    };
    // The first file name is written out by hand, so the escaping is checked against fixed text:
    // space is %20, ä is %C3%A4 and # is %23. Folder URIs end in exactly one slash, also when the
    // request already had one.
    const Expected expected[] = {
        { QStringLiteral("ShowItems"), { encodedFolder + QStringLiteral("/Bild%20%C3%A4%20%232.png") } },
        { QStringLiteral("ShowFolders"), { encodedFolder + QLatin1Char('/') } },
        { QStringLiteral("ShowItems"), { encoded(d) } },
        { QStringLiteral("ShowFolders"), { encodedFolder + QLatin1Char('/') } },
        { QStringLiteral("ShowFolders"), { encodedFolder + QLatin1Char('/') } },
    };
    ASSERT_EQ(calls.size(), std::size(expected));
    for (size_t i = 0; i < calls.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(calls[i].member(), expected[i].member);
        // The URIs and a start-up id.
        EXPECT_EQ(calls[i].signature(), QStringLiteral("ass"));
        ASSERT_EQ(calls[i].arguments().size(), 2);
        EXPECT_EQ(calls[i].arguments()[0].toStringList(), expected[i].uris);
        EXPECT_TRUE(calls[i].arguments()[1].toString().isEmpty());
    }
}

TEST_F(FreedesktopBusTest, TheScreenSaverIsInhibitedAndReleasedWithItsCookie)
{
    FreedesktopScreenSleepInhibitor inhibitor(m_client);
    // Without a service there is no cookie, and the caller learns this from the empty result.
    EXPECT_EQ(inhibitor.inhibit(QStringLiteral("Improving images")), std::nullopt);

    const FakeServiceObject* service = serve(QStringLiteral("org.freedesktop.ScreenSaver"),
        QStringLiteral("/org/freedesktop/ScreenSaver"),
        QStringLiteral("org.freedesktop.ScreenSaver"),
        { { QStringLiteral("Inhibit"), { QVariant::fromValue(42U) } } });
    // The cookie comes back as the return value, so the reply must arrive while the main thread is
    // still inside this call; the separate service thread makes that possible.
    EXPECT_EQ(inhibitor.inhibit(QStringLiteral("Improving images")), 42U);
    inhibitor.release(42U);
    ASSERT_TRUE(waitUntil([service] { return service->calls().size() == 2; }));

    const std::vector<QDBusMessage> calls = service->calls();
    EXPECT_EQ(calls[0].member(), QStringLiteral("Inhibit"));
    EXPECT_EQ(calls[0].signature(), QStringLiteral("ss"));
    // The application name comes first and the reason second; both are strings, so the signature
    // alone would not notice a swap.
    EXPECT_EQ(calls[0].arguments(),
        (QList<QVariant> { QCoreApplication::applicationName(), QStringLiteral("Improving images") }));
    EXPECT_EQ(calls[1].member(), QStringLiteral("UnInhibit"));
    EXPECT_EQ(calls[1].signature(), QStringLiteral("u"));
    EXPECT_EQ(calls[1].arguments(), QList<QVariant> { QVariant::fromValue(42U) });
}
