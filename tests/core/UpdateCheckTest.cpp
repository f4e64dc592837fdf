// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkProxy>
#include <QRegularExpression>
#include <QSignalSpy>

#include "foundation/system/MainQueue.h"
#include "foundation/system/Bundle.h"
#include "foundation/system/SettingsStore.h"
#include "reporting/AnalyticsClient.h"
#include "reporting/MTrack.h"
#include "reporting/ReportingKeys.h"
#include "support/LocalHttpServer.h"
#include "support/SandboxTest.h"
#include "update/MUpdaterViewModel.h"
#include "update/MUpdaterViewModelHelper.h"
#include "update/UpdateHostKeys.h"
#include "update/UpdateTextKeys.h"
#include "update/UpdaterController.h"
#include "update/UpdaterKeys.h"

namespace
{

// Checks the updater from feed to placed file against an HTTP server run inside the test process.
// A test stores answers for the feed and the package under their paths, runs a check through an
// UpdaterController or the shared MUpdaterViewModel, and then compares the outcome with the alerts
// shown, the lines logged and the requests the server recorded. Outcomes arrive as signals through
// the event loop, so a spy is made before the action that triggers it, and the main queue is
// drained where late alerts have to be counted. Each fixture test starts with its own server,
// whose address is stored as the update host.
const QByteArray feedPath = "/Lumvane/appcast.xml";
// Used twice: feedOf() puts it behind the base address as the enclosure's url, and the tests store
// the package's answer under it. Its last part is the file name the download gets, before any
// suffix.
const QByteArray filePath = "/files/Lumvane-1.1.0.tar.gz";

// One release of a served feed.
struct Release {
    QString version;
    QString notes;
    // The length the feed announces. It need not be the length of the body served, which is how
    // the download tests make the two disagree.
    qint64 length = 0;
    // Left empty, the enclosure carries no u:sha256 attribute at all.
    QString sha256;
};

QByteArray feedOf(const QString& base, const QList<Release>& releases)
{
    QString items;
    for (const Release& release : releases) {
        // All values go into one arg() call, which replaces the placeholders in a single pass, so
        // a "%1" inside the notes would stay as it is. That form takes strings only, hence the
        // number() around the length. The notes sit in CDATA so that their HTML needs no escaping;
        // they must not contain "]]>".
        items += QStringLiteral(R"(<item><title>Lumvane %1</title><u:shortVersionString>%1</u:shortVersionString>
<description><![CDATA[%2]]></description><enclosure url="%3%4" length="%5"%6/></item>)")
                     .arg(release.version,
                         release.notes,
                         base,
                         QString::fromLatin1(filePath),
                         QString::number(release.length),
                         release.sha256.isEmpty() ? QString() : QStringLiteral(" u:sha256=\"%1\"").arg(release.sha256));
    }
    // An empty list still gives a well-formed feed, with a channel that has no items.
    return (QStringLiteral(R"(<?xml version="1.0"?><rss version="2.0" xmlns:u="urn:example:updates"><channel>)") + items
        + QStringLiteral("</channel></rss>"))
        .toUtf8();
}

// Fixture that plays both the update server and the analytics endpoint. Its server looks answers
// up when a request arrives, so a test may change m_answers between two checks.
class UpdateCheckTest : public SandboxTest
{
protected:
    // The server has to listen before its address is stored in the settings. The analytics
    // endpoint and token are stored before the client is initialized, and point at "/track" on the
    // same server, where sentEvents() finds the events. If listening fails, the test body is not
    // run.
    void SetUp() override
    {
        SandboxTest::SetUp();
        ASSERT_TRUE(m_server.listen());
        SettingsStore& settings = SettingsStore::standard();
        settings.set(UpdateHostKeys::updateHost, m_server.baseUrl());
        settings.set(ReportingKeys::analyticsEndpoint, QString(m_server.baseUrl() + QStringLiteral("/track")));
        settings.set(ReportingKeys::analyticsToken, QStringLiteral("0123456789abcdef0123456789abcdef"));
        AnalyticsClient::initialize(MTrack::analyticsConfiguration());
    }

    // Replaces just the body; a status or chunk size set earlier for the feed path stays in force.
    void serveFeed(const QList<Release>& releases) { m_answers[feedPath].body = feedOf(m_server.baseUrl(), releases); }

