// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <thread>

#include <QCoreApplication>

#include "foundation/system/CustomError.h"
#include "foundation/system/MainQueue.h"
#include "foundation/net/PublicIP.h"
#include "foundation/net/PublicIPAPIURLs.h"
#include "foundation/net/ServiceAddressKeys.h"
#include "foundation/system/SettingsStore.h"
#include "support/LocalHttpServer.h"
#include "support/SandboxTest.h"

namespace
{

// Runs public-address lookups against a local HTTP server and checks the address or the error that
// comes back. The fixture holds one canned response, which a test edits before it calls lookUp;
// that starts the request with a recording callback and waits until the callback has fired. The
// callback stores its arguments in an Outcome, turning the exception into a kind and a description
// that can be compared as plain values. The last test makes no request and checks how the endpoint
// lists are read from the settings.
struct Outcome {
    bool done = false;
    bool onMainThread = false;
    std::optional<QString> address;
    // Filled from a caught CustomError, so it stays empty after a successful lookup.
    std::optional<CustomError::Kind> kind;
    QString description;
};

// The returned callback keeps a reference, so the Outcome has to outlive the request.
PublicIP::Completion recordInto(Outcome& outcome)
{
    return [&outcome](std::optional<QString> address, std::exception_ptr error) {
        outcome.done = true;
        outcome.onMainThread = MainQueue::isMainThread();
        outcome.address = std::move(address);
        // A null pointer means success. It has to be sorted out before the rethrow below, which is
        // undefined for a null exception_ptr.
        if (!error)
            return;
        try {
            std::rethrow_exception(error);
        } catch (const CustomError& e) {
            outcome.kind = e.kind();
            outcome.description = e.errorDescription();
        } catch (...) {
            ADD_FAILURE() << "not a CustomError";
        }
    };
}

} // namespace

class PublicIPTest : public SandboxTest
{
protected:
    void SetUp() override
    {
        SandboxTest::SetUp();
        // A fatal failure in SetUp makes GoogleTest skip the test body, so no lookup runs without
        // a listening server.
        ASSERT_TRUE(m_server.listen());
    }

    Outcome lookUp(const QString& url, std::chrono::milliseconds timeout = PublicIP::defaultTimeout)
    {
        Outcome outcome;
        PublicIP::getPublicIP(url, recordInto(outcome), timeout);
        // EXPECT rather than ASSERT, because the ASSERT macros return void and this function
        // returns a value.
        EXPECT_TRUE(waitUntil([&outcome] { return outcome.done; }));
        return outcome;
    }

    // What the server answers to every request.
    HttpResponse m_response;
    // Declared after m_response because the handler reads that member: the server is built later
    // and destroyed earlier than the response it hands out.
    LocalHttpServer m_server { [this](const HttpRequest&) { return m_response; } };
};

// Only an address is a result; the answer loses its spaces, tabs and line
// breaks first.
TEST_F(PublicIPTest, Answers)
{
    using Kind = CustomError::Kind;
    struct Case {
        const char* name;
        int status;
        QByteArray body;
        std::optional<QString> address;
        std::optional<Kind> kind;
    };
    // Whitespace is removed before the text is judged, even inside it: "2001:db8:\n:42\n" joins to
    // 2001:db8::42. Two addresses on two lines join to 203.0.113.7203.0.113.8, which is no
    // address. A body with nothing left counts as noData, not as undecodeable. The 503 case
    // carries a valid address to show that the status outranks the body.
    const Case cases[] = {
        { "IPv4 and a line feed", 200, "203.0.113.7\n", QStringLiteral("203.0.113.7"), std::nullopt },
        { "IPv6 and CRLF", 200, "2001:db8::1\r\n", QStringLiteral("2001:db8::1"), std::nullopt },
        { "spaces and tabs inside", 200, " 203.0.\t113.7 \n", QStringLiteral("203.0.113.7"), std::nullopt },
        { "multi-line answer", 200, "2001:db8:\n:42\n", QStringLiteral("2001:db8::42"), std::nullopt },
        { "empty body", 200, "", std::nullopt, Kind::noData },
        { "blank body", 200, " \r\n\t", std::nullopt, Kind::noData },
        { "HTML page", 200, "<html><body>rate limited</body></html>", std::nullopt, Kind::undecodeable },
        { "not UTF-8", 200, "\xff\xfe\x31", std::nullopt, Kind::undecodeable },
        { "short IPv4", 200, "1.2.3", std::nullopt, Kind::undecodeable },
        { "IPv6 with a zone", 200, "fe80::1%eth0", std::nullopt, Kind::undecodeable },
        { "two addresses", 200, "203.0.113.7\n203.0.113.8\n", std::nullopt, Kind::undecodeable },
        { "error page", 503, "203.0.113.7", std::nullopt, Kind::error },
        { "not found", 404, "<html>Not Found</html>", std::nullopt, Kind::error },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The handler copies m_response at each request, so changing it here is enough to set up
        // the next case on the same server.
        m_response.status = c.status;
        m_response.body = c.body;
        const Outcome outcome = lookUp(m_server.baseUrl() + QStringLiteral("/ip"));
        EXPECT_EQ(outcome.address, c.address);
        EXPECT_EQ(outcome.kind, c.kind);
        EXPECT_TRUE(outcome.onMainThread);
    }
    EXPECT_EQ(m_server.requests().first().target, QByteArray("/ip"));
}

