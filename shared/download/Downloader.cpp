// SPDX-License-Identifier: GPL-3.0-or-later
#include "download/Downloader.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>

#include <QFile>
#include <QFileInfo>

#include "download/CancellationError.h"
#include "download/DownloadingError.h"
#include "foundation/files/FilePlacement.h"
#include "download/HttpDate.h"
#include "download/TransferSession.h"
#include "download/TransferTask.h"
#include "foundation/system/MainQueue.h"

namespace
{

// Runs a download request as a chain of steps on the event loop: an optional probe pass over the
// items, then a download pass. The probe pass fills one skip flag per item and sums the lengths,
// and the download pass reads those flags. Transfer signals are turned into a step outcome, which
// either ends the run or queues the next step. Success, failure and cancellation all meet in
// endRun(), where the first result wins.
constexpr int statusOK = 200;
constexpr int statusNotModified = 304;

// The idle time-out of a request; none for no limit.
std::optional<std::chrono::milliseconds> idleTimeout(double seconds)
{
    // Written as a negation so that NaN also means no limit, like 0 and negative values.
    if (!(seconds > 0))
        return std::nullopt;
    // Rounding up keeps a tiny limit from becoming 0: 0.0004 s gives 0.4 and then 1 ms. The cap
    // keeps the count within int range.
    const double milliseconds = std::ceil(seconds * 1000.0);
    const double longest = std::numeric_limits<int>::max();
    return std::chrono::milliseconds(qint64(milliseconds < longest ? milliseconds : longest));
}

// The modification date of the file at path; none when it cannot be read.
std::optional<QDateTime> modificationDate(const QString& path)
{
    const QFileInfo info(path);
    if (!info.exists())
        return std::nullopt;
    const QDateTime date = info.lastModified();
    return date.isValid() ? std::optional(date) : std::nullopt;
}

// Sets a header field, replacing one of the same name (ignoring case).
void setHeader(QList<std::pair<QString, QString>>& fields, const QString& name, const QString& value)
{
    fields.removeIf([&name](const auto& field) { return field.first.compare(name, Qt::CaseInsensitive) == 0; });
    fields.append({ name, value });
}

} // namespace

float Downloader::Progress::rate() const
{
    // With a known total, 50 of 200 bytes give 0.25. Without one, item index 1 of 4 with half its
    // bytes received gives (1 + 0.5) / 4 = 0.375. The item fraction is capped at 1, so an item
    // that delivers more than it announced cannot count as more than one item.
    float value = 0;
    if (bytesExpectedToDownload && *bytesExpectedToDownload > 0) {
        value = float(bytesDownloaded) / float(*bytesExpectedToDownload);
    } else if (numberOfItems > 0) {
        float itemFraction = 0;
        if (bytesExpectedToDownloadForItem && *bytesExpectedToDownloadForItem > 0)
            itemFraction = float(double(bytesDownloadedForItem) / double(*bytesExpectedToDownloadForItem));
        value = (float(itemIndex) + std::min(itemFraction, 1.0f)) / float(numberOfItems);
    }
    return std::clamp(value, 0.0f, 1.0f);
}

Downloader::Downloader(DownloadRequest request, QObject* parent)
    : QObject(parent)
    , m_request(std::move(request))
    , m_session(new TransferSession(this))
{
    QMetaObject::invokeMethod(this, &Downloader::run, Qt::QueuedConnection);
}

Downloader::~Downloader()
{
    if (m_currentTask) {
        // Disconnecting first keeps signals caused by cancel() from reaching an object that is
        // being destroyed.
        disconnect(m_currentTask, nullptr, this, nullptr);
        m_currentTask->cancel();
    }
    if (m_notifying > 0) {
        // Destroyed from inside a progress handler: the transfer objects are
        // still on the stack, so they go on a later turn.
        m_session->setParent(nullptr);
        m_session->deleteLater();
    }
}

std::optional<Downloader::Progress> Downloader::progress() const
{
    // The byte counter is first set by onDataWritten(), so its presence marks that data has
    // arrived.
    return m_bytesDownloaded ? std::optional(snapshot()) : std::nullopt;
}

