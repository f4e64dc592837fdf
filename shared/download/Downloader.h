// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <exception>
#include <functional>
#include <optional>

#include <QDateTime>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

#include "download/DownloadRequest.h"

class TransferSession;
class TransferTask;
struct TransferError;
struct TransferRequest;
struct TransferResponse;

// The job of one download run: it fetches the files of its DownloadRequest
// over HTTP(S) into local paths, one after another.
//
// A downloader starts its run by itself on the event-loop turn after its
// creation, so connections made in the creating turn see every signal. With
// precise progress it first probes every item with a HEAD request for the exact
// total and to skip items whose local copy is current. Each body streams into a
// temporary file beside its destination and replaces the destination in one
// step, dated from the answer's "Last-Modified". Every address, the first one
// and every one a redirect leads to, must be one SecureAddress accepts.
//
// Everything happens on the thread that created the downloader (the main
// thread): creation, cancel() and every signal. The run ends exactly once:
// success, the first failure (a DownloadingError), or CancellationError after
// cancel(). A downloader is not reused.
//
// Whoever creates it owns it: destroying it stops its transfer, and nothing is
// emitted afterwards. finished is always emitted on a later event-loop turn,
// never inside the call that ends the run, so its receivers may destroy the
// downloader; progressed is emitted inside the transfer's events, and its
// receivers may destroy the downloader too.
class Downloader final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(Downloader)

public:
    // A snapshot of the run's progress.
    struct Progress {
        // Bytes received so far over all items of the run.
        qint64 bytesDownloaded = 0;
        // Total bytes of the run; only when the probe phase gave every item a length.
        std::optional<qint64> bytesExpectedToDownload;
        // Index (from 0) of the item being downloaded.
        int itemIndex = 0;
        int numberOfItems = 0;
        // Bytes received so far for the current item.
        qint64 bytesDownloadedForItem = 0;
        // Size of the current item as announced by the transfer.
        std::optional<qint64> bytesExpectedToDownloadForItem;

        // The completed fraction of the run, always within 0...1: received over
        // total; without a total, whole items plus the current item's fraction
        // over the number of items. A total or item size of 0 counts as unknown.
        float rate() const;
    };

    explicit Downloader(DownloadRequest request, QObject* parent = nullptr);
    ~Downloader() override;

    const DownloadRequest& request() const { return m_request; }

    // The progress so far; none until data has been received in this run.
    std::optional<Progress> progress() const;
    // The end of the run once it has ended (null on success, else the error:
    // CancellationError after cancel(), DownloadingError otherwise); none while
    // it runs. Set before finished is emitted.
    const std::optional<std::exception_ptr>& result() const { return m_result; }

    // Ends the run with CancellationError unless it has ended already, and stops
    // the transfer in flight. Later calls do nothing.
    void cancel();

signals:
    // At every data event while the run has not ended.
    void progressed(const Downloader::Progress& progress);
    // Once, on a later event-loop turn after the run ended: error is null on
    // success, else the error, as result() holds it.
    void finished(const std::exception_ptr& error);

private:
    // What one download step ended with.
    struct StepOutcome {
        enum class Kind { failure, notModified, file };
        Kind kind = Kind::failure;
        std::exception_ptr error;
        QString temporaryPath;
        std::optional<QDateTime> modificationDate;
    };

    void run();
    void probe(int index, std::optional<qint64> total);
    void onProbeAnswered(int index,
        std::optional<qint64> total,
        const std::optional<TransferResponse>& response,
        const std::optional<TransferError>& error);
    void downloadStep(int index);
    void onStepOutcome(int index, const StepOutcome& outcome);
    void onDataWritten(qint64 bytesWritten, qint64 totalBytesWritten, qint64 totalBytesExpected);
    void onDownloadFinished(const TransferResponse& response, const QString& temporaryPath);
    void onTaskCompleted(const std::optional<TransferError>& error);
    std::optional<QString> moveIntoPlace(const DownloadRequest::Item& item, const StepOutcome& outcome) const;
    TransferRequest transferRequest(
        const DownloadRequest::Item& item, bool head, const std::optional<QDateTime>& ifModifiedSince) const;
    DownloadRequest::CachePolicy effectivePolicy(const DownloadRequest::Item& item) const;
    void resume(std::function<void()> step);
    void endRun(const std::exception_ptr& error);
    Progress snapshot() const;
    static std::exception_ptr downloadingError(const TransferError& error);

    const DownloadRequest m_request;
    TransferSession* m_session;

    std::optional<qint64> m_bytesDownloaded;
    std::optional<qint64> m_bytesExpectedToDownload;
    std::optional<qint64> m_bytesDownloadedForItem;
    std::optional<qint64> m_bytesExpectedToDownloadForItem;
    // Set once: null for success, else the error.
    std::optional<std::exception_ptr> m_result;
    int m_currentItemIndex = 0;
    QList<bool> m_skipFlags;
    QPointer<TransferTask> m_currentTask;
    std::function<void(const StepOutcome&)> m_currentResultHandler;
    bool m_isCancelled = false;
    // Depth of progressed emissions in progress; destroying the downloader
    // inside one defers the transfer objects' destruction.
    int m_notifying = 0;
};
