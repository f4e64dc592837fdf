// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <thread>

#include <QDir>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>

#include "reporting/ErrorReportingClient.h"
#include "reporting/MErr.h"
#include "reporting/MTrack.h"
#include "reporting/ReportingKeys.h"
#include "foundation/system/AppError.h"
#include "foundation/identity/KelvoApp.h"
#include "foundation/system/MainQueue.h"
#include "foundation/system/SettingsStore.h"
#include "support/LocalHttpServer.h"
#include "support/SandboxTest.h"

namespace
{

// Follows an error given to MErr::report to the places where it can end up: a request at a local
// HTTP server, a printed log line and an alert. The fixture starts that server, and startReporting
// stores a DSN pointing at it before the client starts. Requests and alerts arrive after the call
// has returned, so the tests wait for the server's count to grow and drain the main queue before
// they count alerts. The two plain tests cover the start options and the DSN parser without a
// server.
const QString publicKey = QStringLiteral("0123456789abcdef0123456789abcdef");

// The server must already be listening, because its port is read here. The last path part is the
// project, 42, so a report is expected at the target /api/42/store/.
QString dsnFor(const LocalHttpServer& server)
{
    return QStringLiteral("http://") + publicKey + QStringLiteral("@127.0.0.1:") + QString::number(server.port())
        + QStringLiteral("/42");
}

class MErrTest : public SandboxTest
{
protected:
    void SetUp() override
    {
        SandboxTest::SetUp();
        // A fatal failure here makes GoogleTest skip the test body, so no test builds a DSN from a
        // server that did not start.
        ASSERT_TRUE(m_server.listen());
    }

    void startReporting(const QString& dsn)
    {
        // The DSN has to be stored first, since errorReportingOptions() on the next line picks it
        // up from the settings.
        SettingsStore::standard().set(ReportingKeys::errorReportingDsn, dsn);
        ErrorReportingClient::start(MTrack::errorReportingOptions());
    }

    // Runs the main queue until everything posted so far, and what that
    // posts in turn, has run.
    static void drainMainQueue()
    {
        bool done = false;
        // One hop is not enough: if a block already queued posts another, that one lands behind
        // the outer block here. The inner block is posted later still, so done turns true after
        // both have run.
        MainQueue::async([&done] { MainQueue::async([&done] { done = true; }); });
        ASSERT_TRUE(waitUntil([&done] { return done; }));
    }

    QString spoolFolder() const { return KelvoApp::getAppSanboxSubFolder(QStringLiteral("spool/errors")).path(); }

    // The default response counts as a delivery for the client: its pending count drops to 0 after
    // it.
    LocalHttpServer m_server { [](const HttpRequest&) { return HttpResponse(); } };
};

} // namespace

TEST(ErrorReportingOptions, AsTheProgramStartsTheClient)
{
    const ErrorReportingClient::Options options = MTrack::errorReportingOptions();
    EXPECT_TRUE(options.dsn.isEmpty()) << "no built-in DSN";
    EXPECT_DOUBLE_EQ(options.tracesSampleRate, 0.1);
    EXPECT_FALSE(options.enableFileIOTracing);
    EXPECT_FALSE(options.enableAppHangTracking);
    EXPECT_FALSE(options.enableNetworkTracking);
    EXPECT_FALSE(options.enableNetworkBreadcrumbs);
}

// The last path part becomes the project and whatever stands before it stays as a prefix, so
// /relay/7 gives /relay/api/7/store/. The key is left out of the store address. A missing key, a
// project that is not a number, the ftp scheme and an empty string each give no destination.
TEST(ErrorReportingClient, ParsesTheServiceDsn)
{
    const struct {
        const char* dsn;
        const char* store; // nullptr: not a DSN
    } cases[] = {
        { "https://0123456789abcdef0123456789abcdef@o1.ingest.example.com/4504",
            "https://o1.ingest.example.com/api/4504/store/" },
        { "http://key@127.0.0.1:8080/relay/7", "http://127.0.0.1:8080/relay/api/7/store/" },
        { "https://o1.ingest.example.com/4504", nullptr },
        { "https://key@o1.ingest.example.com/project", nullptr },
        { "ftp://key@example.com/1", nullptr },
        { "", nullptr },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.dsn);
        const auto destination = ErrorReportingClient::parseDsn(QString::fromLatin1(c.dsn));
        ASSERT_EQ(destination.has_value(), c.store != nullptr);
        if (destination) {
            EXPECT_EQ(destination->storeUrl.toString(), QString::fromLatin1(c.store));
        }
    }
}

