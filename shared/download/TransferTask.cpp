// SPDX-License-Identifier: GPL-3.0-or-later
#include "download/TransferTask.h"

#include <utility>

#include <QDir>
#include <QFileInfo>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QRandomGenerator>
#include <QUrl>

#include "download/SecureAddress.h"

namespace
{

// At most this much of a body waits in memory before it is written to the file.
constexpr qint64 readBufferSize = qint64(1) << 20;

// Errors that QtNetwork derives from an HTTP status: the server did answer.
bool isStatusError(QNetworkReply::NetworkError code)
{
    // A 404, for example, arrives as ContentNotFoundError. transportError() treats these codes as
    // an answer only when the reply also carries a status code.
    switch (code) {
    case QNetworkReply::ContentAccessDenied:
    case QNetworkReply::ContentOperationNotPermittedError:
    case QNetworkReply::ContentNotFoundError:
    case QNetworkReply::AuthenticationRequiredError:
    case QNetworkReply::ContentConflictError:
    case QNetworkReply::ContentGoneError:
    case QNetworkReply::UnknownContentError:
    case QNetworkReply::ProtocolInvalidOperationError:
    case QNetworkReply::ProxyAuthenticationRequiredError:
    case QNetworkReply::InternalServerError:
    case QNetworkReply::OperationNotImplementedError:
    case QNetworkReply::ServiceUnavailableError:
    case QNetworkReply::UnknownServerError:
        return true;
    default:
        return false;
    }
}

} // namespace

TransferTask::TransferTask(
    QNetworkAccessManager* manager, TransferRequest request, std::optional<QString> temporaryFolder, QObject* parent)
    : QObject(parent)
    , m_manager(manager)
    , m_request(std::move(request))
    , m_temporaryFolder(std::move(temporaryFolder))
{
    // Each restart replaces the pending deadline, so the timer fires only after one full interval
    // without progress.
    m_idleTimer.setSingleShot(true);
    connect(&m_idleTimer, &QTimer::timeout, this, &TransferTask::onTimedOut);
}

TransferTask::~TransferTask()
{
    // Disconnected before abort(), which emits finished: onFinished() would otherwise run on a
    // task that is being destroyed and emit completed.
    if (m_reply) {
        disconnect(m_reply, nullptr, this, nullptr);
        m_reply->abort();
        m_reply->deleteLater();
    }
    discardTemporaryFile();
}

void TransferTask::start()
{
    // A cancel() that came before start() has only set the flag; it is reported here and nothing
    // is sent. This exit and the next emit completed from inside start(), so receivers have to be
    // connected before the call.
    if (m_cancelled) {
        complete(std::nullopt, TransferError { TransferError::Kind::cancelled, tr("The transfer was cancelled.") });
        return;
    }
    if (!SecureAddress::isAccepted(m_request.url.toQUrl())) {
        complete(std::nullopt, TransferError { TransferError::Kind::failed, refusedAddress(m_request.url.toQUrl()) });
        return;
    }
    QNetworkRequest request(m_request.url.toQUrl());
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    request.setAttribute(QNetworkRequest::CacheSaveControlAttribute, false);
    // Follows redirects to accepted addresses only (onRedirected).
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::UserVerifiedRedirectPolicy);
    for (const auto& [name, value] : m_request.headers)
        request.setRawHeader(name.toUtf8(), value.toUtf8());
    m_reply = m_request.method == TransferRequest::Method::head ? m_manager->head(request) : m_manager->get(request);
    // With a bounded buffer the reply stops taking data from the network until onReadyRead()
    // drains it, so a slow disk slows the transfer instead of filling memory.
    if (m_temporaryFolder)
        m_reply->setReadBufferSize(readBufferSize);
    connect(m_reply, &QNetworkReply::readyRead, this, &TransferTask::onReadyRead);
    connect(m_reply, &QNetworkReply::metaDataChanged, this, &TransferTask::restartIdleTimer);
    connect(m_reply, &QNetworkReply::redirected, this, &TransferTask::onRedirected);
    connect(m_reply, &QNetworkReply::finished, this, &TransferTask::onFinished);
    // The first interval also covers connecting and waiting for the head of the answer.
    restartIdleTimer();
}

void TransferTask::cancel()
{
    if (m_cancelled || m_completed)
        return;
    // Set before abort(), because finished may be emitted before abort() returns and onFinished()
    // picks the error from this flag. Without a reply nothing is emitted until start() runs.
    m_cancelled = true;
    if (m_reply)
        m_reply->abort();
}

