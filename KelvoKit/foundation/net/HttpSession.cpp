// SPDX-License-Identifier: GPL-3.0-or-later
#include "HttpSession.h"

#include <QCoreApplication>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QTimer>

#include "foundation/system/MainQueue.h"

namespace
{

// Runs GET requests through one shared network manager and turns each ending into an
// HttpGetResult. get() makes the task and passes it to start(), directly on the main thread or
// else through the main queue. start() turns away cancelled tasks and refused addresses, then ties
// the bounds, an idle timer and the completion to the reply. When the reply finishes, resultOf()
// works out the cause, and the task's finish() guards the completion against a second call.
QPointer<QNetworkAccessManager>& sharedManager()
{
    static QPointer<QNetworkAccessManager> shared;
    return shared;
}

// Runs first thing when the application object goes, while its event queues
// still work: a request cut short leaves clean-up work on the manager's own
// network thread, which must end before those queues are torn down.
void deleteManager() { delete sharedManager().data(); }

// Main thread only; owned by the application object.
QNetworkAccessManager* manager()
{
    QPointer<QNetworkAccessManager>& shared = sharedManager();
    // The pointer is null before the first use and again once the manager has been deleted, so a
    // dead manager is not handed out.
    if (!shared) {
        shared = new QNetworkAccessManager(QCoreApplication::instance());
        qAddPostRoutine(deleteManager);
    }
    return shared;
}

HttpGetResult transportFailure(const QString& text, bool timedOut = false)
{
    HttpGetResult result;
    result.transportError = text;
    result.timedOut = timedOut;
    return result;
}

HttpGetResult refusedAddress(const QUrl& url)
{
    // toDisplayString leaves out a password held in the URL, so it does not reach the message.
    return transportFailure(QStringLiteral("%1 is not an accepted address.").arg(url.toDisplayString()));
}

// True for the errors that only describe the server's HTTP status: the
// request itself went through and the answer is complete.
bool isAnswer(QNetworkReply::NetworkError error)
{
    // Qt numbers its errors in blocks, which the two ranges cover: a 404 gives
    // ContentNotFoundError and counts as an answer, while ConnectionRefusedError lies outside
    // both.
    return error == QNetworkReply::NoError
        || (error >= QNetworkReply::ContentAccessDenied && error <= QNetworkReply::UnknownContentError)
        || (error >= QNetworkReply::InternalServerError && error <= QNetworkReply::UnknownServerError);
}

HttpGetResult resultOf(QNetworkReply* reply, ReplyBounds& bounds, const HttpDataTask& task, bool timedOut)
{
    // An aborted reply reports only that it was cancelled, so the recorded causes are examined
    // before its own error. A breach of the bounds outranks the idle time-out, which outranks
    // cancel().
    switch (bounds.breach()) {
    case ReplyBounds::Breach::none:
        break;
    case ReplyBounds::Breach::tooLarge: {
        HttpGetResult result = transportFailure(bounds.breachText());
        result.tooLarge = true;
        return result;
    }
    case ReplyBounds::Breach::deadline:
        return transportFailure(bounds.breachText(), true);
    case ReplyBounds::Breach::refusedAddress:
        return transportFailure(bounds.breachText());
    }
    if (timedOut)
        return transportFailure(QStringLiteral("The request timed out."), true);
    if (task.isCancelled())
        return transportFailure(QStringLiteral("The request was cancelled."));
    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    // Without a status no HTTP answer arrived. A 404 passes this test and is returned with its
    // status and body, not as a transport error.
    if (!status.isValid() || !isAnswer(reply->error()))
        return transportFailure(reply->errorString());
    HttpGetResult result;
    result.statusCode = status.toInt();
    result.body = bounds.takeBody();
    return result;
}

void start(const std::shared_ptr<HttpDataTask>& task,
    QNetworkRequest request,
    std::chrono::milliseconds timeout,
    const HttpSession::Completion& completion,
    const HttpSession::Options& options)
{
    // cancel() may have run while this call waited in the main queue, when there was no reply to
    // abort; without this test the request would still go out.
    if (task->isCancelled()) {
        if (task->finish())
            completion(transportFailure(QStringLiteral("The request was cancelled.")));
        return;
    }
    if (options.addressRule && !options.addressRule(request.url())) {
        if (task->finish())
            completion(refusedAddress(request.url()));
        return;
    }
    // Has to come before get(), since changes to the request no longer reach a reply already
    // started; request is this function's own copy.
    ReplyBounds::prepare(request, options.addressRule);
    QNetworkReply* reply = manager()->get(request);
    auto* bounds = new ReplyBounds(reply, options.limits, options.addressRule, true);
    // From here on cancel() can reach the reply.
    task->attach(reply);
    // The time-out counts from the last data that moved, as an idle limit.
    auto* idle = new QTimer(reply);
    idle->setSingleShot(true);
    // Shared by the two handlers below. The timer sets it before abort(), because abort() can emit
    // finished before it returns.
    auto timedOut = std::make_shared<bool>(false);
    QObject::connect(idle, &QTimer::timeout, reply, [reply, timedOut] {
        *timedOut = true;
        reply->abort();
    });
    // Progress restarts the full time-out: with 10 seconds and data at second 8, it expires at
    // second 18, so a slow but steady download goes on.
    QObject::connect(reply, &QNetworkReply::downloadProgress, idle, [idle, timeout] { idle->start(timeout); });
    QObject::connect(reply, &QNetworkReply::finished, reply, [reply, bounds, task, timedOut, completion] {
        // Deletion is deferred because the reply is still emitting this signal; the idle timer,
        // its child, goes with it.
        reply->deleteLater();
        if (task->finish())
            completion(resultOf(reply, *bounds, *task, *timedOut));
    });
    // Started before any progress, so that a server that never responds is caught as well.
    idle->start(timeout);
}

} // namespace

namespace HttpSession
{

std::shared_ptr<HttpDataTask> get(
    const QNetworkRequest& request, std::chrono::milliseconds timeout, Completion completion, Options options)
{
    auto task = std::make_shared<HttpDataTask>();
    // On the main thread start() runs inside this call, so for a refused address the completion is
    // called before get() returns.
    if (MainQueue::isMainThread()) {
        start(task, request, timeout, completion, options);
    } else {
        // Everything is captured by value, since the caller's arguments may be gone when the main
        // thread gets here.
        MainQueue::async([task, request, timeout, completion = std::move(completion), options = std::move(options)] {
            start(task, request, timeout, completion, options);
        });
    }
    return task;
}

} // namespace HttpSession
