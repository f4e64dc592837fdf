// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <QNetworkRequest>

#include "foundation/net/HttpSession.h"
#include "support/LocalHttpServer.h"
#include "support/SandboxTest.h"

using namespace std::chrono_literals;

namespace
{

constexpr qint64 kib = 1024;
constexpr qint64 mib = 1024 * kib;

} // namespace

class HttpSessionTest : public SandboxTest
{
protected:
    void SetUp() override
    {
        SandboxTest::SetUp();
        ASSERT_TRUE(m_server.listen());
    }

    // Asks the server and waits (at most 5 s) for the completion.
    std::optional<HttpGetResult> get(HttpSession::Options options, std::chrono::milliseconds idle = 10s)
    {
        std::optional<HttpGetResult> outcome;
        HttpSession::get(
            QNetworkRequest(QUrl(m_server.baseUrl() + QStringLiteral("/answer"))),
            idle,
            [&outcome](const HttpGetResult& result) { outcome = result; },
            std::move(options));
        waitUntil([&outcome] { return outcome.has_value(); });
        return outcome;
    }

    // "/answer" gets m_response; any other target gets its own name.
    HttpResponse m_response;
    LocalHttpServer m_server { [this](const HttpRequest& request) {
        if (request.target == "/answer")
            return m_response;
        HttpResponse named;
        named.body = request.target;
        return named;
    } };
};

// An answer read whole into memory stops at its size limit, announced or
// not, and a request ends at its deadline even while data keeps coming.
TEST_F(HttpSessionTest, AnswersStayWithinTheirSizeAndDeadline)
{
    const ReplyBounds::Limits small { 64 * kib, 300ms };
    const struct {
        const char* name;
        ReplyBounds::Limits limits;
        qsizetype bodySize;
        bool announceLength;
        qsizetype chunkSize;
        int chunkIntervalMs;
        const char* says; // empty: the whole body arrives
    } cases[] = {
        { "at the limit", small, 64 * kib, true, 0, 0, "" },
        { "announced past the limit", small, 64 * kib + 1, true, 0, 0, "larger than 64 KiB" },
        { "sent past the limit without a length", small, mib, false, 4096, 0, "larger than 64 KiB" },
        { "past the default limit", {}, 5 * mib, false, 64 * kib, 0, "larger than 4 MiB" },
        // 100 bytes every 20 ms never leaves the connection idle.
        { "trickling past the deadline", small, 20000, true, 100, 20, "took longer than 300 ms" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        m_response = HttpResponse();
        m_response.body = QByteArray(c.bodySize, 'x');
        m_response.announceLength = c.announceLength;
        m_response.chunkSize = c.chunkSize;
        m_response.chunkIntervalMs = c.chunkIntervalMs;
        const std::optional<HttpGetResult> result = get({ {}, c.limits });
        ASSERT_TRUE(result) << "the request did not end";
        if (QByteArray(c.says).isEmpty()) {
            EXPECT_TRUE(result->isSuccess());
            EXPECT_EQ(result->body.size(), c.bodySize);
            continue;
        }
        ASSERT_TRUE(result->transportError);
        EXPECT_TRUE(result->transportError->contains(QLatin1String(c.says))) << result->transportError->toStdString();
        EXPECT_TRUE(result->body.isEmpty());
    }
}

// With an address rule, the first address and every redirect obey it: a
// redirect the rule accepts is followed, any other ends the request before
// the address is asked.
TEST_F(HttpSessionTest, EveryHopObeysTheAddressRule)
{
    const QString base = m_server.baseUrl();
    const ReplyBounds::AddressRule rule = [base](const QUrl& url) {
        return url.toString() == base + QStringLiteral("/answer") || url.toString() == base + QStringLiteral("/next");
    };
    m_response.status = 302;
    m_response.headers = { { "Location", (base + QStringLiteral("/next")).toUtf8() } };
    std::optional<HttpGetResult> result = get({ rule, {} });
    ASSERT_TRUE(result);
    EXPECT_TRUE(result->isSuccess());
    EXPECT_EQ(result->body, "/next");

    m_response.headers = { { "Location", (base + QStringLiteral("/elsewhere")).toUtf8() } };
    result = get({ rule, {} });
    ASSERT_TRUE(result && result->transportError);
    EXPECT_TRUE(result->transportError->contains(QStringLiteral("/elsewhere, which is not an accepted address")))
        << result->transportError->toStdString();

    result = get({ [](const QUrl&) { return false; }, {} });
    ASSERT_TRUE(result && result->transportError);
    EXPECT_TRUE(result->transportError->contains(QStringLiteral("/answer is not an accepted address")));

    QList<QByteArray> asked;
    for (const HttpRequest& request : m_server.requests())
        asked << request.target;
    EXPECT_EQ(asked, QList<QByteArray>({ "/answer", "/next", "/answer" }));
}