void TransferTask::onReadyRead()
{
    if (!m_reply || m_writeError)
        return;
    restartIdleTimer();
    // Read for a data task too, so that its body is dropped here instead of piling up in the
    // reply.
    const QByteArray data = m_reply->readAll();
    if (data.isEmpty() || !m_temporaryFolder)
        return;
    // store() has set m_writeError when it returns false; the abort leads to onFinished(), which
    // reports that text.
    if (!store(data)) {
        m_reply->abort();
        return;
    }
    emit dataWritten(data.size(), m_totalWritten, announcedLength());
}

void TransferTask::onFinished()
{
    if (m_completed)
        return;
    m_idleTimer.stop();
    // Bytes can still be waiting in the reply when it finishes. They are stored now, so the file
    // is complete before downloadFinished; after a cancellation or time-out the rest is not
    // wanted.
    if (m_reply && !m_cancelled && !m_timedOut)
        onReadyRead();
    // Has to come before transportError(), which reads m_writeError: a failed flush then ends the
    // task as a failure.
    if (m_file.isOpen() && !m_file.flush())
        m_writeError = m_file.errorString();
    m_file.close();

    if (const auto error = transportError()) {
        discardTemporaryFile();
        complete(std::nullopt, error);
        return;
    }
    // The reply ended without an error but has no HTTP status. A download task fails in that case;
    // a data task completes with neither an answer nor an error.
    if (!m_reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).isValid()) {
        discardTemporaryFile();
        if (m_temporaryFolder) {
            complete(
                std::nullopt, TransferError { TransferError::Kind::failed, tr("The server sent no HTTP answer.") });
        } else {
            complete(std::nullopt, std::nullopt);
        }
        return;
    }
    const TransferResponse answer = response();
    if (m_temporaryFolder) {
        // An empty body still arrives as a file.
        if (!m_file.exists() && !openTemporaryFile()) {
            // openTemporaryFile() sets m_writeError whenever it returns false, so the optional
            // holds a value here.
            complete(std::nullopt, TransferError { TransferError::Kind::failed, *m_writeError });
            return;
        }
        m_file.close();
        // A slot may delete the task. The pointer is then null, and no member may be touched after
        // the signal.
        const QPointer<TransferTask> alive(this);
        emit downloadFinished(answer, m_file.fileName());
        if (!alive)
            return;
        // If the receiver has moved the file away, the removal finds nothing under the old name
        // and has no effect.
        discardTemporaryFile();
    }
    complete(answer, std::nullopt);
}

void TransferTask::onRedirected(const QUrl& url)
{
    if (!m_reply || m_completed)
        return;
    if (!SecureAddress::isAccepted(url)) {
        // Kept in a member because after abort() the reply knows only that it was cancelled, not
        // why.
        m_refusal = refusedAddress(url);
        m_reply->abort();
        return;
    }
    restartIdleTimer();
    // Under UserVerifiedRedirectPolicy the reply waits for this signal, emitted on the reply
    // itself, before it follows the redirect.
    emit m_reply->redirectAllowed();
}

QString TransferTask::refusedAddress(const QUrl& url)
{
    // toDisplayString() leaves out a password contained in the address, so none reaches the
    // message.
    return tr("%1 is not a secure address: only https addresses are fetched, and plain http from this machine.")
        .arg(url.toDisplayString());
}

void TransferTask::onTimedOut()
{
    if (!m_reply || m_completed)
        return;
    // Set before abort(), so that onFinished() reports a time-out and not the cancelled code the
    // abort leaves on the reply.
    m_timedOut = true;
    m_reply->abort();
}

void TransferTask::restartIdleTimer()
{
    // Called on body data, on new header data and on redirects: a slow transfer that keeps moving
    // is not ended, however long it takes.
    if (m_request.timeout && !m_completed)
        m_idleTimer.start(*m_request.timeout);
}

bool TransferTask::store(const QByteArray& data)
{
    // The file is created with the first chunk, so a transfer that fails before any body arrives
    // has none to clean up.
    if (!m_file.isOpen() && !openTemporaryFile())
        return false;
    // Written straight through (the file is unbuffered) until all is in or
    // the file system refuses: a short write is tried again, so a full disk
    // gives its own reason rather than none.
    qint64 done = 0;
    // If 65536 bytes are offered and 40000 are taken, the next round offers the remaining 25536
    // from offset 40000.
    while (done < data.size()) {
        const qint64 written = m_file.write(data.constData() + done, data.size() - done);
        if (written <= 0) {
            m_writeError = tr("The downloaded data could not be written: %1").arg(m_file.errorString());
            return false;
        }
        done += written;
    }
    // Raised only once the whole chunk is in the file, so the total in dataWritten counts no
    // partly written chunk.
    m_totalWritten += data.size();
    return true;
}

