// SPDX-License-Identifier: GPL-3.0-or-later
#include "SpoolSender.h"

#include <QDir>
#include <QNetworkAccessManager>
#include <QNetworkReply>

#include "reporting/LogMan.h"

namespace
{

// Drains a report spool over HTTP, one batch at a time, driven by a timer or by direct calls to
// flush. flush takes the folder's lock, and sendNextBatch and onReplyFinished then call each other
// in turn until the spool is empty or a send fails. finish ends that chain by releasing the lock
// and announcing the result. A non-null m_reply marks a send in progress.
constexpr int transferTimeoutMs = 30000;

// 408 and 429 describe a passing state, so they are worth another try. A 404 drops the batch,
// while a 503 keeps it.
bool isRefusedForGood(int status) { return status >= 400 && status < 500 && status != 408 && status != 429; }

} // namespace

SpoolSender::SpoolSender(QString label,
    std::shared_ptr<ReportSpool> spool,
    qsizetype batchSize,
    RequestBuilder builder,
    std::chrono::milliseconds interval,
    QObject* parent)
    : QObject(parent)
    , m_label(std::move(label))
    , m_spool(std::move(spool))
    , m_batchSize(batchSize)
    , m_builder(std::move(builder))
    , m_network(new QNetworkAccessManager(this))
    , m_drainLock(QDir(m_spool->folder()).filePath(QStringLiteral(".drain.lock")))
{
    // Only a dead owner makes the lock stale; a slow send must not lose it.
    m_drainLock.setStaleLockTime(0);
    m_timer.setInterval(interval);
    connect(&m_timer, &QTimer::timeout, this, &SpoolSender::flush);
    m_timer.start();
}

SpoolSender::~SpoolSender()
{
    if (m_reply) {
        // abort() emits finished, which would otherwise run onReplyFinished on an object that is
        // being destroyed.
        m_reply->disconnect(this);
        m_reply->abort();
    }
}

void SpoolSender::flush()
{
    // A send in progress goes on with whatever the spool holds.
    if (m_reply)
        return;
    if (m_spool->count() == 0) {
        emit flushFinished(true);
        return;
    }
    QDir().mkpath(m_spool->folder());
    // A timeout of 0 avoids blocking the main thread when another process holds the lock. The lock
    // stays held across all batches of the flush.
    if (!m_drainLock.tryLock(0)) {
        emit flushFinished(false);
        return;
    }
    sendNextBatch();
}

void SpoolSender::sendNextBatch()
{
    const QList<ReportSpool::Entry> batch = m_spool->oldest(m_batchSize);
    if (batch.isEmpty()) {
        finish(true);
        return;
    }
    QList<QByteArray> bodies;
    for (const ReportSpool::Entry& entry : batch)
        bodies.append(entry.body);
    std::optional<Request> request = m_builder(bodies);
    if (!request) {
        finish(false);
        return;
    }
    request->request.setTransferTimeout(transferTimeoutMs);
    m_reply = m_network->post(request->request, request->body);
    m_bounds = new ReplyBounds(m_reply, m_limits, {}, false);
    // The batch is captured by value so that exactly the posted entries are removed later, even if
    // the spool has changed meanwhile.
    connect(m_reply, &QNetworkReply::finished, this, [this, batch] { onReplyFinished(batch); });
}

void SpoolSender::onReplyFinished(const QList<ReportSpool::Entry>& batch)
{
    QNetworkReply* reply = m_reply;
    // Cleared before anything else so that the next batch, or a flush called from a flushFinished
    // handler, can start. The reply is still emitting its signal, so it is deleted later.
    m_reply = nullptr;
    reply->deleteLater();
    // Tested before the status, because an answer that was cut short may already carry a 2xx code.
    if (m_bounds && m_bounds->breach() != ReplyBounds::Breach::none) {
        LogMan::shared().warn(m_label + QStringLiteral(": the service's answer was cut short (")
            + m_bounds->breachText() + QStringLiteral("); ") + QString::number(m_spool->count())
            + QStringLiteral(" item(s) kept for later"));
        finish(false);
        return;
    }
    // Without an HTTP answer the attribute is empty and gives 0, which is neither accepted nor
    // refused, so the batch is kept.
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (reply->error() == QNetworkReply::NoError && status >= 200 && status < 300) {
        m_spool->remove(batch);
        sendNextBatch();
        return;
    }
    if (isRefusedForGood(status)) {
        LogMan::shared().warn(m_label + QStringLiteral(": the service refused ") + QString::number(batch.size())
            + QStringLiteral(" item(s) with status ") + QString::number(status) + QStringLiteral("; they are dropped"));
        // Oldest entries go first, so a refused batch left in the spool would block all those
        // behind it.
        m_spool->remove(batch);
        sendNextBatch();
        return;
    }
    LogMan::shared().debug(m_label + QStringLiteral(": sending failed (") + reply->errorString() + QStringLiteral("); ")
        + QString::number(m_spool->count()) + QStringLiteral(" item(s) kept for later"));
    finish(false);
}

void SpoolSender::finish(bool delivered)
{
    // Unlocking comes before the signal so that a handler may call flush again at once.
    m_drainLock.unlock();
    emit flushFinished(delivered);
}