TEST_F(PublicIPTest, ErrorDescriptions)
{
    m_response.body = "";
    EXPECT_EQ(lookUp(m_server.baseUrl()).description, QStringLiteral("No data response."));
    m_response.body = "nope";
    EXPECT_EQ(lookUp(m_server.baseUrl()).description, QStringLiteral("Data undecodeable."));
    // The body is still "nope" from the step before, yet the status is what gets reported.
    m_response.status = 500;
    EXPECT_EQ(lookUp(m_server.baseUrl()).description, QStringLiteral("The server answered with HTTP status 500."));
}

TEST_F(PublicIPTest, SilentServerTimesOut)
{
    m_response.hang = true;
    // The short limit replaces the default one, so the test does not have to sit through the full
    // timeout.
    const Outcome outcome = lookUp(m_server.baseUrl(), std::chrono::milliseconds(200));
    EXPECT_FALSE(outcome.address);
    EXPECT_EQ(outcome.kind, CustomError::Kind::error);
    EXPECT_EQ(outcome.description, QStringLiteral("The request timed out."));
}

TEST_F(PublicIPTest, RefusedConnectionIsAnError)
{
    // Read while the server is still listening, then used after close(), so the request goes to a
    // port that has just been given up.
    const QString address = m_server.baseUrl();
    m_server.close();
    const Outcome outcome = lookUp(address);
    EXPECT_EQ(outcome.kind, CustomError::Kind::error);
    // The text is not pinned, unlike the fixed messages in the other tests; it just has to say
    // something.
    EXPECT_FALSE(outcome.description.isEmpty());
}

// Texts that are no web address never reach the network, a local file least of all.
TEST_F(PublicIPTest, OnlyWebAddressesAreAsked)
{
    // The file holds a valid address on purpose: if the file URL were read, the lookup would
    // succeed and the checks below would fail.
    const QString path = m_sandbox.writeFile(QStringLiteral("ip.txt"), "203.0.113.7\n");
    for (const QString& url :
        QStringList { QStringLiteral("not a url"), QStringLiteral("file://") + path, QString() }) {
        SCOPED_TRACE(url.toStdString());
        const Outcome outcome = lookUp(url);
        EXPECT_FALSE(outcome.address);
        EXPECT_EQ(outcome.kind, CustomError::Kind::error);
        EXPECT_EQ(outcome.description, QStringLiteral("URL is not validate"));
    }
    EXPECT_TRUE(m_server.requests().isEmpty());
}

TEST_F(PublicIPTest, AskedFromAWorkerAnsweredOnTheMainThread)
{
    m_response.body = "198.51.100.2";
    Outcome outcome;
    // The worker is joined before the main thread starts waiting, so getPublicIP must return
    // without needing the main thread; a call that blocked on it would hang in join().
    std::thread worker([&] { PublicIP::getPublicIP(m_server.baseUrl(), recordInto(outcome)); });
    worker.join();
    ASSERT_TRUE(waitUntil([&outcome] { return outcome.done; }));
    EXPECT_EQ(outcome.address, QStringLiteral("198.51.100.2"));
    EXPECT_TRUE(outcome.onMainThread);
}

// The endpoint lists are settings; nothing is built in.
TEST_F(PublicIPTest, EndpointListsComeFromTheSettings)
{
    EXPECT_TRUE(PublicIPAPIURLs::Hybrid::allCases().isEmpty());
    EXPECT_TRUE(PublicIPAPIURLs::IPv4::allCases().isEmpty());
    EXPECT_TRUE(PublicIPAPIURLs::IPv6::allCases().isEmpty());

    SettingsStore& store = SettingsStore::standard();
    // Five entries give two cases: the padded one is trimmed, the file URL and the empty string
    // are dropped, and the repeated first address counts once. The order of the survivors is kept.
    store.set(ServiceAddressKeys::publicIPv4Endpoints,
        QStringList { QStringLiteral("https://v4.ip.test/"),
            QStringLiteral(" https://v4b.ip.test "),
            QStringLiteral("file:///etc/hostname"),
            QString(),
            QStringLiteral("https://v4.ip.test/") });
    store.set(ServiceAddressKeys::publicIPv6Endpoints, QStringList { QStringLiteral("https://v6.ip.test/") });

    const QList<PublicIPAPIURLs::IPv4> ipv4 = PublicIPAPIURLs::IPv4::allCases();
    ASSERT_EQ(ipv4.size(), 2);
    EXPECT_EQ(ipv4[0].rawValue(), QStringLiteral("https://v4.ip.test/"));
    EXPECT_EQ(ipv4[1].rawValue(), QStringLiteral("https://v4b.ip.test"));
    EXPECT_EQ(PublicIPAPIURLs::IPv4::fromRawValue(QStringLiteral("https://v4b.ip.test")), ipv4[1]);
    // The lookup is an exact match, so a capital letter in the host is enough to miss.
    EXPECT_FALSE(PublicIPAPIURLs::IPv4::fromRawValue(QStringLiteral("https://V4.ip.test/")));
    EXPECT_FALSE(PublicIPAPIURLs::IPv4::fromRawValue(QStringLiteral("https://v6.ip.test/")));
    // This text is in the stored list, but entries that were filtered out cannot be reached by raw
    // value either.
    EXPECT_FALSE(PublicIPAPIURLs::IPv4::fromRawValue(QStringLiteral("file:///etc/hostname")));
    EXPECT_TRUE(PublicIPAPIURLs::IPv6::fromRawValue(QStringLiteral("https://v6.ip.test/")));
    // Filling the two other lists leaves this one empty, so it is not a union of them.
    EXPECT_TRUE(PublicIPAPIURLs::Hybrid::allCases().isEmpty());
}