bool TransferTask::openTemporaryFile()
{
    // Created the way any new file is (permissions follow the umask), so the
    // file keeps ordinary permissions once it is moved into place.
    QString lastError;
    for (const QString& folder : { m_temporaryFolder.value_or(QString()), QDir::tempPath() }) {
        if (folder.isEmpty())
            continue;
        // NewOnly refuses a name that exists, so each attempt draws a new random one. A missing
        // folder ends its attempts early; with both folders present there are at most eight tries.
        for (int attempt = 0; attempt < 4; ++attempt) {
            const QString name = QStringLiteral(".download-")
                + QString::number(QRandomGenerator::global()->generate64(), 16) + QStringLiteral(".part");
            m_file.setFileName(QDir(folder).filePath(name));
            if (m_file.open(QIODevice::WriteOnly | QIODevice::NewOnly | QIODevice::Unbuffered))
                return true;
            lastError = m_file.errorString();
            if (!QFileInfo::exists(folder))
                break;
        }
    }
    // The last name tried may belong to a file this task did not create. Clearing it keeps
    // discardTemporaryFile() from removing that file.
    m_file.setFileName(QString());
    m_writeError = tr("No temporary file could be created for the download: %1").arg(lastError);
    return false;
}

void TransferTask::discardTemporaryFile()
{
    m_file.close();
    if (!m_file.fileName().isEmpty())
        QFile::remove(m_file.fileName());
    m_file.setFileName(QString());
}

std::optional<TransferError> TransferTask::transportError() const
{
    using Kind = TransferError::Kind;
    // The task's own reasons are asked before the reply's error code, since stopping a transfer
    // through abort() leaves only a general cancelled code there. When several apply, the order
    // here decides: a cancelled task reports the cancellation even if a write failed too.
    if (m_cancelled)
        return TransferError { Kind::cancelled, tr("The transfer was cancelled.") };
    if (m_timedOut) {
        // The limit is in milliseconds: 1500 is shown as 1.5 seconds.
        const double seconds = double(m_request.timeout.value_or(std::chrono::milliseconds(0)).count()) / 1000.0;
        return TransferError { Kind::timedOut, tr("No data arrived for %1 seconds.").arg(seconds) };
    }
    if (m_writeError)
        return TransferError { Kind::failed, *m_writeError };
    if (m_refusal)
        return TransferError { Kind::failed, *m_refusal };
    const QNetworkReply::NetworkError code = m_reply->error();
    if (code == QNetworkReply::NoError)
        return std::nullopt;
    if (isStatusError(code) && m_reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).isValid())
        return std::nullopt;
    // A time-out raised by QtNetwork, not by the idle timer, gets the same kind but keeps the
    // reply's own text.
    if (code == QNetworkReply::TimeoutError)
        return TransferError { Kind::timedOut, m_reply->errorString() };
    return TransferError { Kind::failed, m_reply->errorString() };
}

TransferResponse TransferTask::response() const
{
    TransferResponse answer;
    answer.url = Url::fromString(m_reply->url().toString(QUrl::FullyEncoded));
    answer.statusCode = m_reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    for (const auto& [name, value] : m_reply->rawHeaderPairs())
        answer.headers.append({ name, value });
    const qint64 length = announcedLength();
    if (length != sizeNotAnnounced)
        answer.expectedContentLength = length;
    return answer;
}

qint64 TransferTask::announcedLength() const
{
    bool ok = false;
    const qint64 length = m_reply->header(QNetworkRequest::ContentLengthHeader).toLongLong(&ok);
    // A missing header does not convert and leaves ok false. An announced length of 0 stays 0, so
    // an empty body and an unknown length remain distinct.
    return ok && length >= 0 ? length : sizeNotAnnounced;
}

void TransferTask::complete(const std::optional<TransferResponse>& response, const std::optional<TransferError>& error)
{
    // All state is settled before the signal: a cancel() from a slot does nothing, and a late
    // signal of the reply no longer arrives. The reply goes through deleteLater() because this may
    // run inside one of its signals. The emit stays last, since a slot may delete the task.
    m_completed = true;
    m_idleTimer.stop();
    if (m_reply) {
        disconnect(m_reply, nullptr, this, nullptr);
        m_reply->deleteLater();
        m_reply = nullptr;
    }
    emit completed(response, error);
}
