// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/ReportCollector.h"

#include <QCoreApplication>
#include <QJsonDocument>
#include <QJsonObject>

#include "reporting/ErrorReportingClient.h"
#include "support/SandboxTest.h"

// Runs a local server that gives every request a default response, and points the error-reporting
// client at it. Messages are parsed anew from the server's stored requests on each call. The
// destructor's body runs before m_server is destroyed, so the client can finish its requests while
// the server still exists.
ReportCollector::ReportCollector()
    : m_server([](const HttpRequest&) { return HttpResponse {}; })
{
    if (!m_server.listen())
        qFatal("the report collector cannot listen on 127.0.0.1");
    // The port is read only after listen() has succeeded, since the DSN must name the one in use.
    ErrorReportingClient::Options options;
    options.dsn = QStringLiteral("http://testkey@127.0.0.1:") + QString::number(m_server.port()) + QStringLiteral("/1");
    ErrorReportingClient::start(options);
}

ReportCollector::~ReportCollector()
{
    waitUntil([] { return ErrorReportingClient::current()->pendingCount() == 0; });
    // Delivers pending deleteLater() calls now instead of leaving them to a later event loop.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

QStringList ReportCollector::messages() const
{
    QStringList received;
    const QList<HttpRequest> requests = m_server.requests();
    // A body without message.formatted adds an empty string, so the list has one entry for each
    // request.
    for (const HttpRequest& request : requests)
        received << QJsonDocument::fromJson(request.body)
                        .object()
                        .value(QStringLiteral("message"))
                        .toObject()
                        .value(QStringLiteral("formatted"))
                        .toString();
    return received;
}

bool ReportCollector::waitFor(qsizetype count, int timeoutMs) const
{
    return waitUntil([this, count] { return m_server.requests().size() >= count; }, timeoutMs);
}
