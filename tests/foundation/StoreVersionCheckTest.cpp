// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <map>
#include <optional>

#include <QCoreApplication>

#include "settings/ProgramIdentity.h"
#include "foundation/system/Bundle.h"
#include "foundation/system/ErrorText.h"
#include "foundation/net/HttpDataTask.h"
#include "foundation/identity/KelvoApp.h"
#include "foundation/identity/KelvoKeys.h"
#include "foundation/net/ServiceAddressKeys.h"
#include "foundation/system/SettingsStore.h"
#include "foundation/system/StringError.h"
#include "foundation/text/VersionError.h"
#include "support/LocalHttpServer.h"
#include "support/SandboxTest.h"

namespace
{

// Runs the store version check against a local HTTP server, from the request up to the alert and
// the opened store page. The fixture points the lookup endpoint at that server and sets an
// installed version; a test changes m_response, starts a lookup and waits for its completion.
// lookupAnswer() builds a successful body, while recordInto() and errorKind() turn a completion
// into values that can be compared. The first tests call isUpdateAvailable() directly, and the
// later ones go through checkStoreIsHasNewVersion(), which also depends on registration and the
// start counter.
QByteArray lookupAnswer(const char* version)
{
    return QByteArray(R"({"resultCount":1,"results":[{"trackName":"Lumvane","version":")") + version + "\"}]}";
}

// isNewer is empty both before completion and after a failure, so done is what tells a test that
// the completion has run.
struct Outcome {
    bool done = false;
    std::optional<bool> isNewer;
    std::exception_ptr error;
};

// The completion holds a reference, so the outcome must live until the lookup has ended. It
// replaces all three fields at once, leaving nothing from an earlier run.
KelvoApp::UpdateCompletion recordInto(Outcome& outcome)
{
    return [&outcome](std::optional<bool> isNewer, std::exception_ptr error) {
        outcome = { true, isNewer, std::move(error) };
    };
}

// "VersionError:<kind>", "StringError:<text>", or "none".
std::string errorKind(const std::exception_ptr& error)
{
    if (!error)
        return "none";
    try {
        std::rethrow_exception(error);
    } catch (const VersionError& e) {
        // Every kind other than invalidResponse is reported as invalidBundleInfo, so a new kind
        // would need its own branch here.
        return e.kind() == VersionError::Kind::invalidResponse ? "VersionError:invalidResponse"
                                                               : "VersionError:invalidBundleInfo";
    } catch (const StringError& e) {
        return "StringError:" + e.text().toStdString();
    } catch (...) {
        // An unexpected exception type becomes a readable mismatch in the test instead of escaping
        // from it.
        return "other";
    }
}

} // namespace

class StoreVersionCheckTest : public SandboxTest
{
protected:
    // The server has to listen before its address is stored. The installed 1.2.0 is older than the
    // 1.3.0 in m_response, so a test that changes neither gets a newer version.
    void SetUp() override
    {
        SandboxTest::SetUp();
        ASSERT_TRUE(m_server.listen());
        SettingsStore::standard().set(ServiceAddressKeys::appStoreLookupEndpoint, m_server.baseUrl());
        SettingsStore::standard().set(ServiceAddressKeys::appStorePageBase, QStringLiteral("https://store.test"));
        setInstalledVersion(QStringLiteral("1.2.0"));
    }
    // setInstalledVersion() replaces the main bundle information, which is not a member of the
    // fixture, so the app's identity is installed again for whatever runs next.
    void TearDown() override
    {
        ProgramIdentity::install(Program::app);
        SandboxTest::TearDown();
    }

    // Starts from the program's full dictionary each time and changes one entry, so repeated calls
    // do not build on each other.
    static void setInstalledVersion(const QString& version)
    {
        QVariantMap info = ProgramIdentity::infoDictionary(Program::app);
        info.insert(QStringLiteral("CFBundleShortVersionString"), version);
        Bundle::setMainInfo(info);
    }

    // A registered launch whose start counter then reads count.
    static void registerWithCount(int count)
    {
        KelvoApp::landedKelvo(MyAppsId::pixeno, ReleaseChannel::appstore);
        // Stored after landedKelvo(), so the requested count holds whatever registration did to
        // the counter.
        SettingsStore::standard().set(KelvoKeys::kelvoStartup, count);
    }