    // Requests for the feed and the file, in order ("/track" left out).
    QList<QByteArray> targets() const
    {
        // An entry is the method, a space and the target, such as "GET /Lumvane/appcast.xml", so a
        // request with another method would show up as a difference.
        QList<QByteArray> result;
        for (const HttpRequest& request : m_server.requests()) {
            if (request.target != "/track")
                result << request.method + ' ' + request.target;
        }
        return result;
    }

    // The names of the usage events sent so far.
    QStringList sentEvents() const
    {
        AnalyticsClient* client = AnalyticsClient::mainInstance();
        // Made before flush() so that the signal cannot be missed. Without the flush, events still
        // held by the client would not be among the server's requests.
        QSignalSpy flushed(client, &AnalyticsClient::flushFinished);
        client->flush();
        EXPECT_TRUE(flushed.wait(5000));
        QStringList names;
        for (const HttpRequest& request : m_server.requests()) {
            if (request.target != "/track")
                continue;
            // One request can carry several events, as a JSON array. A body that is not an array
            // yields an empty one and adds no names.
            const QJsonArray events = QJsonDocument::fromJson(request.body).array();
            for (const auto& event : events)
                names << event.toObject().value(QStringLiteral("event")).toString();
        }
        return names;
    }

    // Runs a check of that kind and waits for its outcome.
    static Updater::Outcome check(Updater& updater, Updater::CheckKind kind)
    {
        // wait() counts only signals that arrive while it runs. The updater therefore has to
        // report through the event loop, even when there is nothing to ask; an outcome emitted
        // inside the call itself would fail the expectation below.
        QSignalSpy finished(&updater, &Updater::checkFinished);
        if (kind == Updater::CheckKind::background) {
            updater.checkForUpdatesInBackground();
        } else {
            updater.checkForUpdates();
        }
        EXPECT_TRUE(finished.wait(10000));
        // After a timeout the spy is empty and first() would be invalid. The value returned then
        // does not matter much, as the expectation above has already failed the test.
        return finished.isEmpty() ? Updater::Outcome::noFeed : finished.first().first().value<Updater::Outcome>();
    }

    // Runs everything posted to the main queue so far (alerts among it).
    static void drainMainQueue()
    {
        // Puts a marker behind the work already queued and runs the event loop until the marker
        // has run. Tests that expect no alert need this, or one still waiting in the queue would
        // go unnoticed.
        bool ran = false;
        MainQueue::async([&ran] { ran = true; });
        EXPECT_TRUE(waitUntil([&ran] { return ran; }));
    }

    // Hidden files are listed too, so a partial download left under a dotted name would be
    // counted. A missing folder gives an empty list.
    QStringList downloadsFolderEntries() const
    {
        return QDir(m_sandbox.path(QStringLiteral("home/Downloads")))
            .entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
    }

    // Declared before the server because the server's handler reads it: members are destroyed in
    // reverse order, so the server goes first.
    QMap<QByteArray, HttpResponse> m_answers;
    LocalHttpServer m_server { [this](const HttpRequest& request) {
        // Answered apart from the map, so usage events succeed without a test having to prepare
        // for them.
        if (request.target == "/track")
            return HttpResponse();
        // A path no test has prepared gets a 404, so an unexpected request ends in an error and
        // not in a wait.
        HttpResponse notFound;
        notFound.status = 404;
        return m_answers.value(request.target, notFound);
    } };
};

// A host that refuses connections.
QString closedHost()
{
    // Listening first yields an address with a real port. The server is destroyed on return, which
    // leaves nobody behind that address, so a connection fails at once and needs no timeout.
    LocalHttpServer gone([](const HttpRequest&) { return HttpResponse(); });
    EXPECT_TRUE(gone.listen());
    return gone.baseUrl();
}

const Updater::CheckKind bothKinds[] = { Updater::CheckKind::background, Updater::CheckKind::userInitiated };

} // namespace

