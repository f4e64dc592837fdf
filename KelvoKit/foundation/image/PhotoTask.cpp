// SPDX-License-Identifier: GPL-3.0-or-later
#include "PhotoTask.h"

#include <filesystem>
#include <system_error>
#include <variant>

#include <QDateTime>
#include <QThreadPool>
#include <QFile>
#include <QFileInfo>

#include "foundation/system/DiagnosticPrint.h"
#include "foundation/system/ErrorText.h"
#include "foundation/identity/KelvoApp.h"
#include "foundation/system/LoadProgress.h"
#include "foundation/system/MainQueue.h"

namespace
{

// Gives up on a name after this many taken variants.
constexpr int maxNameVariants = 10000;

// "<stem>-<n><ext>" for the n-th name tried; the first try is the name itself.
QString nameVariant(const QString& name, int n)
{
    if (n == 1)
        return name;
    // Only the last dot counts, and a leading one is not an extension: the second try for
    // "a.tar.gz" is "a.tar-2.gz", for ".photo" it is ".photo-2".
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    const QString stem = dot > 0 ? name.left(dot) : name;
    const QString ext = dot > 0 ? name.mid(dot) : QString();
    return stem + QLatin1Char('-') + QString::number(n) + ext;
}

// Streams source into the new, empty file out; the text of the failure.
std::optional<QString> copyContents(const QString& source, QFile& out)
{
    QFile in(source);
    if (!in.open(QIODevice::ReadOnly))
        return in.errorString();
    // Reading 1 MiB at a time keeps memory use independent of the file's size.
    constexpr qint64 chunk = 1 << 20;
    while (!in.atEnd()) {
        const QByteArray data = in.read(chunk);
        if (in.error() != QFileDevice::NoError)
            return in.errorString();
        if (out.write(data) != data.size())
            return out.errorString();
    }
    // QFile buffers writes, so a full disk may show only here; without the flush such a copy could
    // be reported as a success.
    if (!out.flush())
        return out.errorString();
    return std::nullopt;
}

// Copies the file into folder under its own name or the first free variant.
// The name is claimed by creating the file exclusively, so concurrent copies
// and files already there are never overwritten. The copy, or the text of
// the failure.
std::variant<Url, QString> copyIntoFolder(const Url& file, const Url& folder)
{
    const QString name = file.lastPathComponent();
    for (int n = 1; n <= maxNameVariants; ++n) {
        const Url destination = folder.appendingPathComponent(nameVariant(name, n), false);
        QFile out(destination.path());
        if (!out.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
            // The open fails both for a taken name and for other reasons. Only a taken name is
            // worth another variant; a missing folder, for example, would fail for all of them.
            if (QFileInfo::exists(destination.path()))
                continue;
            return out.errorString();
        }
        if (const auto failure = copyContents(file.path(), out)) {
            // Removes the partial copy, so a failed item leaves no truncated file under the name
            // it claimed.
            out.remove();
            return QStringLiteral("Cannot copy ") + file.path() + QStringLiteral(": ") + *failure;
        }
        return destination;
    }
    return QStringLiteral("No free name for ") + name + QStringLiteral(" in ") + folder.path();
}

} // namespace

std::shared_ptr<PhotoTask> PhotoTask::create(QList<PhotoPickResult> pickResult)
{
    // make_shared needs a public constructor; the Private tag keeps outside code from calling it,
    // so every task is owned by a shared_ptr, as shared_from_this() requires.
    return std::make_shared<PhotoTask>(Private {}, std::move(pickResult));
}

PhotoTask::PhotoTask(Private, QList<PhotoPickResult> pickResult)
    : m_pickResult(std::move(pickResult))
{
}

PhotoTask::~PhotoTask() { DiagnosticPrint::line(QStringLiteral("Photo task released")); }

std::shared_ptr<PhotoTaskDelegate> PhotoTask::delegate() const
{
    // Returns a copy of the pointer, so the caller uses the delegate after the lock is gone and
    // keeps it alive meanwhile.
    const std::lock_guard lock(m_mutex);
    return m_delegate;
}

void PhotoTask::setDelegate(std::shared_ptr<PhotoTaskDelegate> delegate)
{
    const std::lock_guard lock(m_mutex);
    m_delegate = std::move(delegate);
}

void PhotoTask::start()
{
    // The exchange is atomic, so of several simultaneous calls just one sees false and goes on.
    if (m_started.exchange(true))
        return;
    // The start runs on Qt's pool and keeps the task alive while it runs;
    // the reference it holds goes back to the main thread, where the loads'
    // reports end.
    QThreadPool::globalInstance()->start([self = shared_from_this()]() mutable {
        self->main();
        MainQueue::async([self = std::move(self)] {});
    });
}

// Settles the folder before any load starts, because a completion may run inside
// loadFileRepresentation() and onLoaded() reads m_docTmpDir.
void PhotoTask::main()
{
    const QString stamp = QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    const Url folder = KelvoApp::getAppDocumentPath().appendingPathComponent(
        QStringLiteral("TMP/") + stamp + QStringLiteral("-FS") + QString::number(m_pickResult.size()), true);
    std::error_code error;
    std::filesystem::create_directories(std::filesystem::path(folder.path().toStdString()), error);
    if (error) {
        // The loads start even so. With m_docTmpDir unset, onLoaded() counts each arriving file as
        // failed, and the final report still comes, without a folder.
        DiagnosticPrint::line(QString::fromStdString(error.message()));
    } else {
        const std::lock_guard lock(m_mutex);
        m_docTmpDir = folder;
    }
    if (m_pickResult.isEmpty()) {
        // Without items countItem() never runs, so nothing else would trigger the final report.
        MainQueue::async([self = shared_from_this()] { self->finish(); });
        return;
    }
    for (const PhotoPickResult& result : m_pickResult)
        startLoad(result);
}