void Downloader::cancel()
{
    if (m_isCancelled)
        return;
    // The flag and the result are set before the task is cancelled, so a completion signalled from
    // within cancel() already finds the run ended as cancelled.
    m_isCancelled = true;
    endRun(std::make_exception_ptr(CancellationError()));
    if (m_currentTask)
        m_currentTask->cancel();
}

void Downloader::run()
{
    if (m_request.expectsPreciseProgress()) {
        probe(0, 0);
    } else {
        // Without probes there is nothing to skip, so each item gets a false flag.
        m_skipFlags = QList<bool>(m_request.items().size(), false);
        downloadStep(0);
    }
}

// Handles one item per call and carries the sum of lengths so far. The total is published only
// once the index has passed the last item, so progress never shows a partial sum.
void Downloader::probe(int index, std::optional<qint64> total)
{
    if (index >= m_request.items().size()) {
        m_bytesExpectedToDownload = total;
        downloadStep(0);
        return;
    }
    if (m_isCancelled) {
        endRun(std::make_exception_ptr(CancellationError()));
        return;
    }
    const DownloadRequest::Item& item = m_request.items()[index];
    std::optional<QDateTime> date;
    switch (effectivePolicy(item)) {
    case DownloadRequest::CachePolicy::reloadIgnoringLocalCacheData:
        break;
    case DownloadRequest::CachePolicy::returnCacheDataIfUnmodifiedElseLoad:
        date = modificationDate(item.destination);
        break;
    case DownloadRequest::CachePolicy::returnCacheDataElseLoad:
        if (QFileInfo::exists(item.destination)) {
            // Flags are matched to items by position, so each probed item must append exactly one,
            // here or in onProbeAnswered(). The total is passed on unchanged because a skipped
            // item transfers nothing.
            m_skipFlags.append(true);
            resume([this, index, total] { probe(index + 1, total); });
            return;
        }
        break;
    }
    TransferTask* task = m_session->dataTask(transferRequest(item, true, date));
    // Remembered so that cancel() and the destructor can reach the transfer in flight.
    m_currentTask = task;
    connect(task,
        &TransferTask::completed,
        this,
        [this, index, total, task](
            const std::optional<TransferResponse>& response, const std::optional<TransferError>& error) {
            // The task is still emitting this signal, so it may only be deleted later.
            task->deleteLater();
            onProbeAnswered(index, total, response, error);
        });
    task->start();
}

void Downloader::onProbeAnswered(int index,
    std::optional<qint64> total,
    const std::optional<TransferResponse>& response,
    const std::optional<TransferError>& error)
{
    if (error) {
        endRun(downloadingError(*error));
        return;
    }
    std::optional<qint64> length;
    bool notModified = false;
    if (response && response->statusCode == statusNotModified) {
        // A 304 adds 0 bytes and sets the skip flag, so the download pass passes over the item.
        length = 0;
        notModified = true;
    } else if (response && response->statusCode == statusOK) {
        length = response->expectedContentLength;
    } else if (response) {
        endRun(std::make_exception_ptr(DownloadingError::response(*response)));
        return;
    }
    m_skipFlags.append(notModified);
    // A total of 300 and a length of 200 give 500. One item without a length makes the total
    // unknown, and it stays unknown for the rest of the probes.
    const std::optional<qint64> next = total && length ? std::optional(*total + *length) : std::nullopt;
    resume([this, index, next] { probe(index + 1, next); });
}