// A lookup that finds nothing is expected to give back the key itself, so a text equal to its key
// counts as missing.
TEST(UpdateText, EveryTableHoldsEveryKey)
{
    QStringList keys;
// The key list is a macro that applies the macro it is given to every key; here that turns each
// name into a string. A key added to the list is thus tested without a change here.
#define LUMVANE_LIST_KEY(name) keys << QStringLiteral(#name);
    LUMVANE_UPDATE_TEXT_KEYS(LUMVANE_LIST_KEY)
#undef LUMVANE_LIST_KEY
    const Bundle& main = Bundle::main();
    const QStringList tables = main.localizations();
    // English is the reference for the placeholders below, so the comparison would mean nothing
    // without it.
    ASSERT_TRUE(tables.contains(QStringLiteral("en")));
    for (const QString& table : tables) {
        for (const QString& key : std::as_const(keys)) {
            const QString text = main.localizedString(key, table);
            EXPECT_NE(text, key) << table.toStdString() << " lacks " << key.toStdString();
            // The same placeholders as the English text.
            const QString english = main.localizedString(key, QStringLiteral("en"));
            // Compares whether a placeholder occurs, not how often or where, so a translation may
            // reorder or repeat them. One that is dropped would lose a value such as the version;
            // one too many would be shown as it stands.
            for (const QString& placeholder : { QStringLiteral("%1"), QStringLiteral("%2"), QStringLiteral("%3") }) {
                EXPECT_EQ(text.contains(placeholder), english.contains(placeholder))
                    << table.toStdString() << ": " << key.toStdString() << " " << placeholder.toStdString();
            }
        }
    }
}

TEST_F(UpdateCheckTest, EveryRequestForTheFeedAddressGetsTheReleaseFeed)
{
    const struct {
        const char* host;
        const char* feed;
    } cases[] = {
        { "", "" },
        { "   ", "" },
        { "https://updates.example", "https://updates.example/Lumvane/appcast.xml" },
        { " https://updates.example/mirror// ", "https://updates.example/mirror/Lumvane/appcast.xml" },
        { "http://127.0.0.1:8080", "http://127.0.0.1:8080/Lumvane/appcast.xml" },
    };
    // Made once, before the hosts are stored, so the address has to be worked out from the setting
    // on each call and not remembered from construction.
    UpdaterController controller(true, &MUpdaterViewModelHelper::shared());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.host);
        SettingsStore::standard().set(UpdateHostKeys::updateHost, QString::fromLatin1(c.host));
        for (int i = 0; i < 2; ++i) {
            EXPECT_EQ(
                MUpdaterViewModelHelper::shared().feedURLString(controller.updater()), QString::fromLatin1(c.feed));
        }
    }
}

TEST_F(UpdateCheckTest, ANewerVersionIsOfferedWithItsNotes)
{
    // The newest release stands between two older ones, so taking the first or the last item would
    // fail. 0.9.0 is also older than the running 1.0.0.
    serveFeed({ { QStringLiteral("0.9.0"), QString(), 10, {} },
        { QStringLiteral("1.1.0"), QStringLiteral("<p>Faster <b>tiles</b>.</p><ul><li>One fix</li></ul>"), 10, {} },
        { QStringLiteral("1.0.5"), QString(), 10, {} } });
    m_alerts->setResponse(alertSecondButtonReturn); // "Later"
    UpdaterController controller(true, &MUpdaterViewModelHelper::shared());
    for (const Updater::CheckKind kind : bothKinds) {
        SCOPED_TRACE(int(kind));
        EXPECT_EQ(check(controller.updater(), kind), Updater::Outcome::updateFound);
    }
    // Nothing is drained here, so the test counts on both offers having been shown by the time
    // check() returns.
    const auto shown = m_alerts->shown();
    ASSERT_EQ(shown.size(), 2u) << "offered in the background too";
    for (const auto& alert : shown) {
        EXPECT_EQ(alert.request.style, AlertStyle::informational);
        EXPECT_EQ(alert.request.messageText, QStringLiteral("A new version of Lumvane is available"));
        // The HTML notes arrive as plain text: the tags are gone, the paragraph ends its line and
        // the list item gets a bullet.
        EXPECT_EQ(alert.request.informativeText,
            QStringLiteral("Lumvane 1.1.0 is available, you have 1.0.0. The download is saved in your Downloads "
                           "folder; nothing is installed.\n\nFaster tiles.\n• One fix"));
        EXPECT_EQ(alert.request.buttons, QStringList({ QStringLiteral("Download"), QStringLiteral("Later") }));
    }
    EXPECT_EQ(targets(), QList<QByteArray>({ "GET " + feedPath, "GET " + feedPath })) << "later downloads nothing";
    EXPECT_TRUE(controller.updater().canCheckForUpdates());
    EXPECT_TRUE(loggedLines().contains(QStringLiteral("[Info] Version 1.1.0 is available, running 1.0.0")));
}

