// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

#include <QLockFile>
#include <QNetworkRequest>
#include <QObject>
#include <QPointer>
#include <QTimer>

#include "foundation/net/ReplyBounds.h"
#include "reporting/ReportSpool.h"

class QNetworkAccessManager;
class QNetworkReply;

// Delivers the bodies of a spool by HTTP POST, oldest first, in batches.
//
// A flush sends batch after batch until the spool is empty or a send fails.
// A batch the service accepted (2xx) or refused for good (4xx other than 408
// and 429) leaves the spool; any other outcome keeps it for the next flush,
// which the timer starts at every interval. While one process drains a spool
// folder, others sharing it only add to it. The service's answer is read
// and dropped; an answer past the limits' size or a send past their
// deadline is cut short and keeps the batch.
//
// Lives on the main thread; flush() is called there.
class SpoolSender final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(SpoolSender)

public:
    struct Request {
        QNetworkRequest request;
        QByteArray body;
    };
    // Builds the request for a batch of bodies; none keeps the batch unsent.
    using RequestBuilder = std::function<std::optional<Request>(const QList<QByteArray>& bodies)>;

    // label names the sender in log lines.
    SpoolSender(QString label,
        std::shared_ptr<ReportSpool> spool,
        qsizetype batchSize,
        RequestBuilder builder,
        std::chrono::milliseconds interval,
        QObject* parent = nullptr);
    ~SpoolSender() override;

    ReportSpool& spool() const { return *m_spool; }
    // Bounds for each send, from the next one on (ReplyBounds' defaults
    // unless set).
    void setLimits(ReplyBounds::Limits limits) { m_limits = limits; }
    // Starts sending; a flush called while one runs joins it.
    void flush();

signals:
    // A flush has ended: delivered is true when the spool was emptied.
    void flushFinished(bool delivered);

private:
    void sendNextBatch();
    void onReplyFinished(const QList<ReportSpool::Entry>& batch);
    void finish(bool delivered);

    const QString m_label;
    const std::shared_ptr<ReportSpool> m_spool;
    const qsizetype m_batchSize;
    const RequestBuilder m_builder;
    QNetworkAccessManager* m_network = nullptr;
    QTimer m_timer;
    QLockFile m_drainLock;
    QPointer<QNetworkReply> m_reply;
    QPointer<ReplyBounds> m_bounds;
    ReplyBounds::Limits m_limits;
};
