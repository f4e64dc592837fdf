// SPDX-License-Identifier: GPL-3.0-or-later
#include "AnalyticsClient.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>
#include <QPointer>
#include <QUrl>

#include "reporting/LogMan.h"
#include "reporting/ReportSpool.h"
#include "reporting/SpoolSender.h"
#include "foundation/identity/KelvoApp.h"

namespace
{

// Turns usage events into JSON records in a disk spool and sets up the sender that posts them in
// batches. The constructor decides once whether the client is on: when it is off, neither spool
// nor sender exists, and the other methods test for that. track() joins the shared properties with
// the event's own and appends the record; the token is added only when a batch is built. The end
// of the sender's flush is passed on as the client's own signal.
constexpr qsizetype batchSize = 50;

// The application is the instance's parent and may delete it; QPointer then turns null instead of
// dangling.
QPointer<AnalyticsClient>& mainPointer()
{
    static QPointer<AnalyticsClient> pointer;
    return pointer;
}

bool isHttpUrl(const QUrl& url)
{
    return url.isValid() && (url.scheme() == QLatin1String("http") || url.scheme() == QLatin1String("https"))
        && !url.host().isEmpty();
}

} // namespace

AnalyticsClient& AnalyticsClient::initialize(const Configuration& configuration)
{
    QPointer<AnalyticsClient>& current = mainPointer();
    if (current && current->m_configuration == configuration)
        return *current;
    // The old instance goes first, so that it and its successor do not work on the same spool
    // folder side by side. On the first call the pointer is null and the delete does nothing.
    delete current.data();
    current = new AnalyticsClient(configuration, QCoreApplication::instance());
    return *current;
}

AnalyticsClient* AnalyticsClient::mainInstance() { return mainPointer().data(); }

AnalyticsClient::AnalyticsClient(Configuration configuration, QObject* parent)
    : QObject(parent)
    , m_configuration(std::move(configuration))
{
    const QUrl endpoint(m_configuration.endpoint);
    // A missing token or endpoint turns the client off silently, while an endpoint that is given
    // but unusable is also logged.
    if (m_configuration.token.isEmpty() || m_configuration.endpoint.isEmpty())
        return;
    if (!isHttpUrl(endpoint)) {
        LogMan::shared().warn(
            QStringLiteral("usage events are off: the analytics endpoint is not an http or https address"));
        return;
    }
    const QString folder = m_configuration.spoolFolder.isEmpty()
        ? KelvoApp::getAppSanboxSubFolder(QStringLiteral("spool/analytics")).path()
        : m_configuration.spoolFolder;
    m_spool = std::make_shared<ReportSpool>(folder, m_configuration.spoolSizeLimit);
    const QString token = m_configuration.token;
    // The builder holds copies of the endpoint and the token rather than a pointer to the client,
    // so it does not depend on the client's lifetime.
    auto builder = [endpoint, token](const QList<QByteArray>& bodies) -> std::optional<SpoolSender::Request> {
        QJsonArray events;
        for (const QByteArray& body : bodies) {
            QJsonObject event = QJsonDocument::fromJson(body).object();
            QJsonObject properties = event.value(QStringLiteral("properties")).toObject();
            // Added at sending time, the token is not part of what track() spools, and events from
            // an earlier run go out with the current one.
            properties.insert(QStringLiteral("token"), token);
            // toObject() gave a copy, so the changed properties have to be put back into the
            // event.
            event.insert(QStringLiteral("properties"), properties);
            events.append(event);
        }
        QNetworkRequest request(endpoint);
        request.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/json"));
        return SpoolSender::Request { request, QJsonDocument(events).toJson(QJsonDocument::Compact) };
    };
    m_sender = new SpoolSender(
        QStringLiteral("usage events"), m_spool, batchSize, std::move(builder), m_configuration.flushInterval, this);
    connect(m_sender, &SpoolSender::flushFinished, this, &AnalyticsClient::flushFinished);
}

AnalyticsClient::~AnalyticsClient() = default;

void AnalyticsClient::registerSuperProperties(const QJsonObject& properties)
{
    std::lock_guard lock(m_mutex);
    for (auto it = properties.begin(); it != properties.end(); ++it)
        m_superProperties.insert(it.key(), it.value());
}

void AnalyticsClient::track(const QString& event, const QJsonObject& properties)
{
    if (!m_spool)
        return;
    QJsonObject all;
    {
        // The lock covers only the copy; building the record and writing it to disk happen outside
        // it.
        std::lock_guard lock(m_mutex);
        all = m_superProperties;
    }
    for (auto it = properties.begin(); it != properties.end(); ++it)
        all.insert(it.key(), it.value());
    // Inserted last, the time replaces any "time" among the properties. In the same way an event's
    // {"plan": "b"} wins over a super property {"plan": "a"}.
    all.insert(QStringLiteral("time"), QDateTime::currentMSecsSinceEpoch());
    const QJsonObject record { { QStringLiteral("event"), event }, { QStringLiteral("properties"), all } };
    if (!m_spool->append(QJsonDocument(record).toJson(QJsonDocument::Compact))) {
        LogMan::shared().debug(
            QStringLiteral("usage events: the event \"") + event + QStringLiteral("\" could not be kept"));
    }
}

void AnalyticsClient::flush()
{
    if (m_sender) {
        m_sender->flush();
    } else {
        // Without a sender the signal is emitted before flush() returns, so a caller waiting for
        // it must connect first.
        emit flushFinished(true);
    }
}

qsizetype AnalyticsClient::pendingCount() const { return m_spool ? m_spool->count() : 0; }