TEST_F(UpdateCheckTest, NoNewerVersionIsQuietInTheBackgroundAndUpToDateWhenAsked)
{
    // The same version, a shorter spelling of it ("1.0" must not count as newer than 1.0.0), an
    // older version beside the same one, and a feed without releases.
    const QList<QList<Release>> feeds = {
        { { QStringLiteral("1.0.0"), QString(), 10, {} } },
        { { QStringLiteral("1.0"), QString(), 10, {} } },
        { { QStringLiteral("0.9.12"), QString(), 10, {} }, { QStringLiteral("1.0.0"), QString(), 10, {} } },
        {},
    };
    UpdaterController controller(true, &MUpdaterViewModelHelper::shared());
    for (const QList<Release>& feed : feeds) {
        SCOPED_TRACE(feed.size());
        serveFeed(feed);
        // The recorded alerts add up over the rounds, so each round compares with the count it
        // started from.
        const std::size_t before = m_alerts->shown().size();
        EXPECT_EQ(check(controller.updater(), Updater::CheckKind::background), Updater::Outcome::noUpdate);
        EXPECT_EQ(check(controller.updater(), Updater::CheckKind::userInitiated), Updater::Outcome::noUpdate);
        // Without this, an alert wrongly posted by the background check could turn up after the
        // count below.
        drainMainQueue();
        const auto shown = m_alerts->shown();
        ASSERT_EQ(shown.size(), before + 1) << "only the check the user asked for shows something";
        EXPECT_EQ(shown.back().request.style, AlertStyle::informational);
        EXPECT_EQ(shown.back().request.messageText, QStringLiteral("Lumvane is up to date"));
        EXPECT_EQ(
            shown.back().request.informativeText, QStringLiteral("Lumvane 1.0.0 is the newest version available."));
        EXPECT_EQ(shown.back().request.buttons, QStringList({ QStringLiteral("OK") }));
    }
    EXPECT_EQ(targets().size(), 2 * feeds.size()) << "one request per check";
}

TEST_F(UpdateCheckTest, FailedChecksAreReportedOnlyWhenAsked)
{
    const QString refused = closedHost();
    const struct {
        const char* name;
        int status;
        QByteArray body;
        // Sends the check to the closed host; the status and body of such a case are not served.
        bool unreachable;
        // Just a fragment, matched with contains(), because the rest of some messages comes from
        // the XML reader or the network layer.
        const char* says;
    } cases[] = {
        { "malformed XML",
            200,
            "<rss version=\"2.0\"><channel><item>",
            false,
            "Could not check for updates: the update information is unreadable (Premature end of document" },
        { "web page", 200, "<!DOCTYPE html><html><body>Hello</body></html>", false, "not an RSS feed" },
        { "bad item",
            200,
            feedOf(QStringLiteral("ftp://h"), { { QStringLiteral("2.0"), QString(), 10, {} } }),
            false,
            "is not an https address" },
        { "server error",
            500,
            "oops",
            false,
            "Could not check for updates: the update server answered with HTTP status 500." },
        { "unreachable host",
            0,
            QByteArray(),
            true,
            "Could not check for updates: the update server cannot be reached (" },
    };
    UpdaterController controller(true, &MUpdaterViewModelHelper::shared());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        HttpResponse answer;
        answer.status = c.status;
        answer.body = c.body;
        // The whole answer is replaced, so the status of one case does not carry over into the
        // next.
        m_answers[feedPath] = answer;
        // Stored in every round, as the last case points the setting at the closed host.
        SettingsStore::standard().set(UpdateHostKeys::updateHost, c.unreachable ? refused : m_server.baseUrl());
        const std::size_t before = m_alerts->shown().size();
        EXPECT_EQ(check(controller.updater(), Updater::CheckKind::background), Updater::Outcome::failed);
        EXPECT_EQ(check(controller.updater(), Updater::CheckKind::userInitiated), Updater::Outcome::failed);
        drainMainQueue();
        const auto shown = m_alerts->shown();
        ASSERT_EQ(shown.size(), before + 1) << "the background check's failure is only logged";
        EXPECT_EQ(shown.back().request.style, AlertStyle::critical);
        EXPECT_TRUE(shown.back().request.messageText.contains(QString::fromLatin1(c.says)))
            << shown.back().request.messageText.toStdString();
        EXPECT_TRUE(
            loggedLines().contains(QStringLiteral("[Warn] Update check failed: ") + shown.back().request.messageText));
    }
}