    // What the server answers to every request.
    HttpResponse m_response { 200, {}, lookupAnswer("1.3.0") };
    // The handler reads m_response when a request arrives, so a test can change the answer between
    // lookups. m_response is declared first and therefore outlives the server that uses it.
    LocalHttpServer m_server { [this](const HttpRequest&) { return m_response; } };
};

// The lookup asks for the bundle identifier and compares numerically; every
// answer that is not a version is a failure.
TEST_F(StoreVersionCheckTest, LookupAnswers)
{
    struct Case {
        const char* name;
        const char* installed;
        int status;
        QByteArray body;
        std::optional<bool> isNewer;
        std::string error;
    };
    // Version parts compare as numbers: 1.9 is not newer than 1.10, because 9 is less than 10,
    // although text order would say otherwise. The 503 case carries a valid body with 9.0 and must
    // still fail, so the status counts before the content.
    const Case cases[] = {
        { "newer", "1.2.0", 200, lookupAnswer("1.3.0"), true, "none" },
        { "same", "1.3", 200, lookupAnswer("1.3"), false, "none" },
        { "numeric, not text order", "1.10", 200, lookupAnswer("1.9"), false, "none" },
        { "two-digit minor", "1.9", 200, lookupAnswer("1.10"), true, "none" },
        { "older", "2.0", 200, lookupAnswer("1.9.9"), false, "none" },
        { "no results", "1.0", 200, R"({"resultCount":0,"results":[]})", std::nullopt, "VersionError:invalidResponse" },
        { "no version",
            "1.0",
            200,
            R"({"results":[{"trackName":"x"}]})",
            std::nullopt,
            "VersionError:invalidResponse" },
        { "version not text",
            "1.0",
            200,
            R"({"results":[{"version":2}]})",
            std::nullopt,
            "VersionError:invalidResponse" },
        { "top level array", "1.0", 200, R"([{"version":"2.0"}])", std::nullopt, "VersionError:invalidResponse" },
        { "error status", "1.0", 503, lookupAnswer("9.0"), std::nullopt, "VersionError:invalidResponse" },
        { "not found page",
            "1.0",
            404,
            "<html><body>Not Found</body></html>",
            std::nullopt,
            "VersionError:invalidResponse" },
        { "empty body", "1.0", 200, "", std::nullopt, "VersionError:invalidResponse" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        setInstalledVersion(QString::fromLatin1(c.installed));
        m_response.status = c.status;
        m_response.body = c.body;
        Outcome outcome;
        const auto task = KelvoApp::isUpdateAvailable(recordInto(outcome));
        ASSERT_TRUE(task);
        // The result arrives through the event loop, so the checks below have to wait for it.
        ASSERT_TRUE(waitUntil([&outcome] { return outcome.done; }));
        EXPECT_EQ(outcome.isNewer, c.isNewer);
        EXPECT_EQ(errorKind(outcome.error), c.error);
        EXPECT_TRUE(task->isFinished());
    }
    // first() needs a non-empty list, so the test stops here if no request arrived.
    ASSERT_FALSE(m_server.requests().isEmpty());
    EXPECT_EQ(m_server.requests().first().method, QByteArray("GET"));
    EXPECT_EQ(m_server.requests().first().target, QByteArray("/lookup?bundleId=com.tavelin.pixeno"));
}

// An HTML page with a success status is not an answer: the parser's error.
TEST_F(StoreVersionCheckTest, HtmlPageIsAParseError)
{
    // The status stays 200, so the page reaches the parser. The 404 page in LookupAnswers fails
    // earlier, with a VersionError.
    m_response.body = "<!DOCTYPE html><html><body>Service unavailable</body></html>";
    Outcome outcome;
    // The returned task is not kept, and the completion is still expected to arrive.
    KelvoApp::isUpdateAvailable(recordInto(outcome));
    ASSERT_TRUE(waitUntil([&outcome] { return outcome.done; }));
    EXPECT_FALSE(outcome.isNewer);
    // Only the start of the message is compared, and the full text is printed if it differs.
    EXPECT_TRUE(errorKind(outcome.error).starts_with("StringError:The store's answer is not JSON"))
        << errorKind(outcome.error);
}

TEST_F(StoreVersionCheckTest, SilentServerTimesOut)
{
    m_response.hang = true;
    Outcome outcome;
    // The server never answers, so only the 200 ms limit can end this lookup.
    KelvoApp::isUpdateAvailable(recordInto(outcome), std::chrono::milliseconds(200));
    ASSERT_TRUE(waitUntil([&outcome] { return outcome.done; }));
    EXPECT_FALSE(outcome.isNewer);
    EXPECT_EQ(errorKind(outcome.error), "StringError:The request timed out.");
}

TEST_F(StoreVersionCheckTest, CancelledLookupReportsOnce)
{
    m_response.hang = true;
    int calls = 0;
    std::exception_ptr error;
    // Counts the calls instead of using recordInto(), which would overwrite the first result and
    // hide a second one.
    const auto task = KelvoApp::isUpdateAvailable([&](std::optional<bool>, std::exception_ptr e) {
        ++calls;
        error = std::move(e);
    });
    task->cancel();
    ASSERT_TRUE(waitUntil([&calls] { return calls > 0; }));
    EXPECT_EQ(errorKind(error), "StringError:The request was cancelled.");
    // Cancelling a finished task must do nothing. Processing events gives a wrongly queued second
    // completion the chance to show up in the count.
    task->cancel();
    QCoreApplication::processEvents();
    EXPECT_EQ(calls, 1);
}

// Nothing to ask: no version, no identifier, no usable endpoint. The lookup
// fails before any request.
TEST_F(StoreVersionCheckTest, MissingBundleInfoOrEndpointFailsBeforeAnyRequest)
{
    // Each case copies this full dictionary, so a key removed for one case is back for the next.
    const QVariantMap full = ProgramIdentity::infoDictionary(Program::app);
    struct Case {
        const char* name;
        QString removedKey;
        QString endpoint;
    };
    const Case cases[] = {
        { "no version", QStringLiteral("CFBundleShortVersionString"), m_server.baseUrl() },
        { "no identifier", QStringLiteral("CFBundleIdentifier"), m_server.baseUrl() },
        { "endpoint unset", QString(), QString() },
        { "endpoint not a web address", QString(), QStringLiteral("file:///etc") },
        { "endpoint not an address", QString(), QStringLiteral("store lookup") },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QVariantMap info = full;
        info.remove(c.removedKey);
        Bundle::setMainInfo(info);
        SettingsStore::standard().set(ServiceAddressKeys::appStoreLookupEndpoint, c.endpoint);
        try {
            // These failures are thrown from the call itself rather than passed to the completion,
            // so a completion that runs is an error, and so is returning normally.
            KelvoApp::isUpdateAvailable([](std::optional<bool>, std::exception_ptr) { ADD_FAILURE(); });
            ADD_FAILURE() << "no error";
        } catch (const VersionError& e) {
            EXPECT_EQ(e.kind(), VersionError::Kind::invalidBundleInfo);
        }
    }
    // Lets any pending request or completion surface before the server's list is checked.
    QCoreApplication::processEvents();
    EXPECT_TRUE(m_server.requests().isEmpty());
}

// The check runs when the start counter is a multiple of 7, and only then.
TEST_F(StoreVersionCheckTest, CheckRunsOnEverySeventhStart)
{
    // 1.0 is older than the installed 1.2.0, so the checks that run find nothing to announce and
    // no alert may appear.
    m_response.body = lookupAnswer("1.0");
    std::map<int, int> completions;
    // 0 counts as a multiple of 7, so three of these ten counts start a lookup: 0, 7 and 14.
    for (const int count : { 0, 1, 2, 3, 4, 5, 6, 7, 8, 14 }) {
        registerWithCount(count);
        KelvoApp::checkStoreIsHasNewVersion(
            [&completions, count](std::optional<bool>, std::exception_ptr) { ++completions[count]; });
    }
    ASSERT_TRUE(waitUntil([&completions] { return completions.size() == 3; }));
    EXPECT_EQ(completions, (std::map<int, int> { { 0, 1 }, { 7, 1 }, { 14, 1 } }));
    EXPECT_EQ(m_server.requests().size(), 3);
    EXPECT_TRUE(m_alerts->shown().empty());
}

TEST_F(StoreVersionCheckTest, UnregisteredApplicationGetsTheAlertAndNoRequest)
{
    bool called = false;
    // landedKelvo() has not been called, so the alert appears during this call, and the check
    // below needs no waiting.
    KelvoApp::checkStoreIsHasNewVersion([&called](std::optional<bool>, std::exception_ptr) { called = true; });
    ASSERT_EQ(m_alerts->shown().size(), 1u);
    const AlertRequest alert = m_alerts->shown().front().request;
    EXPECT_EQ(alert.style, AlertStyle::warning);
    EXPECT_EQ(alert.messageText, KelvoApp::kelvoTextPleaseInitAppId());
    EXPECT_EQ(alert.buttons, QStringList { QStringLiteral("OK") });
    QCoreApplication::processEvents();
    EXPECT_FALSE(called);
    EXPECT_TRUE(m_server.requests().isEmpty());
}

// A newer version: the flag, the alert, and Upgrade opens the store page.
TEST_F(StoreVersionCheckTest, NewerVersionIsAnnounced)
{
    struct Case {
        const char* name;
        int response;
        QList<QUrl> opened;
    };
    const Case cases[] = {
        { "upgrade", alertFirstButtonReturn, { QUrl(QStringLiteral("https://store.test/app/id6478124510")) } },
        { "later", alertSecondButtonReturn, {} },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // New recorders for each case make front() this case's alert and keep the page opened by
        // "upgrade" out of the "later" case.
        m_alerts = std::make_shared<RecordingAlertPresenter>();
        m_alerts->setResponse(c.response);
        Alerts::setPresenter(m_alerts);
        m_desktop = std::make_shared<RecordingDesktopOpener>();
        Desktop::setOpener(m_desktop);
        // 7 is a count at which the check is due.
        registerWithCount(7);
        Outcome outcome;
        KelvoApp::checkStoreIsHasNewVersion(recordInto(outcome));
        ASSERT_TRUE(waitUntil([this] { return !m_alerts->shown().empty(); }));
        // The completion must already have run by the time the alert is recorded.
        EXPECT_TRUE(outcome.done);
        EXPECT_EQ(outcome.isNewer, true);
        EXPECT_FALSE(outcome.error);
        EXPECT_TRUE(KelvoApp::isHasNewVersion());
        const AlertRequest alert = m_alerts->shown().front().request;
        EXPECT_EQ(alert.style, AlertStyle::warning);
        EXPECT_EQ(alert.messageText, KelvoApp::kelvoTextNewVersionAvaliable());
        EXPECT_EQ(alert.buttons, (QStringList { KelvoApp::kelvoTextUpgrade(), KelvoApp::kelvoTextLater() }));
        // The store base is stored here without a trailing slash, and a slash is expected between
        // it and "app". "later" opens nothing.
        EXPECT_EQ(m_desktop->opened(), c.opened);
    }
}

TEST_F(StoreVersionCheckTest, NoNewerVersionOrAFailureShowsNothing)
{
    struct Case {
        const char* name;
        int status;
        QByteArray body;
        std::optional<bool> isNewer;
    };
    const Case cases[] = {
        { "same version", 200, lookupAnswer("1.2.0"), false },
        { "server error", 500, "<html>oops</html>", std::nullopt },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m_response.status = c.status;
        m_response.body = c.body;
        registerWithCount(14);
        Outcome outcome;
        KelvoApp::checkStoreIsHasNewVersion(recordInto(outcome));
        ASSERT_TRUE(waitUntil([&outcome] { return outcome.done; }));
        EXPECT_EQ(outcome.isNewer, c.isNewer);
        // An alert could still be queued after the completion, so pending events run before its
        // absence is checked.
        QCoreApplication::processEvents();
        EXPECT_TRUE(m_alerts->shown().empty());
        EXPECT_FALSE(KelvoApp::isHasNewVersion());
    }
    // A failed lookup is reported as a printed line instead of an alert.
    EXPECT_TRUE(printedLines().contains(QStringLiteral("The application store gave no usable answer.")));
}

TEST_F(StoreVersionCheckTest, UnsetEndpointEndsTheCheckQuietly)
{
    SettingsStore::standard().set(ServiceAddressKeys::appStoreLookupEndpoint, QString());
    // The count must be one at which the check is due, otherwise the test would pass without
    // reaching the endpoint.
    registerWithCount(7);
    bool called = false;
    // isUpdateAvailable() throws when the endpoint is unset. Here that error must not leave the
    // check, and the completion is not called either.
    KelvoApp::checkStoreIsHasNewVersion([&called](std::optional<bool>, std::exception_ptr) { called = true; });
    QCoreApplication::processEvents();
    EXPECT_FALSE(called);
    EXPECT_TRUE(m_alerts->shown().empty());
    EXPECT_TRUE(m_server.requests().isEmpty());
}
