// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <QSignalSpy>

#include "reporting/ReportSpool.h"
#include "reporting/SpoolSender.h"
#include "support/LocalHttpServer.h"
#include "support/SandboxTest.h"

using namespace std::chrono_literals;

namespace
{

// Runs a sender against a local HTTP server whose answer breaks one of two bounds, size or time,
// and checks that the refused answer costs no data. Each case builds its own server, spool and
// sender, stores one event, flushes once and waits for the sender's signal. The signal's argument,
// the spool's count and the log line then tell the outcome.
constexpr qint64 kib = 1024;

} // namespace

class SpoolSenderTest : public SandboxTest
{
};

// The service's answer is bounded like every other: one that grows past the
// size limit, or trickles past the deadline, is cut short, the send counts
// as failed and the batch stays for the next flush.
TEST_F(SpoolSenderTest, AnswersPastTheBoundsAreCutShortAndKeepTheBatch)
{
    HttpResponse huge;
    huge.body = QByteArray(1024 * kib, 'x');
    // With no length announced, the excess shows only while the body arrives: at 4096 bytes a
    // chunk, 16 chunks reach 64 KiB and the next one passes it.
    huge.announceLength = false;
    huge.chunkSize = 4096;
    HttpResponse trickle;
    trickle.body = QByteArray(20000, 'x');
    trickle.chunkSize = 100;
    // 20000 bytes in chunks of 100 make 200 chunks, about 4 s at 20 ms each. The body stays below
    // 64 KiB, so only the deadline can stop it.
    trickle.chunkIntervalMs = 20;
    const struct {
        const char* name;
        HttpResponse answer;
        const char* says;
    } cases[] = {
        { "huge", huge, "The answer is larger than 64 KiB and was refused." },
        { "trickling", trickle, "The request took longer than 300 ms and was stopped." },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        LocalHttpServer server([&c](const HttpRequest&) { return c.answer; });
        ASSERT_TRUE(server.listen());
        auto spool = std::make_shared<ReportSpool>(m_sandbox.path(QString::fromLatin1(c.name)), 100000);
        ASSERT_TRUE(spool->append("{\"event\":1}"));
        const QUrl endpoint(server.baseUrl() + QStringLiteral("/track"));
        SpoolSender sender(
            QStringLiteral("usage events"),
            spool,
            10,
            [endpoint](const QList<QByteArray>& bodies) {
                return std::optional<SpoolSender::Request>({ QNetworkRequest(endpoint), bodies.value(0) });
            },
            1h);
        sender.setLimits({ 64 * kib, 300ms });
        // The spy has to be connected before flush(), or an early signal would be missed.
        QSignalSpy finished(&sender, &SpoolSender::flushFinished);
        sender.flush();
        ASSERT_TRUE(finished.wait(5000)) << "the send did not end";
        EXPECT_FALSE(finished.first().first().toBool());
        EXPECT_EQ(spool->count(), 1);
        EXPECT_TRUE(loggedLines().contains(
            QStringLiteral("[Warn] usage events: the service's answer was cut short (%1); 1 item(s) kept for later")
                .arg(QString::fromLatin1(c.says))))
            << loggedLines().join(QLatin1Char('\n')).toStdString();
    }
}