// A feed past the size limit is refused with a clear line, and a redirect
// from the local http feed to plain http on another host is never followed
// (a proxy on 127.0.0.1 stands in for that host and hears nothing).
TEST_F(UpdateCheckTest, OversizedAndRedirectedFeedsAreRefused)
{
    // Answers with a valid feed offering 9.0. If the redirect were followed, the check would find
    // an update, so the expected failure would not come about by chance.
    LocalHttpServer proxy([this](const HttpRequest&) {
        HttpResponse feed;
        feed.body = feedOf(m_server.baseUrl(), { { QStringLiteral("9.0"), QString(), 10, {} } });
        return feed;
    });
    ASSERT_TRUE(proxy.listen());
    // Applies to the whole process, so a request for the foreign host would end up at this proxy.
    // The fixture's own server has to be reached directly, since the proxy must have heard nothing
    // in the end.
    QNetworkProxy::setApplicationProxy(
        QNetworkProxy(QNetworkProxy::HttpProxy, QStringLiteral("127.0.0.1"), proxy.port()));
    HttpResponse redirect;
    redirect.status = 302;
    redirect.headers = { { "Location", "http://updates.example.org/Lumvane/appcast.xml" } };
    HttpResponse oversized;
    oversized.body = QByteArray(5 * 1024 * 1024, ' ');
    // With no length announced, the limit has to be applied to the bytes as they arrive. The body
    // is 80 pieces of 64 KiB: 64 of them make exactly 4 MiB, and the next one goes past it.
    oversized.announceLength = false;
    oversized.chunkSize = 64 * 1024;
    const struct {
        const char* name;
        HttpResponse answer;
        const char* says;
    } cases[] = {
        { "oversized",
            oversized,
            "Could not check for updates: the update information is unreadable (The answer is larger than 4 MiB and "
            "was refused.)" },
        { "redirected to plain http elsewhere",
            redirect,
            "The request was redirected to http://updates.example.org/Lumvane/appcast.xml, which is not an accepted "
            "address." },
    };
    UpdaterController controller(true, &MUpdaterViewModelHelper::shared());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        m_answers[feedPath] = c.answer;
        EXPECT_EQ(check(controller.updater(), Updater::CheckKind::userInitiated), Updater::Outcome::failed);
        drainMainQueue();
        ASSERT_FALSE(m_alerts->shown().empty());
        const QString said = m_alerts->shown().back().request.messageText;
        EXPECT_TRUE(said.contains(QString::fromLatin1(c.says))) << said.toStdString();
        EXPECT_TRUE(loggedLines().contains(QStringLiteral("[Warn] Update check failed: ") + said));
    }
    // Taken back because the setting would otherwise outlive this test and reach later ones in the
    // same process.
    QNetworkProxy::setApplicationProxy(QNetworkProxy::NoProxy);
    // The message is evaluated only when the expectation fails, so first() is not called on an
    // empty list.
    EXPECT_TRUE(proxy.requests().isEmpty()) << proxy.requests().first().target.toStdString();
}

