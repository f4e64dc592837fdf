// SPDX-License-Identifier: GPL-3.0-or-later
#include "pipeline/QuickActionHost.h"

#include <condition_variable>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "foundation/files/CommandLineFiles.h"
#include "foundation/files/FilePlacement.h"
#include "foundation/files/StagingCleanup.h"
#include "foundation/system/XdgDirs.h"
#include "settings/AppText.h"
#include "reporting/LogMan.h"
#include "foundation/identity/UIDKit.h"
#include "foundation/text/UrlNaming.h"
#include "pipeline/ItemProvider.h"

namespace
{

// Fresh names tried for one file before giving up; a random id is taken
// again only by a folder that fills as fast as we look.
constexpr int placementAttempts = 100;

} // namespace

QList<Url> QuickActionHost::fileURLs(const QStringList& arguments)
{
    QList<Url> urls;
    const QStringList paths = CommandLineFiles::absolutePaths(arguments);
    for (const QString& path : paths) {
        // Looked at without opening: a named pipe or a device would block
        // the first read of it.
        const QFileInfo item(path);
        // Only items that exist are judged here: a path with nothing behind it passes and stays in
        // the list. QFileInfo follows links, so a link to a regular file counts as one.
        if (item.exists() && !item.isFile()) {
            LogMan::shared().warn(QStringLiteral("Not a regular file, left out: ") + path);
            continue;
        }
        urls.append(Url::fileURLWithPath(path));
    }
    return urls;
}

QuickActionHost::QuickActionHost(const QList<Url>& files)
{
    for (const Url& file : files)
        m_inputItem.attachments.append(ItemProvider::create(file));
}

QuickActionHost::~QuickActionHost()
{
    // No further file is asked for; the one being made is waited for.
    {
        const std::lock_guard lock(m_mutex);
        // Once placing has begun the flag is left alone, so the files already handed over still
        // reach their folders. Before that, the worker sees the flag and removes them.
        if (!m_placing)
            m_cancelPending = true;
    }
    // The worker uses this object's members, and destroying a std::thread that is still joinable
    // would end the program.
    waitForPlacement();
}

QList<ExtensionItem> QuickActionHost::inputItems() const { return { m_inputItem }; }

void QuickActionHost::completeRequest(
    const QList<ExtensionItem>& returningItems, std::function<void(bool expired)> completionHandler)
{
    if (m_ended)
        return;
    // Set before the worker starts, so no second completion can assign to a running m_worker,
    // which would end the program.
    m_ended = true;

    // The program hands the selected files back too; only the results are
    // asked for.
    QList<std::shared_ptr<ItemProvider>> returned;
    for (const ExtensionItem& item : returningItems) {
        for (const std::shared_ptr<ItemProvider>& provider : item.attachments) {
            // The comparison is by pointer: a provider the program made itself is kept, even when
            // it stands for one of the selected files.
            if (!m_inputItem.attachments.contains(provider)
                && provider->hasItemConformingToTypeIdentifier(ItemProvider::imageTypeIdentifier))
                returned.append(provider);
        }
    }
    // The thread gets its own copies of the list and the completion, so the providers live until
    // it is done with them, whatever the caller drops.
    m_worker
        = std::thread([this, returned, completion = std::move(completionHandler)] { answer(returned, completion); });
}

void QuickActionHost::cancelRequest(int errorCode)
{
    // A thread stays joinable after its function has returned, until it is joined. This branch is
    // therefore also taken when the worker is already done, and m_answered tells the two cases
    // apart.
    if (m_worker.joinable()) {
        // Completed: the worker drops what it has not placed yet.
        const std::lock_guard lock(m_mutex);
        // The first cancellation counts; a later one does not change its error code.
        if (m_cancelPending || m_answered)
            return;
        m_cancelPending = true;
        m_cancelErrorCode = errorCode;
        return;
    }
    // No worker is running here. Either the request has ended already, or it was never completed
    // and is ended below without a completion call.
    if (m_ended)
        return;
    m_ended = true;
    {
        const std::lock_guard lock(m_mutex);
        m_cancelErrorCode = errorCode;
    }
    finish();
}

