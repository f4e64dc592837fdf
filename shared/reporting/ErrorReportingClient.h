// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <chrono>
#include <exception>
#include <memory>
#include <optional>

#include <QObject>
#include <QString>
#include <QUrl>

class ReportSpool;
class SpoolSender;

// Client of the error-reporting service.
//
// A report carries the error's text and nothing else about the program or
// the machine: {"event_id", "timestamp", "platform", "level", "message"}.
// It goes, one per request, to the store address of the DSN
// (scheme://key@host[:port][/prefix]/project → scheme://host[:port][/prefix]/api/project/store/)
// with the key in the "X-Sentry-Auth" header. Reports are kept in a spool on
// disk and sent at once; those that cannot be delivered are sent again every
// retry interval and at the next start.
//
// Without a valid DSN the client is off: it keeps and sends nothing. This
// client records no traces, hangs, file or network activity; those switches
// are part of the options only so that they read as the program sets them.
//
// start() and flush() run on the main thread; capture() on any thread.
class ErrorReportingClient final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ErrorReportingClient)

public:
    struct Options {
        QString dsn;
        double tracesSampleRate = 0.0;
        bool enableFileIOTracing = true;
        bool enableAppHangTracking = true;
        bool enableNetworkTracking = true;
        bool enableNetworkBreadcrumbs = true;
        // Empty: "spool/errors" in the program's own container.
        QString spoolFolder;
        qint64 spoolSizeLimit = 1048576;
        std::chrono::milliseconds retryInterval { 60000 };
    };

    // Starts the program's client, replacing one started before.
    static void start(const Options& options);
    // The started client; none before start(). Main thread.
    static ErrorReportingClient* current();
    // Reports an error (its localised description) or a text through the
    // started client; nothing happens before start() or while it is off.
    static void capture(const std::exception& error);
    static void capture(const QString& message);

    // The store address and key of a DSN; none when the DSN is not one.
    struct Destination {
        QUrl storeUrl;
        QString publicKey;
    };
    static std::optional<Destination> parseDsn(const QString& dsn);

    explicit ErrorReportingClient(Options options, QObject* parent = nullptr);
    ~ErrorReportingClient() override;

    bool isEnabled() const { return m_sender != nullptr; }
    const Options& options() const { return m_options; }
    void flush();
    qsizetype pendingCount() const;

signals:
    // A flush has ended; delivered is true when nothing is left waiting.
    void flushFinished(bool delivered);

private:
    const Options m_options;
    std::shared_ptr<ReportSpool> m_spool;
    SpoolSender* m_sender = nullptr;
};