TEST_F(UpdateCheckTest, AnUnsetFeedAsksNothingAndSaysSoOnce)
{
    // No address, a scheme that is not for the web, and plain http to another machine. The
    // fixture's own feed is plain http as well, but on this machine, and is accepted.
    const char* const addresses[] = { "", "file:///etc/passwd", "http://updates.example" };
    for (const char* address : addresses) {
        SCOPED_TRACE(address);
        SettingsStore::standard().set(UpdateHostKeys::updateHost, QString::fromLatin1(address));
        // A new controller for each address; its three checks together must log the reason once.
        UpdaterController controller(true, &MUpdaterViewModelHelper::shared());
        EXPECT_EQ(check(controller.updater(), Updater::CheckKind::background), Updater::Outcome::noFeed);
        EXPECT_EQ(check(controller.updater(), Updater::CheckKind::background), Updater::Outcome::noFeed);
        EXPECT_EQ(check(controller.updater(), Updater::CheckKind::userInitiated), Updater::Outcome::noFeed);
    }
    drainMainQueue();
    EXPECT_TRUE(targets().isEmpty());
    const QStringList logged = loggedLines();
    EXPECT_EQ(logged.count(QStringLiteral("[Info] No update feed address is set: no update checks")), 1);
    EXPECT_EQ(logged.count(QStringLiteral("[Info] The update feed address is not an https address, no update checks: "
                                          "file:///etc/passwd/Lumvane/appcast.xml")),
        1);
    EXPECT_EQ(logged.count(QStringLiteral("[Info] The update feed address is not an https address, no update checks: "
                                          "http://updates.example/Lumvane/appcast.xml")),
        1)
        << "plain http is read only from this machine";
    // One alert per address, from its single user-initiated check. The first one belongs to the
    // empty address.
    const auto shown = m_alerts->shown();
    ASSERT_EQ(shown.size(), 3u) << "only the checks the user asked for";
    EXPECT_EQ(shown[0].request.messageText,
        QStringLiteral("Checking for updates is not set up: no update address is configured."));
}

TEST_F(UpdateCheckTest, StartUpWithAutomaticChecksOffAsksNothingButTheButtonStillChecks)
{
    serveFeed({ { QStringLiteral("1.0.0"), QString(), 10, {} } });
    // Stored before shared() is called, because making the model already asks for the background
    // check when automatic checks are on.
    SettingsStore::standard().set(UpdaterKeys::automaticallyChecksForUpdates, false);
    MUpdaterViewModel& model = MUpdaterViewModel::shared();
    model.checkUpdateOnStart();
    drainMainQueue();
    // The whole log is compared, so any further line, such as one about a check being started,
    // fails the test.
    EXPECT_EQ(loggedLines(),
        QStringList({ QStringLiteral("[Info] setup updater"), QStringLiteral("[Info] auto check update disabled") }));
    EXPECT_TRUE(targets().isEmpty());
    EXPECT_TRUE(m_alerts->shown().empty());

    // The about page's button.
    QSignalSpy finished(&model.updaterController().updater(), &Updater::checkFinished);
    // The setting holds back automatic checks only. This one reaches the server and shows its
    // result.
    model.updaterController().checkForUpdates();
    ASSERT_TRUE(finished.wait(10000));
    drainMainQueue();
    EXPECT_EQ(targets(), QList<QByteArray>({ "GET " + feedPath }));
    ASSERT_EQ(m_alerts->shown().size(), 1u);
    EXPECT_EQ(m_alerts->shown().front().request.messageText, QStringLiteral("Lumvane is up to date"));
}

TEST_F(UpdateCheckTest, StartUpWithAutomaticChecksOnRequestsBothChecksAsOneQuietRequest)
{
    serveFeed({ { QStringLiteral("1.0.0"), QString(), 10, {} } });
    MUpdaterViewModel& model = MUpdaterViewModel::shared();
    Updater& updater = model.updaterController().updater();
    // The model already exists here, so the background check it asked for while being made is not
    // in this spy; only the later user-initiated one is.
    QSignalSpy requested(&updater, &Updater::checkRequested);
    QSignalSpy finished(&updater, &Updater::checkFinished);
    model.checkUpdateOnStart();
    ASSERT_TRUE(finished.wait(10000));
    drainMainQueue();
    // The third line names both kinds, which shows that the two requests were joined into one
    // check. Although one of them is user-initiated, the result is not shown.
    EXPECT_EQ(loggedLines(),
        QStringList({ QStringLiteral("[Info] setup updater"),
            QStringLiteral("[Info] auto check update enabled, now start check"),
            QStringLiteral("[Info] Checking for updates at ") + m_server.baseUrl()
                + QStringLiteral("/Lumvane/appcast.xml (background, user-initiated)"),
            QStringLiteral("[Info] No newer version than 1.0.0") }));
    ASSERT_EQ(requested.size(), 1) << "the background check was asked for while the model was made";
    EXPECT_EQ(requested.first().first().value<Updater::CheckKind>(), Updater::CheckKind::userInitiated);
    EXPECT_EQ(finished.size(), 1);
    EXPECT_EQ(targets(), QList<QByteArray>({ "GET " + feedPath })) << "one request for both";
    EXPECT_TRUE(m_alerts->shown().empty()) << "no \"up to date\" at start-up";
}