void QuickActionHost::waitForPlacement()
{
    if (m_worker.joinable())
        m_worker.join();
}

std::optional<int> QuickActionHost::cancelErrorCode() const
{
    const std::lock_guard lock(m_mutex);
    return m_cancelErrorCode;
}

QList<Url> QuickActionHost::placedFiles() const
{
    const std::lock_guard lock(m_mutex);
    // A copy taken under the lock, because the worker may be appending to the list meanwhile.
    return m_placedFiles;
}

int QuickActionHost::exitStatus() const { return m_succeeded ? 0 : 1; }

void QuickActionHost::answer(
    const QList<std::shared_ptr<ItemProvider>>& providers, const std::function<void(bool expired)>& completionHandler)
{
    const auto cancelPending = [this] {
        const std::lock_guard lock(m_mutex);
        return m_cancelPending;
    };
    QList<Result> results;
    bool everyRow = true;
    for (const std::shared_ptr<ItemProvider>& provider : providers) {
        // The flag is never cleared again, so leaving the loop here leads to the cancelled branch
        // below, which removes what was collected.
        if (cancelPending())
            break;
        const std::optional<Url> source = provider->sourceURL();
        const std::optional<Url> file = requestFile(*provider);
        if (!file) {
            // One row without a file does not stop the others; it only turns the exit status to 1.
            everyRow = false;
            continue;
        }
        // Without a source there is no folder to place the file in, so it is removed and counts as
        // a missing result.
        if (!source) {
            LogMan::shared().error(QStringLiteral("No selected file for ") + file->absoluteString());
            discard(*file);
            everyRow = false;
            continue;
        }
        results.append({ *file, *source });
    }

    bool cancelled = false;
    {
        const std::lock_guard lock(m_mutex);
        cancelled = m_cancelPending;
        // Read and set under one lock, so the destructor either cancels before placing starts or
        // finds it started, with no gap between.
        m_placing = !cancelled;
    }
    if (cancelled) {
        for (const Result& result : std::as_const(results))
            discard(result.file);
        finish();
        return;
    }
    // A request asked for files, none of which gave a result, did nothing.
    if (providers.isEmpty() && !m_inputItem.attachments.isEmpty())
        everyRow = false;
    for (qsizetype index = 0; index < results.size(); ++index) {
        // Cancelled meanwhile (the program is ending): nothing more is
        // placed, the rest is removed.
        if (cancelPending()) {
            // Starts with the current file, which is not placed yet. With three results and a
            // cancellation seen at index 1, the first stays placed and the second and third are
            // removed.
            for (const Result& result : results.mid(index))
                discard(result.file);
            finish();
            return;
        }
        // place() stands first so that it runs even when an earlier row has failed; the other way
        // round, && would skip it.
        everyRow = place(results[index].file, results[index].source) && everyRow;
    }
    {
        const std::lock_guard lock(m_mutex);
        m_answered = true;
    }
    // Stored before the end is posted, so a receiver of finished() reads the right exitStatus().
    // The cancelled paths leave it false.
    m_succeeded = everyRow;
    finish(completionHandler);
}

// Turns the provider's callback into a blocking call on the worker. The provider must call back,
// with or without a file, as nothing else ends the wait.
std::optional<Url> QuickActionHost::requestFile(ItemProvider& provider)
{
    struct Answer {
        std::mutex mutex;
        std::condition_variable answered;
        bool done = false;
        std::optional<Url> file;
    };
    // Shared with the callback, so a repeated call that comes after this method has returned still
    // finds a live mutex.
    const auto answer = std::make_shared<Answer>();
    provider.loadFileRepresentation(
        ItemProvider::imageTypeIdentifier, [answer](const std::optional<Url>& file, bool, const std::exception_ptr&) {
            const std::lock_guard lock(answer->mutex);
            if (answer->done)
                return;
            answer->done = true;
            answer->file = file;
            answer->answered.notify_all();
        });
    std::unique_lock lock(answer->mutex);
    // The condition also covers a callback that ran before the wait began, even inside
    // loadFileRepresentation() itself.
    answer->answered.wait(lock, [&answer] { return answer->done; });
    return answer->file;
}