void Downloader::downloadStep(int index)
{
    if (index >= m_request.items().size()) {
        endRun(nullptr);
        return;
    }
    // Set only for valid indexes, so after the last item progress still refers to that item.
    m_currentItemIndex = index;
    if (m_isCancelled) {
        endRun(std::make_exception_ptr(CancellationError()));
        return;
    }
    if (m_skipFlags.value(index, false)) {
        resume([this, index] { downloadStep(index + 1); });
        return;
    }
    const DownloadRequest::Item& item = m_request.items()[index];
    // The date is sent on the GET as well, so a run without probes can also be answered with 304.
    std::optional<QDateTime> date;
    if (effectivePolicy(item) == DownloadRequest::CachePolicy::returnCacheDataIfUnmodifiedElseLoad)
        date = modificationDate(item.destination);
    // The temporary file goes into the destination's own folder, which lets the finished file be
    // moved into place without crossing file systems.
    TransferTask* task
        = m_session->downloadTask(transferRequest(item, false, date), QFileInfo(item.destination).absolutePath());
    // Both onDownloadFinished() and onTaskCompleted() can report the same step. The flag is shared
    // by all copies of the handler, so the first report counts and a later one is ignored.
    auto ended = std::make_shared<bool>(false);
    m_currentResultHandler = [this, index, ended](const StepOutcome& outcome) {
        if (*ended)
            return;
        *ended = true;
        onStepOutcome(index, outcome);
    };
    m_currentTask = task;
    connect(task, &TransferTask::dataWritten, this, &Downloader::onDataWritten);
    connect(task, &TransferTask::downloadFinished, this, &Downloader::onDownloadFinished);
    connect(task,
        &TransferTask::completed,
        this,
        [this, task](const std::optional<TransferResponse>&, const std::optional<TransferError>& error) {
            task->deleteLater();
            onTaskCompleted(error);
        });
    task->start();
}

void Downloader::onStepOutcome(int index, const StepOutcome& outcome)
{
    switch (outcome.kind) {
    case StepOutcome::Kind::failure:
        endRun(outcome.error);
        return;
    case StepOutcome::Kind::notModified:
        break;
    case StepOutcome::Kind::file:
        // The file is moved before the next step is queued, so items reach their destinations in
        // request order.
        if (const auto problem = moveIntoPlace(m_request.items()[index], outcome)) {
            endRun(std::make_exception_ptr(DownloadingError::io(*problem)));
            return;
        }
        break;
    }
    resume([this, index] { downloadStep(index + 1); });
}

void Downloader::onDataWritten(qint64 bytesWritten, qint64 totalBytesWritten, qint64 totalBytesExpected)
{
    m_bytesDownloadedForItem = totalBytesWritten;
    m_bytesExpectedToDownloadForItem
        = totalBytesExpected == TransferTask::sizeNotAnnounced ? std::nullopt : std::optional(totalBytesExpected);
    // bytesWritten is the increment of this event and is summed over all items, while the item
    // counter above takes the transfer's own running total.
    m_bytesDownloaded = m_bytesDownloaded ? *m_bytesDownloaded + bytesWritten : bytesWritten;
    if (m_result)
        return;
    // A receiver may destroy the downloader during the emission. In that case no member may be
    // touched afterwards, not even the depth counter.
    const QPointer<Downloader> alive(this);
    ++m_notifying;
    emit progressed(snapshot());
    if (!alive)
        return;
    --m_notifying;
}

void Downloader::onDownloadFinished(const TransferResponse& response, const QString& temporaryPath)
{
    if (!m_currentResultHandler)
        return;
    // The outcome starts as a failure, so the last branch only has to add the error.
    StepOutcome outcome;
    if (response.statusCode == statusNotModified) {
        outcome.kind = StepOutcome::Kind::notModified;
    } else if (response.statusCode == statusOK) {
        outcome.kind = StepOutcome::Kind::file;
        outcome.temporaryPath = temporaryPath;
        // Without this header the date stays empty and moveIntoPlace() leaves the file's time
        // alone.
        if (const auto lastModified = response.headerValue("Last-Modified"))
            outcome.modificationDate = HttpDate::parse(QString::fromLatin1(*lastModified));
    } else {
        outcome.error = std::make_exception_ptr(DownloadingError::response(response));
    }
    // Calling a copy keeps the closure alive even if the member is replaced during the call.
    const auto handler = m_currentResultHandler;
    handler(outcome);
}

// Reports only cancellation and transfer errors. A completion without an error is left alone,
// because onDownloadFinished() delivers the outcome of an answered request. Cancellation is tested
// first, so it wins over whatever error the stopped transfer gives.
void Downloader::onTaskCompleted(const std::optional<TransferError>& error)
{
    if (!m_currentResultHandler)
        return;
    StepOutcome outcome;
    if (m_isCancelled) {
        outcome.error = std::make_exception_ptr(CancellationError());
    } else if (error) {
        outcome.error = downloadingError(*error);
    } else {
        return;
    }
    const auto handler = m_currentResultHandler;
    handler(outcome);
}