TEST_F(UpdateCheckTest, StartUpAgainstAnUnreachableHostIsQuiet)
{
    SettingsStore::standard().set(UpdateHostKeys::updateHost, closedHost());
    MUpdaterViewModel& model = MUpdaterViewModel::shared();
    QSignalSpy finished(&model.updaterController().updater(), &Updater::checkFinished);
    model.checkUpdateOnStart();
    ASSERT_TRUE(finished.wait(10000));
    // The same failure raises a critical alert when the user asks for a check; at start-up it must
    // end in the log alone.
    EXPECT_EQ(finished.first().first().value<Updater::Outcome>(), Updater::Outcome::failed);
    drainMainQueue();
    EXPECT_TRUE(m_alerts->shown().empty());
    EXPECT_TRUE(loggedLines().last().startsWith(QStringLiteral("[Warn] Update check failed: ")));
}

TEST_F(UpdateCheckTest, AFinishedDownloadIsCheckedPlacedShownAndCounted)
{
    // 22 bytes repeated 4000 times make 88000, sent as five pieces of 16384 and one of 6080, so
    // the download does not arrive in one go.
    const QByteArray payload = QByteArray("Lumvane 1.1.0 package\n").repeated(4000);
    const QString sha256 = QString::fromLatin1(QCryptographicHash::hash(payload, QCryptographicHash::Sha256).toHex());
    HttpResponse file;
    file.body = payload;
    file.chunkSize = 16384;
    m_answers[filePath] = file;
    // A file of that name is already there: it is kept, the new one gets a suffix.
    const QString downloads = m_sandbox.makeDir(QStringLiteral("home/Downloads"));
    QFile earlier(QDir(downloads).filePath(QStringLiteral("Lumvane-1.1.0.tar.gz")));
    ASSERT_TRUE(earlier.open(QIODevice::WriteOnly));
    earlier.write("the user's own file");
    earlier.close();

    UpdaterController controller(true, &MUpdaterViewModelHelper::shared());
    Updater& updater = controller.updater();
    // One round with a checksum in the feed and one without, where the announced length is all
    // there is to compare.
    const QString digests[] = { sha256, QString() };
    std::size_t shownCount = 0;
    for (const QString& digest : digests) {
        SCOPED_TRACE(digest.toStdString());
        serveFeed({ { QStringLiteral("1.1.0"), QString(), payload.size(), digest } });
        // Both spies are made before the check, because the download starts from the offer and is
        // already running when check() returns.
        QSignalSpy done(&updater, &Updater::downloadFinished);
        QSignalSpy progress(&updater, &Updater::downloadProgressChanged);
        EXPECT_EQ(check(updater, Updater::CheckKind::userInitiated), Updater::Outcome::updateFound);
        EXPECT_TRUE(updater.isDownloading());
        // While a download runs, no new check may begin.
        EXPECT_FALSE(updater.canCheckForUpdates());
        ASSERT_TRUE(done.wait(10000));
        const Url placed = done.first().first().value<Url>();
        // The suffix goes before the whole extension.
        static const QRegularExpression freeName(QStringLiteral(R"(^Lumvane-1\.1\.0_[0-9a-z]{10}\.tar\.gz$)"));
        // The name then looks like Lumvane-1.1.0_ab12cd34ef.tar.gz. Cutting at the last dot would
        // put the suffix between ".tar" and ".gz" and fail here.
        EXPECT_TRUE(freeName.match(placed.lastPathComponent()).hasMatch()) << placed.path().toStdString();
        EXPECT_EQ(placed.deletingLastPathComponent().path(), downloads);
        QFile kept(placed.path());
        ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
        EXPECT_EQ(kept.readAll(), payload);
        ASSERT_EQ(m_desktop->shownItems().size(), ++shownCount);
        EXPECT_EQ(m_desktop->shownItems().back(), QList<QUrl>({ placed.toQUrl() }));
        // Guards the index below: the last report is the reset to 0, and the one before it must be
        // the full 1.0.
        ASSERT_GE(progress.size(), 2);
        EXPECT_DOUBLE_EQ(progress.at(progress.size() - 2).first().toDouble(), 1.0);
        EXPECT_DOUBLE_EQ(progress.last().first().toDouble(), 0.0) << "reset once it ended";
        EXPECT_FALSE(updater.isDownloading());
    }
    // The user's file and one download per round. A temporary file left behind, hidden or not,
    // would make it four.
    EXPECT_EQ(downloadsFolderEntries().size(), 3) << downloadsFolderEntries().join(QLatin1Char(' ')).toStdString();
    ASSERT_TRUE(earlier.open(QIODevice::ReadOnly));
    EXPECT_EQ(earlier.readAll(), QByteArray("the user's own file"));
    EXPECT_EQ(sentEvents(), QStringList({ QStringLiteral("Appcast Success"), QStringLiteral("Appcast Success") }));
}

