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
// one attachment per file, typed by its content) and, once the program has
// completed the request, asks each returned item for its file, one after
// another as a file manager does, and places it beside the selected file it
// was made from.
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
// Threads: the request's calls come on the main thread; the returned files
// are asked for and placed on a worker thread of the host's own, which the
// destructor waits for. finished() is emitted on the main thread.
class QuickActionHost final : public QObject, public ExtensionContext
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(QuickActionHost)

public:
    // The files of a file manager's command line: absolute or relative paths
    // (relative to the working folder) or file URLs; anything else, empty
    // arguments and items that are there but are not regular files (folders,
    // pipes, devices: never opened) are left out, each of the last logged.
    static QList<Url> fileURLs(const QStringList& arguments);

    // A request for these files, in their order.
    explicit QuickActionHost(const QList<Url>& files);
    // Waits until the returned files asked for so far are placed.
    ~QuickActionHost() override;

    QList<ExtensionItem> inputItems() const override;
    // Calls completionHandler (not expired) before returning, then asks for
    // and places the returned files on the worker thread. A request ends
    // once: a second completion or a cancellation afterwards is ignored.
    void completeRequest(
        const QList<ExtensionItem>& returningItems, std::function<void(bool expired)> completionHandler) override;
    // Ends the request with nothing placed.
    void cancelRequest(int errorCode) override;

    // Blocks until every returned file has been asked for and placed; at
    // once when none is being placed.
    void waitForPlacement();

    // The error code of a cancelled request; none otherwise.
    std::optional<int> cancelErrorCode() const;
    // The files placed beside their sources, in the order placed.
    QList<Url> placedFiles() const;
    // The request has ended and everything it returned has been placed.
    bool isFinished() const { return m_finished; }

signals:
    // The request was cancelled, or completed and its returned files placed.
    void finished();
    // A result made from source could not be placed beside it; message says
    // where it was kept, or that it could not be kept. Emitted on the main
    // thread.
    void placementFailed(const Url& source, const QString& message);

private:
    // Asks each returned provider for its file in turn and places it.
    void placeReturnedFiles(const QList<std::shared_ptr<ItemProvider>>& providers);
    // The file the provider hands over; none when it gives none.
    static std::optional<Url> requestFile(ItemProvider& provider);
    void place(const Url& file, const Url& source);
    // Moves file into folder under its own name or a free suffixed one;
    // the placed file, or none with the reason.
    std::optional<Url> moveInto(const Url& file, const Url& folder, QString& reason);
    void finish();

    ExtensionItem m_inputItem;
    bool m_ended = false;
    std::atomic<bool> m_finished = false;
    std::thread m_worker;

    mutable std::mutex m_mutex;
    std::optional<int> m_cancelErrorCode;
    QList<Url> m_placedFiles;
};
