// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>

#include "reporting/AnalyticsClient.h"
#include "reporting/MTrack.h"
#include "reporting/ReportingKeys.h"
#include "foundation/identity/KelvoApp.h"
#include "foundation/system/SettingsStore.h"
#include "support/LocalHttpServer.h"
#include "support/SandboxTest.h"

namespace
{

// Follows analytics events from track() into a spool on disk and, at a flush, on to a local HTTP
// server. One test goes through the settings and MTrack as the program does; the others build
// their own AnalyticsClient from configuration(), with the spool inside the sandbox. The fixture's
// server answers from m_statuses, so a test can choose how a flush ends. The flushFinished signal
// tells when it has ended, and its first argument whether the events are dealt with.
const QString token = QStringLiteral("0123456789abcdef0123456789abcdef");

class MTrackTest : public SandboxTest
{
protected:
    void SetUp() override
    {
        SandboxTest::SetUp();
        ASSERT_TRUE(m_server.listen());
    }

    // The events of every request the server received, in order.
    QJsonArray receivedEvents() const
    {
        // A request body is a JSON array that may hold several events, so the arrays are joined
        // into one list.
        QJsonArray events;
        for (const HttpRequest& request : m_server.requests()) {
            for (const QJsonValue& event : QJsonDocument::fromJson(request.body).array())
                events.append(event);
        }
        return events;
    }

    AnalyticsClient::Configuration configuration(const QString& endpoint) const
    {
        AnalyticsClient::Configuration result;
        result.token = token;
        result.endpoint = endpoint;
        // The path is the same at each call, so a second client in the same test finds what the
        // first one left.
        result.spoolFolder = m_sandbox.path(QStringLiteral("spool"));
        return result;
    }

    QList<int> m_statuses; // answers in turn; 200 when used up
    // The handler reads m_statuses, which is declared before the server and therefore outlives it
    // on destruction.
    LocalHttpServer m_server { [this](const HttpRequest&) {
        HttpResponse response;
        response.status = m_statuses.isEmpty() ? 200 : m_statuses.takeFirst();
        return response;
    } };
};

// Gives an address where nothing answers: the port was open for a moment, and the server is
// destroyed on return. The check is an EXPECT because GoogleTest's ASSERT macros can't be used in
// a function that returns a value.
QString closedEndpoint()
{
    LocalHttpServer gone([](const HttpRequest&) { return HttpResponse(); });
    EXPECT_TRUE(gone.listen());
    return gone.baseUrl() + QStringLiteral("/track");
}

} // namespace

// The names on the wire are not derived from the enumerators: updateSuccess goes out as "Appcast
// Success".
TEST(MTrackEvent, NamesAsSent)
{
    const std::pair<MTrackEvent, const char*> cases[] = {
        { MTrackEvent::sessionStart, "Session Start" },
        { MTrackEvent::quickActionStart, "Quick Action Start" },
        { MTrackEvent::taskFinished, "Task Finished" },
        { MTrackEvent::viewTavelinApps, "View Tavelin Apps" },
        { MTrackEvent::rateRequest, "Rate Request" },
        { MTrackEvent::updateSuccess, "Appcast Success" },
        { MTrackEvent::updateFail, "Appcast Fail" },
    };
    for (const auto& [event, name] : cases)
        EXPECT_EQ(event.name(), QString::fromLatin1(name));
}