TEST_F(UpdateCheckTest, AFailedDownloadLeavesNothingAndIsCounted)
{
    const QByteArray payload = QByteArray("Lumvane 1.1.0 package\n").repeated(1000);
    const QString sha256 = QString::fromLatin1(QCryptographicHash::hash(payload, QCryptographicHash::Sha256).toHex());
    // Each case breaks one thing, so the failure can have no other cause: the 404 comes with the
    // right length and checksum, and the two wrong lengths come without a checksum.
    const struct {
        const char* name;
        int status;
        // The body is 22 x 1000 = 22000 bytes, so the cases announce 22001 and 21999. In the
        // longer one, 21 pieces of 1000 stay below the announced length and the 22nd passes it.
        qint64 announcedLength;
        QString digest;
        qsizetype chunkSize;
        const char* says;
    } cases[] = {
        { "not found", 404, payload.size(), sha256, 0, "HTTP status 404" },
        { "shorter than announced", 200, payload.size() + 1, QString(), 0, "not the announced 22001 bytes long" },
        { "longer than announced", 200, payload.size() - 1, QString(), 1000, "not the announced 21999 bytes long" },
        { "wrong checksum", 200, payload.size(), QString(64, QLatin1Char('a')), 0, "its checksum does not match" },
    };
    UpdaterController controller(true, &MUpdaterViewModelHelper::shared());
    Updater& updater = controller.updater();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        HttpResponse file;
        file.status = c.status;
        file.body = payload;
        file.chunkSize = c.chunkSize;
        m_answers[filePath] = file;
        serveFeed({ { QStringLiteral("1.1.0"), QString(), c.announcedLength, c.digest } });
        QSignalSpy failed(&updater, &Updater::downloadFailed);
        // A background check is enough, as an offer is shown for that kind too and leads to the
        // download.
        EXPECT_EQ(check(updater, Updater::CheckKind::background), Updater::Outcome::updateFound);
        ASSERT_TRUE(failed.wait(10000));
        EXPECT_TRUE(failed.first().first().toString().contains(QString::fromLatin1(c.says)))
            << failed.first().first().toString().toStdString();
        drainMainQueue();
        const auto shown = m_alerts->shown();
        ASSERT_FALSE(shown.empty());
        EXPECT_EQ(shown.back().request.style, AlertStyle::critical);
        EXPECT_EQ(shown.back().request.messageText, failed.first().first().toString());
        // The bytes received before the failure must be gone as well, under whatever name they
        // were kept.
        EXPECT_TRUE(downloadsFolderEntries().isEmpty())
            << downloadsFolderEntries().join(QLatin1Char(' ')).toStdString();
        EXPECT_TRUE(updater.canCheckForUpdates());
    }
    EXPECT_TRUE(m_desktop->shownItems().empty());
    // One event per case; the count follows the table, so a new case needs no change here.
    EXPECT_EQ(sentEvents(), QStringList(qsizetype(std::size(cases)), QStringLiteral("Appcast Fail")));
}
