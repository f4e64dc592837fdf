// SPDX-License-Identifier: GPL-3.0-or-later
#include "ErrorReportingClient.h"

#include <mutex>

#include <QCoreApplication>
#include <QDateTime>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPointer>
#include <QRegularExpression>
#include <QTimer>
#include <QUuid>

#include "reporting/LogMan.h"
#include "reporting/ReportSpool.h"
#include "reporting/SpoolSender.h"
#include "foundation/system/ErrorText.h"
#include "foundation/identity/KelvoApp.h"
#include "foundation/system/MainQueue.h"

namespace
{

// The started client: its pointer is used on the main thread only, its spool
// from any thread under the mutex.
struct Started {
    std::mutex mutex;
    std::shared_ptr<ReportSpool> spool;
    // Turns null when the client is deleted, for instance by its parent, the application.
    QPointer<ErrorReportingClient> client;
};

Started& started()
{
    // A local static is initialised once even when several threads arrive together, so capture()
    // may come before start() and then finds no spool.
    static Started value;
    return value;
}

QByteArray reportBody(const QString& message)
{
    // Each call makes a new event_id, written in the Id128 form: 32 hex digits without braces or
    // hyphens.
    const QJsonObject report {
        { QStringLiteral("event_id"), QUuid::createUuid().toString(QUuid::Id128) },
        { QStringLiteral("timestamp"), QDateTime::currentDateTimeUtc().toString(Qt::ISODateWithMs) },
        { QStringLiteral("platform"), QStringLiteral("native") },
        { QStringLiteral("level"), QStringLiteral("error") },
        { QStringLiteral("message"), QJsonObject { { QStringLiteral("formatted"), message } } },
    };
    return QJsonDocument(report).toJson(QJsonDocument::Compact);
}

} // namespace

void ErrorReportingClient::start(const Options& options)
{
    Started& state = started();
    // The old client is deleted before the new one is made. Its spool is still held by state.spool
    // until the swap below, so a capture() on another thread in between still has a valid spool to
    // append to.
    delete state.client.data();
    auto* client = new ErrorReportingClient(options, QCoreApplication::instance());
    state.client = client;
    std::lock_guard lock(state.mutex);
    // A client that is off has a null spool, and storing it here is what makes capture() do
    // nothing.
    state.spool = client->m_spool;
}

ErrorReportingClient* ErrorReportingClient::current() { return started().client.data(); }

void ErrorReportingClient::capture(const std::exception& error) { capture(localizedDescription(error)); }

void ErrorReportingClient::capture(const QString& message)
{
    std::shared_ptr<ReportSpool> spool;
    {
        Started& state = started();
        std::lock_guard lock(state.mutex);
        // The copied pointer keeps the spool alive during the append below, which runs without the
        // lock even if start() swaps the spool meanwhile.
        spool = state.spool;
    }
    if (!spool || !spool->append(reportBody(message)))
        return;
    // Sending belongs to the main thread, so only the append is done here. The client is looked up
    // when the block runs, since the one present now may be replaced or gone by then.
    MainQueue::async([] {
        if (ErrorReportingClient* client = current())
            client->flush();
    });
}

std::optional<ErrorReportingClient::Destination> ErrorReportingClient::parseDsn(const QString& dsn)
{
    const QUrl url(dsn.trimmed(), QUrl::StrictMode);
    // The key is the user name part of the address, so a DSN without one is refused.
    if (!url.isValid() || (url.scheme() != QLatin1String("http") && url.scheme() != QLatin1String("https"))
        || url.host().isEmpty() || url.userName().isEmpty())
        return std::nullopt;
    // The last path segment must be digits, the project; what precedes it is the prefix.
    // "/a/b/42/" gives "/a/b" and "42", and "/42" gives an empty prefix and "42".
    static const QRegularExpression pathPattern(QStringLiteral(R"(^(.*)/(\d+)/?$)"));
    const QRegularExpressionMatch match = pathPattern.match(url.path());
    if (!match.hasMatch())
        return std::nullopt;
    QUrl store;
    store.setScheme(url.scheme());
    store.setHost(url.host());
    // port() is -1 when the DSN names none, and setting -1 leaves the store address without a port
    // too.
    store.setPort(url.port());
    // With the prefix "/a/b" and the project "42" the path becomes "/a/b/api/42/store/".
    store.setPath(match.captured(1) + QStringLiteral("/api/") + match.captured(2) + QStringLiteral("/store/"));
    return Destination { store, url.userName() };
}

ErrorReportingClient::ErrorReportingClient(Options options, QObject* parent)
    : QObject(parent)
    , m_options(std::move(options))
{
    // An empty DSN turns the client off silently, while one that does not parse is also logged.
    if (m_options.dsn.isEmpty())
        return;
    const std::optional<Destination> destination = parseDsn(m_options.dsn);
    if (!destination) {
        LogMan::shared().warn(QStringLiteral("error reports are off: the error-reporting DSN is not valid"));
        return;
    }
    const QString folder = m_options.spoolFolder.isEmpty()
        ? KelvoApp::getAppSanboxSubFolder(QStringLiteral("spool/errors")).path()
        : m_options.spoolFolder;
    m_spool = std::make_shared<ReportSpool>(folder, m_options.spoolSizeLimit);
    const QByteArray auth
        = "Sentry sentry_version=7, sentry_client=lumvane, sentry_key=" + destination->publicKey.toUtf8();
    // The sender is created with a batch size of 1, so the single body is the whole request.
    // value(0) gives an empty body for an empty list, where indexing would be invalid.
    auto builder = [store = destination->storeUrl, auth](const QList<QByteArray>& bodies) {
        QNetworkRequest request(store);
        request.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/json"));
        request.setRawHeader("X-Sentry-Auth", auth);
        return std::optional<SpoolSender::Request>({ request, bodies.value(0) });
    };
    m_sender = new SpoolSender(
        QStringLiteral("error reports"), m_spool, 1, std::move(builder), m_options.retryInterval, this);
    connect(m_sender, &SpoolSender::flushFinished, this, &ErrorReportingClient::flushFinished);
    // Reports left by an earlier run go out now.
    QTimer::singleShot(0, this, &ErrorReportingClient::flush);
}

ErrorReportingClient::~ErrorReportingClient() = default;

void ErrorReportingClient::flush()
{
    if (m_sender) {
        m_sender->flush();
    } else {
        // With no sender there is no spool either, so nothing is waiting and the flush reports
        // success before this method returns.
        emit flushFinished(true);
    }
}

qsizetype ErrorReportingClient::pendingCount() const { return m_spool ? m_spool->count() : 0; }
