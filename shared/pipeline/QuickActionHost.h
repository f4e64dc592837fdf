// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <atomic>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>

#include <QList>
#include <QObject>
#include <QStringList>

#include "foundation/url/Url.h"
#include "pipeline/ExtensionContext.h"

class ItemProvider;

// The file manager's side of a Quick Action request on this desktop. The
// file manager starts the Quick Action program with the selected files; this
// host turns them into the request the program receives (one input item,
// one attachment per file, typed by its content). When the program completes
// the request, the host asks each returned item for its file, one after
// another as a file manager does (the program makes that row's result then),
// and once the last one has answered places the files beside the selected
// files they were made from; then the completion is called and finished()
// emitted. A request the user cancels meanwhile places nothing: the host asks
// for no further file once the one being made has answered, and removes the
// files already handed over.
//
// Returned items say which selected file they stand for
// (ItemProvider::sourceURL()): the rows are made in the order the loads
// finish, and two selected files may share a name, so neither the order nor
// the result's name leads back to the source.
//
// A placed file keeps the name it was handed over with; when that name is
// taken in the source's folder, "_" and a fresh id go before the extension
// until a free name is found, so nothing is ever overwritten. The file is
// moved (copied, then renamed, across file systems) and its emptied result
// folder removed. A file that cannot be placed beside its source (a
// read-only or vanished folder) is placed in the user's pictures folder by
// the same rule, so it is kept where the user finds it; the failure is
// logged and reported with placementFailed().
//
// exitStatus() is what the program ends with, so the file manager's scripts
// can tell whether every selected image got its result.
//
// Threads: the request's calls come on the main thread; the returned files
// are asked for and placed on a worker thread of the host's own, which the
// destructor waits for. The completion and finished() come on the main
// thread.
class QuickActionHost final : public QObject, public ExtensionContext
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(QuickActionHost)

public:
    // The files of a file manager's command line (CommandLineFiles::
    // arguments), as CommandLineFiles::absolutePaths() takes them: an
    // existing file wins, then file URLs; other URLs (printed) and empty
    // arguments are left out, and so are items that are there but are not
    // regular files (folders, pipes, devices: never opened), each logged.
    static QList<Url> fileURLs(const QStringList& arguments);

    // A request for these files, in their order.
    explicit QuickActionHost(const QList<Url>& files);
    // Waits until the returned files asked for so far are placed.
    ~QuickActionHost() override;

    QList<ExtensionItem> inputItems() const override;
    // Starts answering the request on the worker thread: each returned image
    // item is asked for its file in turn, the files are placed, then
    // completionHandler (not expired) is called and finished() emitted. A
    // request ends once: a second completion, or one after a cancellation,
    // is ignored.
    void completeRequest(
        const QList<ExtensionItem>& returningItems, std::function<void(bool expired)> completionHandler) override;
    // Ends the request with nothing more placed: at once before it is
    // completed; while its files are asked for, once the file being made has
    // answered (the files handed over are removed; the completion is not
    // called); while they are placed, once the file being placed is in place
    // (the others are removed). Ignored once the request has ended.
    void cancelRequest(int errorCode) override;

    // Blocks until the worker has stopped: every returned file asked for and
    // placed, or dropped after a cancellation. At once when none runs.
    void waitForPlacement();

    // The error code of a cancelled request; none otherwise.
    std::optional<int> cancelErrorCode() const;
    // The files placed, in the order placed (beside their sources, or in the
    // pictures folder when that failed).
    QList<Url> placedFiles() const;
    // The request has ended and everything it returned has been placed.
    bool isFinished() const { return m_finished; }

    // The program's exit status for the request: 0 when it was completed
    // and every returned item's file was placed beside its source (a request
    // without input items completed without rows included); 1 otherwise:
    // cancelled, not ended, a row without a result (failed, or not reached
    // after a stop), a result kept elsewhere, input items none of which
    // became a row.
    int exitStatus() const;

signals:
    // The request was cancelled, or completed and its returned files placed.
    void finished();
    // A result made from source could not be placed beside it; message says
    // where it was kept, or that it could not be kept. Emitted on the main
    // thread.
    void placementFailed(const Url& source, const QString& message);

private:
    // A returned file and the selected file it was made from.
    struct Result {
        Url file;
        Url source;
    };

    // The worker: asks for the files, then places them or drops them.
    void answer(const QList<std::shared_ptr<ItemProvider>>& providers,
        const std::function<void(bool expired)>& completionHandler);
    // The file the provider hands over; none when it gives none.
    static std::optional<Url> requestFile(ItemProvider& provider);
    // Places file beside source; false when it went elsewhere or nowhere.
    bool place(const Url& file, const Url& source);
    // Moves file into folder under its own name or a free suffixed one;
    // the placed file, or none with the reason.
    std::optional<Url> moveInto(const Url& file, const Url& folder, QString& reason);
    // Removes a returned file that is not placed, and its result folder.
    static void discard(const Url& file);
    // Posts the end of the request to the main thread: completionHandler
    // (when given), then finished().
    void finish(const std::function<void(bool expired)>& completionHandler = {});

    ExtensionItem m_inputItem;
    // Main thread: completed or cancelled.
    bool m_ended = false;
    std::atomic<bool> m_finished = false;
    std::atomic<bool> m_succeeded = false;
    std::thread m_worker;

    mutable std::mutex m_mutex;
    // Under m_mutex: a cancellation the worker has not yet seen, and
    // whether the worker has begun placing, and whether it has placed all.
    bool m_cancelPending = false;
    bool m_placing = false;
    bool m_answered = false;
    std::optional<int> m_cancelErrorCode;
    QList<Url> m_placedFiles;
};