bool QuickActionHost::place(const Url& file, const Url& source)
{
    // Beside the selected file, also when it is reached through a link of
    // the command line's.
    const Url folder = Url::fileURLWithPath(CommandLineFiles::folderOf(source.path()), true);
    QString reason;
    std::optional<Url> placed = moveInto(file, folder, reason);
    QString message;
    if (!placed) {
        LogMan::shared().error(QStringLiteral("Could not place ") + file.absoluteString() + QStringLiteral(" in ")
            + folder.absoluteString() + QStringLiteral(": ") + reason);
        // Kept where the user finds it rather than in a cache folder.
        const QString pictures = XdgDirs::picturesDir();
        QDir().mkpath(pictures);
        QString picturesReason;
        placed = moveInto(file, Url::fileURLWithPath(pictures, true), picturesReason);
        if (placed) {
            message = AppText::textResultSavedInstead().arg(folder.path(), placed->path());
            LogMan::shared().warn(QStringLiteral("Placed ") + placed->absoluteString() + QStringLiteral(" instead"));
        } else {
            // The row's message gives the reason of the first failure, beside the source; the one
            // for the pictures folder goes to the log.
            message = AppText::textFailToWriteResultTo() + QLatin1Char(' ') + folder.absoluteString()
                + QStringLiteral(": ") + reason;
            LogMan::shared().error(QStringLiteral("Could not place ") + file.absoluteString() + QStringLiteral(" in ")
                + pictures + QStringLiteral(": ") + picturesReason);
        }
    }
    if (placed) {
        // The folder was made for this one file.
        QDir().rmdir(file.deletingLastPathComponent().path());
        const std::lock_guard lock(m_mutex);
        m_placedFiles.append(*placed);
    }
    if (!message.isEmpty()) {
        // Posted because this runs on the worker. It is queued to the same object before the end
        // of the request is, so placementFailed() arrives ahead of finished().
        QMetaObject::invokeMethod(
            this, [this, source, message] { emit placementFailed(source, message); }, Qt::QueuedConnection);
    }
    // Both fallback outcomes set a message, so a file kept in the pictures folder also counts as
    // not placed beside its source.
    return message.isEmpty();
}

std::optional<Url> QuickActionHost::moveInto(const Url& file, const Url& folder, QString& reason)
{
    StagingCleanup::sweepOutputFolder(folder.path());
    const Url wanted = folder.appendingPathComponent(file.lastPathComponent(), false);
    Url destination = wanted;
    // The first try uses the file's own name, which leaves up to 99 tries with a suffix.
    for (int attempt = 0; attempt < placementAttempts; ++attempt) {
        const FilePlacement::MoveResult result = FilePlacement::moveNoReplace(file.path(), destination.path());
        if (result.moved)
            return destination;
        // Another name helps only when the name was taken; other errors end the search at once.
        if (!result.destinationTaken) {
            reason = result.errorText;
            return std::nullopt;
        }
        // Built from the wanted name each time, so suffixes do not pile up: a.png becomes
        // a_<id>.png, then a.png with another id.
        destination = UrlExt::renameByAddUUID(wanted, UIDKit::uuid());
    }
    reason = QStringLiteral("no free name for ") + wanted.absoluteString();
    return std::nullopt;
}

void QuickActionHost::discard(const Url& file)
{
    // The file goes first, since rmdir removes only an empty folder.
    QFile::remove(file.path());
    // The folder was made for this one file.
    QDir().rmdir(file.deletingLastPathComponent().path());
}

void QuickActionHost::finish(const std::function<void(bool expired)>& completionHandler)
{
    // Queued to this object, so the call runs on its thread and is dropped if the host is
    // destroyed first.
    QMetaObject::invokeMethod(
        this,
        [this, completionHandler] {
            if (completionHandler)
                completionHandler(false);
            // Set between the two: isFinished() is still false inside the completion and already
            // true for receivers of finished().
            m_finished = true;
            emit finished();
        },
        Qt::QueuedConnection);
}