// Returns none on success, else the problem as text. A failure to set the date is also returned,
// and by then the file is already at its destination.
std::optional<QString> Downloader::moveIntoPlace(const DownloadRequest::Item& item, const StepOutcome& outcome) const
{
    if (auto problem = FilePlacement::moveReplacing(outcome.temporaryPath, item.destination))
        return problem;
    if (!outcome.modificationDate)
        return std::nullopt;
    QFile file(item.destination);
    // setFileTime() needs an open file, and read-only mode leaves the content untouched.
    if (file.open(QIODevice::ReadOnly)
        && file.setFileTime(*outcome.modificationDate, QFileDevice::FileModificationTime))
        return std::nullopt;
    return file.errorString();
}

TransferRequest Downloader::transferRequest(
    const DownloadRequest::Item& item, bool head, const std::optional<QDateTime>& ifModifiedSince) const
{
    TransferRequest request;
    request.url = item.url;
    request.method = head ? TransferRequest::Method::head : TransferRequest::Method::get;
    // The order sets the precedence, since setHeader() replaces earlier fields: shared fields,
    // then the item's, then the computed If-Modified-Since.
    const DownloadRequest::Headers& shared = m_request.requestHeaders();
    for (auto it = shared.cbegin(); it != shared.cend(); ++it)
        setHeader(request.headers, it.key(), it.value());
    for (auto it = item.requestHeaders.cbegin(); it != item.requestHeaders.cend(); ++it)
        setHeader(request.headers, it.key(), it.value());
    if (ifModifiedSince)
        setHeader(request.headers, QStringLiteral("If-Modified-Since"), HttpDate::format(*ifModifiedSince));
    // An item's 0 is a set value, so it lifts the limit even when the request says 60.
    request.timeout = idleTimeout(item.timeoutInterval.value_or(m_request.timeoutInterval()));
    return request;
}

DownloadRequest::CachePolicy Downloader::effectivePolicy(const DownloadRequest::Item& item) const
{
    return item.cachePolicy.value_or(m_request.cachePolicy());
}

// Queues the step instead of calling it, so many skipped items do not deepen the stack and a
// transfer's signal handler returns first. A queued step is dropped if the downloader is
// destroyed.
void Downloader::resume(std::function<void()> step)
{
    QMetaObject::invokeMethod(this, std::move(step), Qt::QueuedConnection);
}

void Downloader::endRun(const std::exception_ptr& error)
{
    // Tests whether a result exists, not whether it is an error: success stores a null pointer,
    // which still counts as ended.
    if (m_result)
        return;
    m_result = error;
    // The guarded pointer turns the later emission into nothing if the downloader is gone by then.
    MainQueue::async([alive = QPointer<Downloader>(this), error] {
        if (alive)
            emit alive->finished(error);
    });
}

Downloader::Progress Downloader::snapshot() const
{
    Progress progress;
    progress.bytesDownloaded = m_bytesDownloaded.value_or(0);
    progress.bytesExpectedToDownload = m_bytesExpectedToDownload;
    progress.itemIndex = m_currentItemIndex;
    progress.numberOfItems = int(m_request.items().size());
    progress.bytesDownloadedForItem = m_bytesDownloadedForItem.value_or(0);
    progress.bytesExpectedToDownloadForItem = m_bytesExpectedToDownloadForItem;
    return progress;
}

std::exception_ptr Downloader::downloadingError(const TransferError& error)
{
    // A cancelled transfer becomes a CancellationError, so callers can tell it from a network
    // failure by type.
    switch (error.kind) {
    case TransferError::Kind::cancelled:
        return std::make_exception_ptr(CancellationError());
    case TransferError::Kind::timedOut:
        return std::make_exception_ptr(DownloadingError::timeout(error));
    case TransferError::Kind::failed:
        break;
    }
    return std::make_exception_ptr(DownloadingError::network(error));
}