TEST_F(MTrackTest, EventsCarryTheDeviceIdAndTheSuperProperties)
{
    SettingsStore& settings = SettingsStore::standard();
    settings.set(ReportingKeys::analyticsEndpoint, QString(m_server.baseUrl() + QStringLiteral("/track")));
    // Address and token must be in the settings before analyticsConfiguration() is called, or the
    // client would start disabled.
    settings.set(ReportingKeys::analyticsToken, token);
    const AnalyticsClient::Configuration startUp = MTrack::analyticsConfiguration();
    EXPECT_EQ(startUp.flushInterval, std::chrono::seconds(60));
    AnalyticsClient& client = AnalyticsClient::initialize(startUp);
    ASSERT_TRUE(client.isEnabled());
    // A second initialize hands back the existing client instead of making another.
    EXPECT_EQ(&AnalyticsClient::initialize(MTrack::analyticsConfiguration()), &client);

    MTrack::registerSuperProperties();
    MTrack::track(MTrackEvent::quickActionStart);
    // A "device uid" passed with the event wins over the one that track() would fill in.
    MTrack::track(MTrackEvent::rateRequest,
        QJsonObject { { QStringLiteral("device uid"), QStringLiteral("given") }, { QStringLiteral("rated"), true } });
    // The stored id is looked up when an event is tracked. The first event therefore carries the
    // hardware id, and this third one "stored-id".
    settings.setRawValue(QStringLiteral("deviceUuid"), QStringLiteral("stored-id"));
    MTrack::track(MTrackEvent::viewTavelinApps);
    EXPECT_EQ(client.pendingCount(), 3);
    EXPECT_TRUE(m_server.requests().isEmpty()) << "events wait for the flush";
    // The spool in the program's container holds the events, never the token.
    const QDir spool(KelvoApp::getAppSanboxSubFolder(QStringLiteral("spool/analytics")).path());
    const QStringList spooled = spool.entryList(QDir::Files | QDir::NoDotAndDotDot);
    // Each event has a file of its own, but the loop below reads the other files in the folder as
    // well.
    EXPECT_EQ(spooled.filter(QStringLiteral(".report")).size(), 3);
    for (const QString& name : spooled) {
        QFile file(spool.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_FALSE(file.readAll().contains(token.toLatin1())) << name.toStdString();
    }

    client.flush();
    ASSERT_TRUE(waitUntil([&] { return client.pendingCount() == 0; }));
    // Three events go out in a single request.
    ASSERT_EQ(m_server.requests().size(), 1);
    const HttpRequest request = m_server.requests().first();
    EXPECT_EQ(request.method, QByteArray("POST"));
    EXPECT_EQ(request.target, QByteArray("/track"));
    EXPECT_EQ(request.headers.value("content-type"), QByteArray("application/json"));

    const QString machine = KelvoApp::hardwareUUID();
    const QJsonArray events = receivedEvents();
    ASSERT_EQ(events.size(), 3);
    const struct {
        const char* name;
        QString deviceUid;
    } expected[] = { { "Quick Action Start", machine },
        { "Rate Request", QStringLiteral("given") },
        { "View Tavelin Apps", QStringLiteral("stored-id") } };
    for (qsizetype i = 0; i < events.size(); ++i) {
        SCOPED_TRACE(expected[i].name);
        const QJsonObject event = events[i].toObject();
        EXPECT_EQ(event.value(QStringLiteral("event")).toString(), QString::fromLatin1(expected[i].name));
        const QJsonObject properties = event.value(QStringLiteral("properties")).toObject();
        EXPECT_EQ(properties.value(QStringLiteral("device uid")).toString(), expected[i].deviceUid);
        // This super property keeps the hardware id in all three events, whatever "device uid"
        // says.
        EXPECT_EQ(properties.value(QStringLiteral("MDevice UUID")).toString(), machine);
        // The token is missing from the spool files yet present here, so it is added on the way
        // out.
        EXPECT_EQ(properties.value(QStringLiteral("token")).toString(), token);
        EXPECT_GT(properties.value(QStringLiteral("time")).toDouble(), 0.0);
    }
    EXPECT_TRUE(
        events[1].toObject().value(QStringLiteral("properties")).toObject().value(QStringLiteral("rated")).toBool());
}

TEST_F(MTrackTest, EventsWaitOnDiskWhileTheServiceIsUnreachableAndGoOutWhenItAnswers)
{
    {
        // The inner block destroys this client before the next one opens the same spool folder.
        AnalyticsClient offline(configuration(closedEndpoint()));
        QSignalSpy finished(&offline, &AnalyticsClient::flushFinished);
        for (const char* name : { "a", "b", "c" })
            offline.track(QString::fromLatin1(name));
        offline.flush();
        ASSERT_TRUE(finished.wait(5000));
        // False means the events were not delivered, so all three stay pending.
        EXPECT_FALSE(finished.first().first().toBool());
        EXPECT_EQ(offline.pendingCount(), 3);
    }
    // The next run, with the service back: its timer sends what was kept.
    AnalyticsClient::Configuration next = configuration(m_server.baseUrl() + QStringLiteral("/track"));
    // The short interval lets the client's own timer do the sending; the test doesn't call flush()
    // on it.
    next.flushInterval = std::chrono::milliseconds(20);
    AnalyticsClient online(next);
    ASSERT_TRUE(waitUntil([&] { return online.pendingCount() == 0; }));
    const QJsonArray events = receivedEvents();
    ASSERT_EQ(events.size(), 3);
    EXPECT_EQ(events[0].toObject().value(QStringLiteral("event")).toString(), QStringLiteral("a"));
    EXPECT_EQ(events[2].toObject().value(QStringLiteral("event")).toString(), QStringLiteral("c"));
}

TEST_F(MTrackTest, ServerErrorsKeepEventsAndRefusalsDropThem)
{
    // Here delivered means that the client is done with the event, not that the server took it.
    // After 503 or 429 the event stays for another try; after 400 it is dropped, since left is 0
    // although the server refused it.
    const struct {
        int status;
        bool delivered;
        qsizetype left;
    } cases[] = { { 503, false, 1 }, { 429, false, 1 }, { 400, true, 0 }, { 200, true, 0 } };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.status);
        // Without this, the event kept after 503 would still be in the spool for the 429 case,
        // which would then end with two pending instead of one.
        m_sandbox.remove(QStringLiteral("spool"));
        m_statuses = { c.status };
        AnalyticsClient client(configuration(m_server.baseUrl() + QStringLiteral("/track")));
        QSignalSpy finished(&client, &AnalyticsClient::flushFinished);
        client.track(QStringLiteral("event"));
        client.flush();
        ASSERT_TRUE(finished.wait(5000));
        EXPECT_EQ(finished.first().first().toBool(), c.delivered);
        EXPECT_EQ(client.pendingCount(), c.left);
    }
}