void PhotoTask::startLoad(const PhotoPickResult& result)
{
    // A null provider is treated like one without types: the item counts as failed, which keeps
    // the total reachable.
    const QStringList types = result.itemProvider ? result.itemProvider->registeredTypeIdentifiers() : QStringList();
    if (types.isEmpty()) {
        itemDone(true);
        return;
    }
    // The completion holds the task strongly, which keeps it alive while the load is pending, even
    // if the caller has dropped it.
    const auto progress = result.itemProvider->loadFileRepresentation(
        types.first(), [self = shared_from_this()](const std::optional<Url>& file, const std::exception_ptr& error) {
            self->onLoaded(file, error);
        });
    if (progress)
        observe(progress);
}

void PhotoTask::observe(const std::shared_ptr<LoadProgress>& progress)
{
    // Held weakly because the task stores the progress in m_progressHub; a strong reference in the
    // observer could close a cycle of task, progress and observer.
    const int token = progress->addObserver([weak = weak_from_this()] {
        if (const auto self = weak.lock())
            self->onProgressChanged();
    });
    {
        const std::lock_guard lock(m_mutex);
        // The load may have completed before its progress was returned, and finish() may already
        // have emptied the hub. An observation added after that would never be removed.
        if (!m_observationsEnded) {
            m_progressHub.push_back({ progress, token });
            return;
        }
    }
    // Every item was counted before this load's progress arrived.
    progress->removeObserver(token);
}

void PhotoTask::onLoaded(const std::optional<Url>& file, const std::exception_ptr& error)
{
    // An error alone does not fail the item, since a file may come with a warning; the missing
    // file below decides.
    if (error)
        DiagnosticPrint::line(localizedDescription(error));
    if (!file) {
        itemDone(true);
        return;
    }
    std::optional<Url> folder;
    {
        const std::lock_guard lock(m_mutex);
        folder = m_docTmpDir;
    }
    if (!folder) {
        itemDone(true);
        DiagnosticPrint::line(QStringLiteral("No folder to copy ") + file->path() + QStringLiteral(" into"));
        return;
    }
    const auto copied = copyIntoFolder(*file, *folder);
    if (const auto* destination = std::get_if<Url>(&copied)) {
        const std::lock_guard lock(m_mutex);
        // Stored before the item is posted for counting, so finish(), which follows the last
        // count, sees every copied file.
        m_finalResults.append(*destination);
        itemDone(false);
        return;
    }
    itemDone(true);
    DiagnosticPrint::line(std::get<QString>(copied));
}

// Called from the pool or a provider's thread. Posting moves the counting to the main thread, so
// the final report is also made there.
void PhotoTask::itemDone(bool failed)
{
    MainQueue::async([self = shared_from_this(), failed] { self->countItem(failed); });
}

void PhotoTask::countItem(bool failed)
{
    qsizetype counted = 0;
    {
        const std::lock_guard lock(m_mutex);
        if (failed) {
            ++m_currentErrorCount;
        } else {
            ++m_currentFinishedCount;
        }
        counted = m_currentErrorCount + m_currentFinishedCount;
    }
    // With three photos, two copied and one failed give 2 + 1 = 3 and end the task. Equality is
    // met once, provided each completion is called exactly once.
    if (counted == m_pickResult.size())
        finish();
}

void PhotoTask::finish()
{
    QList<Url> results;
    std::optional<Url> folder;
    std::shared_ptr<PhotoTaskDelegate> delegate;
    std::vector<Observation> observations;
    {
        // Everything needed is taken out under the lock and used after it. The mutex is not
        // recursive, so a delegate that calls setDelegate() from its report would otherwise
        // deadlock.
        const std::lock_guard lock(m_mutex);
        results = m_finalResults;
        folder = m_docTmpDir;
        delegate = m_delegate;
        observations.swap(m_progressHub);
        m_observationsEnded = true;
    }
    if (delegate)
        delegate->photoTaskDidFinish(results, folder);
    for (const Observation& observation : observations)
        observation.progress->removeObserver(observation.token);
}

// Recomputes the total from scratch at each change. With four items, one failed and two loads at
// 0.5, the result is (1 + 1.0) / 4 = 0.5. Finished loads stay in the hub, so they keep
// contributing their fraction until finish().
void PhotoTask::onProgressChanged()
{
    double sum = 0.0;
    int failed = 0;
    {
        const std::lock_guard lock(m_mutex);
        for (const Observation& observation : m_progressHub)
            sum += observation.progress->fractionCompleted();
        failed = m_currentErrorCount;
    }
    // Not clamped: a reading can pass 1 while a failed load's progress runs on.
    const auto progress = static_cast<float>((failed + sum) / static_cast<double>(m_pickResult.size()));
    MainQueue::async([self = shared_from_this(), progress] {
        // The delegate is read on delivery, not when the value was computed, so a replacement set
        // in between receives the report.
        if (const auto delegate = self->delegate())
            delegate->photoTaskDidUpdate(progress);
    });
}
