// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <exception>
#include <functional>
#include <optional>
#include <utility>

#include <QDateTime>
#include <QList>
#include <QMap>
#include <QObject>
#include <QPointer>
#include <QString>

#include "foundation/url/Url.h"

class TransferSession;
class TransferTask;
struct TransferError;
struct TransferRequest;
struct TransferResponse;

// Fetches a list of files over HTTP(S) into local paths, one after another.
//
// A downloader starts its run by itself on the event-loop turn after its
// creation, so handlers registered in the creating turn see every event. With
// precise progress it first probes every item with a HEAD request for the exact
// total and to skip items whose local copy is current. Each body streams into a
// temporary file beside its destination and replaces the destination in one
// step, dated from the answer's "Last-Modified".
//
// Everything happens on the thread that created the downloader (the main
// thread): creation, registrations, cancel() and every handler call. The run
// ends exactly once: success, the first failure (a DownloadingError), or
// CancellationError after cancel(). A downloader is not reused.
//
// Handlers belong to the downloader: destroying it stops its transfer and drops
// every handler not yet called. Completion handlers are always called on a later
// event-loop turn, never inside the call that ends the run or registers them,
// so they may destroy the downloader; progress handlers are called inside the
// transfer's events.
class Downloader final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(Downloader)

public:
    // How an existing local copy is treated.
    enum class CachePolicy {
        // Always download; the local copy is ignored.
        reloadIgnoringLocalCacheData,
        // Ask with "If-Modified-Since" = the local file's modification date; a
        // not-modified answer (304) leaves the local copy in place.
        returnCacheDataIfUnmodifiedElseLoad,
        // In the probe phase an existing local file counts as current and is
        // not fetched. Without a probe phase the item is downloaded.
        returnCacheDataElseLoad,
    };

    // Header fields by name; names are compared ignoring case when merged.
    using Headers = QMap<QString, QString>;

    // One file to fetch.
    struct Item {
        Url url;
        // The local file path the download ends up at; its folder must exist.
        QString destination;
        // Overrides the downloader's policy when set.
        std::optional<CachePolicy> cachePolicy;
        // Overrides the downloader's time-out (seconds) when set.
        std::optional<double> timeoutInterval;
        // Extra fields for this item; on a name the downloader's headers also
        // carry, the item's value wins.
        Headers requestHeaders;
    };

    // (from, to): a remote address and the local path it is fetched to.
    using Source = std::pair<Url, QString>;

    // A snapshot handed to progress handlers.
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

    using ProgressHandler = std::function<void(const Progress& progress)>;
    using ItemProgressHandler = std::function<void(qint64 bytesDownloaded,
        std::optional<qint64> bytesExpectedToDownload,
        int itemIndex,
        qint64 bytesDownloadedForItem,
        std::optional<qint64> bytesExpectedToDownloadForItem)>;
    using TotalProgressHandler
        = std::function<void(qint64 bytesDownloaded, std::optional<qint64> bytesExpectedToDownload)>;
    using RateHandler = std::function<void(float rate)>;
    // Receives the end of the run: a null pointer on success, else the error
    // (CancellationError after cancel(), DownloadingError otherwise).
    using Completion = std::function<void(const std::exception_ptr& error)>;

    // timeoutInterval (seconds) applies to items without their own; it is the
    // longest time without data moving; 0 or less means no limit.
    Downloader(QList<Item> items,
        bool expectsPreciseProgress,
        CachePolicy cachePolicy,
        double timeoutInterval,
        Headers requestHeaders,
        QObject* parent = nullptr);
    // Each source becomes an item without overrides, in order.
    Downloader(const QList<Source>& sources,
        bool expectsPreciseProgress,
        CachePolicy cachePolicy,
        double timeoutInterval,
        Headers requestHeaders,
        QObject* parent = nullptr);
    ~Downloader() override;

    const QList<Item>& items() const { return m_items; }
    bool expectsPreciseProgress() const { return m_expectsPreciseProgress; }
    CachePolicy cachePolicy() const { return m_cachePolicy; }
    double timeoutInterval() const { return m_timeoutInterval; }
    const Headers& requestHeaders() const { return m_requestHeaders; }

    // Progress registration. Each form first calls the handler once at once with
    // the current snapshot when data has been received in this run, then, while
    // the run has not ended, keeps it for every later data event.
    void progress(ProgressHandler handler);
    void progress(ItemProgressHandler handler);
    void progress(TotalProgressHandler handler);
    void progressRate(RateHandler handler);

    // Ends the run with CancellationError unless it has ended already, and stops
    // the transfer in flight. Later calls do nothing.
    void cancel();

    // Calls handler with the end of the run on a later event-loop turn: once the
    // run ends, or right after this call when it has ended already. Any number
    // of handlers may wait; they are called in registration order.
    void completion(Completion handler);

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
    std::optional<QString> moveIntoPlace(const Item& item, const StepOutcome& outcome) const;
    TransferRequest request(const Item& item, bool head, const std::optional<QDateTime>& ifModifiedSince) const;
    CachePolicy effectivePolicy(const Item& item) const;
    void resume(std::function<void()> step);
    void endRun(const std::exception_ptr& error);
    Progress snapshot() const;
    void addProgressHandler(ProgressHandler handler);
    static std::exception_ptr downloadingError(const TransferError& error);

    const QList<Item> m_items;
    const bool m_expectsPreciseProgress;
    const CachePolicy m_cachePolicy;
    const double m_timeoutInterval;
    const Headers m_requestHeaders;
    TransferSession* m_session;

    QList<ProgressHandler> m_progressHandlers;
    QList<Completion> m_completionHandlers;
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
    // Depth of progress-handler calls in progress; destroying the downloader
    // inside one defers the transfer objects' destruction.
    int m_notifying = 0;
};
