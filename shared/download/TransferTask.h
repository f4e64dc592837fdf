// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>

#include <QFile>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>

#include "download/TransferError.h"
#include "download/TransferRequest.h"
#include "download/TransferResponse.h"

class QNetworkAccessManager;
class QNetworkReply;
class QUrl;

// One HTTP request in flight, made by TransferSession. It lives on the session's
// thread (the main thread) and emits every signal there.
//
// A data task hands back the head of the answer and drops the body. A download
// task streams the body into a new temporary file in its temporary folder (or
// the system's temporary folder when that one cannot take it), never holding
// the whole body in memory; once a complete HTTP answer has arrived it emits
// downloadFinished and removes the file when the signal returns, so a receiver
// that keeps the file moves it away inside its slot.
//
// Only addresses SecureAddress accepts are fetched, the first one and every
// one a redirect leads to; any other ends the task with a failure.
//
// completed is emitted exactly once, after every other signal. A time-out and a
// cancellation are told apart by the task's own flags, never by the network
// layer's error code.
class TransferTask final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TransferTask)

public:
    // The expected total of dataWritten when the answer announces no length.
    static constexpr qint64 sizeNotAnnounced = -1;

    // A download task when temporaryFolder is given, else a data task.
    TransferTask(QNetworkAccessManager* manager,
        TransferRequest request,
        std::optional<QString> temporaryFolder,
        QObject* parent = nullptr);
    // Stops a transfer still in flight without emitting anything and removes
    // its temporary file.
    ~TransferTask() override;

    // Sends the request. Called once.
    void start();
    // Stops the transfer: completed follows with a cancelled error unless the
    // task has completed already. Further calls do nothing.
    void cancel();

signals:
    // Body bytes stored by a download task: this chunk, the task's total so far,
    // and the announced total or sizeNotAnnounced.
    void dataWritten(qint64 bytesWritten, qint64 totalBytesWritten, qint64 totalBytesExpected);
    // A download task received a complete HTTP answer (any status); its body is
    // in the file at temporaryPath until the slot returns.
    void downloadFinished(const TransferResponse& response, const QString& temporaryPath);
    // The end of the task. response: none when no HTTP answer arrived; error:
    // none when the transfer itself succeeded (whatever the status).
    void completed(const std::optional<TransferResponse>& response, const std::optional<TransferError>& error);

private:
    void onReadyRead();
    void onFinished();
    void onRedirected(const QUrl& url);
    void onTimedOut();
    void restartIdleTimer();
    bool store(const QByteArray& data);
    bool openTemporaryFile();
    void discardTemporaryFile();
    std::optional<TransferError> transportError() const;
    static QString refusedAddress(const QUrl& url);
    TransferResponse response() const;
    qint64 announcedLength() const;
    void complete(const std::optional<TransferResponse>& response, const std::optional<TransferError>& error);

    QNetworkAccessManager* m_manager;
    TransferRequest m_request;
    std::optional<QString> m_temporaryFolder;
    QPointer<QNetworkReply> m_reply;
    QFile m_file;
    QTimer m_idleTimer;
    qint64 m_totalWritten = 0;
    std::optional<QString> m_writeError;
    std::optional<QString> m_refusal; // a redirect to an address that is not accepted
    bool m_cancelled = false;
    bool m_timedOut = false;
    bool m_completed = false;
};