TEST_F(MErrTest, LogsReportsAndShowsTheError)
{
    startReporting(dsnFor(m_server));
    const struct {
        std::optional<QString> extra;
        bool showAlert;
        bool fromWorker;
        const char* reported;
    } cases[] = {
        { std::nullopt, false, false, "Disk full – ü" },
        { QStringLiteral("while writing /tmp/a.png"), false, false, "Disk full – ü while writing /tmp/a.png" },
        { std::nullopt, true, false, "Disk full – ü" },
        { QStringLiteral("extra"), true, true, "Disk full – ü extra" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.reported);
        // Server, alerts and log carry over from case to case, so each case compares with the
        // counts taken just before its report.
        const qsizetype requestsBefore = m_server.requests().size();
        const size_t alertsBefore = m_alerts->shown().size();
        const qsizetype linesBefore = printedLines().size();
        const AppError error(QStringLiteral("Disk full – ü"));
        if (c.fromWorker) {
            // The join ends the call before the checks go on, so the captured references stay
            // valid and the alert check below means the same as for a call on this thread.
            std::thread worker([&] { MErr::report(error, c.extra, c.showAlert); });
            worker.join();
        } else {
            MErr::report(error, c.extra, c.showAlert);
        }
        EXPECT_EQ(m_alerts->shown().size(), alertsBefore) << "the alert comes after the call has returned";

        ASSERT_TRUE(waitUntil([&] { return m_server.requests().size() == requestsBefore + 1; }));
        const HttpRequest request = m_server.requests().last();
        EXPECT_EQ(request.method, QByteArray("POST"));
        EXPECT_EQ(request.target, QByteArray("/api/42/store/"));
        EXPECT_TRUE(request.headers.value("x-sentry-auth")
                        .contains(QByteArray(QByteArray("sentry_key=") + publicKey.toLatin1())));
        const QJsonObject body = QJsonDocument::fromJson(request.body).object();
        // QJsonObject returns its keys sorted, so the expected list is alphabetical. The
        // comparison is exact: one more field in the report fails the test.
        EXPECT_EQ(body.keys(),
            (QStringList { QStringLiteral("event_id"),
                QStringLiteral("level"),
                QStringLiteral("message"),
                QStringLiteral("platform"),
                QStringLiteral("timestamp") }))
            << "the message and the report's own fields, nothing about the machine";
        EXPECT_EQ(body.value(QStringLiteral("message")).toObject().value(QStringLiteral("formatted")).toString(),
            QString::fromUtf8(c.reported));
        EXPECT_EQ(body.value(QStringLiteral("level")).toString(), QStringLiteral("error"));

        const QStringList lines = printedLines().mid(linesBefore);
        ASSERT_EQ(lines.size(), 1);
        // The extra text goes to the service but not into the log: even the case reported as "Disk
        // full – ü extra" prints the bare message.
        EXPECT_TRUE(lines.first().endsWith(QStringLiteral(" [Error] Disk full – ü"))) << lines.first().toStdString();

        // Without the drain, a count of zero alerts would prove nothing, as an alert could still
        // be queued.
        drainMainQueue();
        ASSERT_EQ(m_alerts->shown().size(), alertsBefore + (c.showAlert ? 1 : 0));
        if (c.showAlert) {
            const AlertRequest alert = m_alerts->shown().back().request;
            EXPECT_EQ(alert.style, AlertStyle::informational);
            EXPECT_TRUE(alert.messageText.isEmpty());
            EXPECT_EQ(alert.informativeText, QStringLiteral("Disk full – ü"));
        }
    }
    // The server sees a request before the client has handled the answer, so the last report may
    // still be pending for a moment.
    EXPECT_TRUE(waitUntil([] { return ErrorReportingClient::current()->pendingCount() == 0; }));
}

TEST_F(MErrTest, WithoutDsnOnlyLogsAndShows)
{
    startReporting(QString());
    // An empty DSN still gives a client object, but a disabled one; the log line and the alert do
    // not depend on it.
    ASSERT_NE(ErrorReportingClient::current(), nullptr);
    EXPECT_FALSE(ErrorReportingClient::current()->isEnabled());
    MErr::report(AppError(QStringLiteral("No model")), QStringLiteral("extra"), true);
    drainMainQueue();
    EXPECT_EQ(m_alerts->shown().size(), 1U);
    EXPECT_EQ(printedLines().size(), 1);
    EXPECT_TRUE(m_server.requests().isEmpty());
    // A report that can't be sent for want of a DSN is not kept for a later run either.
    EXPECT_FALSE(QDir(spoolFolder()).exists());
}

TEST_F(MErrTest, ReportsWaitWhileTheServiceIsUnreachableAndGoOutAtTheNextStart)
{
    LocalHttpServer gone([](const HttpRequest&) { return HttpResponse(); });
    // Listening for a moment yields a real port number, and closing the server afterwards leaves
    // nothing there to answer. The DSN must be built before the close.
    ASSERT_TRUE(gone.listen());
    const QString unreachable = dsnFor(gone);
    gone.close();
    startReporting(unreachable);
    ErrorReportingClient* offline = ErrorReportingClient::current();
    QSignalSpy finished(offline, &ErrorReportingClient::flushFinished);
    // The flush made at the start has to be over and its signal cleared, or it would be taken
    // below for the one that tried to send the two reports.
    ASSERT_TRUE(finished.wait(5000)) << "the start sends what an earlier run left";
    finished.clear();
    MErr::report(AppError(QStringLiteral("first")));
    MErr::report(AppError(QStringLiteral("second")));
    ASSERT_TRUE(waitUntil([&] { return !finished.isEmpty(); }));
    EXPECT_FALSE(finished.first().first().toBool());
    EXPECT_EQ(offline->pendingCount(), 2);

    // The second start puts a new client in place, so from here on the test asks current() and no
    // longer uses the offline pointer.
    startReporting(dsnFor(m_server));
    ASSERT_TRUE(waitUntil([] { return ErrorReportingClient::current()->pendingCount() == 0; }));
    // Unlike analytics events, which share a request, the two kept reports arrive as two requests,
    // oldest first.
    ASSERT_EQ(m_server.requests().size(), 2);
    QStringList messages;
    for (const HttpRequest& request : m_server.requests()) {
        messages << QJsonDocument::fromJson(request.body)
                        .object()
                        .value(QStringLiteral("message"))
                        .toObject()
                        .value(QStringLiteral("formatted"))
                        .toString();
    }
    EXPECT_EQ(messages, (QStringList { QStringLiteral("first"), QStringLiteral("second") }));
}
