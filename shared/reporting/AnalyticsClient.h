// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <chrono>
#include <memory>
#include <mutex>

#include <QJsonObject>
#include <QObject>
#include <QString>

class ReportSpool;
class SpoolSender;

// Client of the usage-event (analytics) service.
//
// track() records an event, with the super properties and its own
// properties (its own win), in a spool on disk; every flush interval the
// spool is posted to the endpoint as a JSON array of
//   {"event": <name>, "properties": {..., "time": <ms since epoch>, "token": <token>}}
// in batches of up to 50. Events wait in the spool while the endpoint cannot
// be reached, across restarts too; the spool keeps the newest up to its size
// limit.
//
// A client without a token or without an http(s) endpoint is off: it keeps
// and sends nothing.
//
// Lives on the main thread; track() and registerSuperProperties() may be
// called from any thread.
class AnalyticsClient final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(AnalyticsClient)

public:
    struct Configuration {
        QString token;
        QString endpoint;
        std::chrono::milliseconds flushInterval { 60000 };
        // Empty: "spool/analytics" in the program's own container.
        QString spoolFolder;
        qint64 spoolSizeLimit = 1048576;

        friend bool operator==(const Configuration&, const Configuration&) = default;
    };

    // Makes the main instance (main thread). Called again with the same
    // configuration it keeps the instance; with another it replaces it.
    // Events already spooled are kept either way.
    static AnalyticsClient& initialize(const Configuration& configuration);
    // The main instance; none before initialize(). Main thread.
    static AnalyticsClient* mainInstance();

    explicit AnalyticsClient(Configuration configuration, QObject* parent = nullptr);
    ~AnalyticsClient() override;

    bool isEnabled() const { return m_sender != nullptr; }
    // Adds properties to every later event (replacing same-named ones).
    void registerSuperProperties(const QJsonObject& properties);
    void track(const QString& event, const QJsonObject& properties = {});
    // Sends what is spooled now instead of at the next interval.
    void flush();
    // Events waiting in the spool.
    qsizetype pendingCount() const;

signals:
    // A flush has ended; delivered is true when nothing is left waiting.
    void flushFinished(bool delivered);

private:
    const Configuration m_configuration;
    std::shared_ptr<ReportSpool> m_spool;
    SpoolSender* m_sender = nullptr;
    mutable std::mutex m_mutex;
    QJsonObject m_superProperties;
};