TEST_F(MTrackTest, SilentWhileTokenOrEndpointIsUnset)
{
    const QString endpoint = m_server.baseUrl() + QStringLiteral("/track");
    // Either value missing turns the client off, and so does an endpoint that is not a usable HTTP
    // address, even with a token set.
    const struct {
        QString token;
        QString endpoint;
    } cases[] = { { QString(), QString() },
        { token, QString() },
        { QString(), endpoint },
        { token, QStringLiteral("ftp://127.0.0.1/track") },
        { token, QStringLiteral("not an address") } };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.endpoint.toStdString());
        AnalyticsClient::Configuration off = configuration(c.endpoint);
        off.token = c.token;
        AnalyticsClient client(off);
        QSignalSpy finished(&client, &AnalyticsClient::flushFinished);
        EXPECT_FALSE(client.isEnabled());
        client.registerSuperProperties({ { QStringLiteral("MDevice UUID"), QStringLiteral("x") } });
        client.track(QStringLiteral("event"));
        client.flush();
        // There is no wait: a disabled client emits the signal within flush() itself. It reports
        // true, as nothing is left to send.
        EXPECT_EQ(finished.size(), 1);
        EXPECT_TRUE(finished.first().first().toBool());
        EXPECT_EQ(client.pendingCount(), 0);
    }
    // The events are discarded at once, so the spool folder is not even created.
    EXPECT_FALSE(QDir(m_sandbox.path(QStringLiteral("spool"))).exists());
    EXPECT_TRUE(m_server.requests().isEmpty());
}
