// SPDX-License-Identifier: GPL-3.0-or-later
#include "update/UpdateDownload.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPromise>
#include <QRegularExpression>
#include <QThreadPool>

#include "download/DownloadRequest.h"
#include "download/Downloader.h"
#include "foundation/files/FilePlacement.h"
#include "foundation/identity/UIDKit.h"
#include "foundation/text/UrlNaming.h"
#include "update/UpdateDownloadError.h"

namespace
{

// Fetches an update into a hidden staging file, checks it and moves it to its final name. Control
// runs from start() to onTransferEnded(), then through onDigestReady() when the feed gave a
// digest, and on to place(). Failures on this path go through fail(), which removes the staging
// file, and both outcomes end in finish(), which gives up the completion. The staging path doubles
// as the ownership mark: while it is set, the file is this object's to delete.
constexpr int placementAttempts = 16;
constexpr qint64 digestBlockSize = 1 << 20;

// The SHA-256 of the file as lower-case hex, computed on a pool thread; empty
// when the file cannot be read or stop is set.
QFuture<QByteArray> sha256Of(const QString& path, const std::shared_ptr<std::atomic<bool>>& stop)
{
    // Shared because the pool's task must be copyable and QPromise can only be moved.
    auto promise = std::make_shared<QPromise<QByteArray>>();
    QFuture<QByteArray> future = promise->future();
    // Started before the task is queued, so the destructor sees a running digest and waits even if
    // no thread has picked it up yet.
    promise->start();
    QThreadPool::globalInstance()->start([promise, path, stop] {
        QByteArray digest;
        QFile file(path);
        if (file.open(QIODevice::ReadOnly)) {
            QCryptographicHash hash(QCryptographicHash::Sha256);
            // The stop flag is read once per block, so a cancelled digest ends after at most one
            // more block of 1 MiB.
            while (!stop->load()) {
                const QByteArray block = file.read(digestBlockSize);
                if (block.isEmpty())
                    break;
                hash.addData(block);
            }
            // An empty block means the end of the file or a read error. Only a complete,
            // error-free read yields a digest; otherwise it stays empty and onDigestReady()
            // reports a failure.
            if (!stop->load() && file.error() == QFileDevice::NoError)
                digest = hash.result().toHex();
        }
        promise->addResult(digest);
        promise->finish();
    });
    return future;
}

// Accepts a name that stays inside the folder and is not hidden: no slash, backslash or control
// character, no leading dot, 1 to 200 UTF-16 units. "Lumvane-1.2.tar.gz" passes; ".." does not.
bool isPlainFileName(const QString& name)
{
    static const QRegularExpression unsafe(QStringLiteral(R"([/\\\x00-\x1f\x7f])"));
    return !name.isEmpty() && !name.startsWith(QLatin1Char('.')) && name.size() <= 200 && !name.contains(unsafe);
}

} // namespace

UpdateDownload::UpdateDownload(AppcastItem item, QString folder, QObject* parent)
    : QObject(parent)
    , m_item(std::move(item))
    , m_folder(std::move(folder))
{
    connect(&m_digestWatcher, &QFutureWatcherBase::finished, this, &UpdateDownload::onDigestReady);
}

UpdateDownload::~UpdateDownload()
{
    // The order matters: the flag shortens the digest, disconnecting keeps onDigestReady() from
    // running on a dying object, and the wait ends the reading before the staging file is removed.
    m_stop->store(true);
    m_digestWatcher.disconnect(this);
    if (m_digest.isStarted() && !m_digest.isFinished())
        m_digest.waitForFinished();
    discardStaging();
}

QString UpdateDownload::fileName(const AppcastItem& item)
{
    QString name = item.enclosureURL.lastPathComponent();
    if (isPlainFileName(name))
        return name;
    static const QRegularExpression notVersion(QStringLiteral(R"([^A-Za-z0-9._-])"));
    // Characters outside the set become underscores, so version "1.2/beta 3" gives
    // "Lumvane-1.2_beta_3".
    return QStringLiteral("Lumvane-") + QString(item.version).replace(notVersion, QStringLiteral("_"));
}

void UpdateDownload::start(ProgressHandler progress, Completion completion)
{
    m_progress = std::move(progress);
    m_completion = std::move(completion);
    if (m_folder.isEmpty() || !QDir().mkpath(m_folder)) {
        // Queued so that the completion does not run inside start(); with this as context, the
        // call is dropped if the object is destroyed first.
        QMetaObject::invokeMethod(
            this,
            [this] { fail(std::make_exception_ptr(UpdateDownloadError::noFolder(m_folder))); },
            Qt::QueuedConnection);
        return;
    }
    // Staged in the target folder, so the final move stays within one directory. The UUID keeps
    // two downloads of the same item apart.
    m_stagingPath = QDir(m_folder).filePath(
        QStringLiteral(".") + fileName(m_item) + QStringLiteral(".") + UIDKit::uuid() + QStringLiteral(".part"));
    m_downloader = new Downloader(DownloadRequest(m_item.enclosureURL, m_stagingPath)
                                      .cachePolicy(DownloadRequest::CachePolicy::reloadIgnoringLocalCacheData)
                                      .timeoutInterval(timeoutInterval),
        this);
    connect(m_downloader, &Downloader::progressed, this, [this](const Downloader::Progress& progress) {
        if (m_overran)
            return;
        // Reaching the announced length is fine; one byte more is not. With 1234 announced, 1235
        // received stops the transfer.
        if (progress.bytesDownloadedForItem > m_item.contentLength) {
            // Stopped on a later turn: not from inside the transfer's own event.
            m_overran = true;
            QMetaObject::invokeMethod(
                this,
                [this] {
                    if (m_downloader)
                        m_downloader->cancel();
                },
                Qt::QueuedConnection);
            return;
        }
        // The overrun test above keeps the fraction at or below 1: 617 of 1234 bytes gives 0.5.
        if (m_progress)
            m_progress(double(progress.bytesDownloadedForItem) / double(m_item.contentLength));
    });
    connect(m_downloader, &Downloader::finished, this, &UpdateDownload::onTransferEnded);
}

void UpdateDownload::onTransferEnded(const std::exception_ptr& error)
{
    // Tested before the error, so an overrun is reported as a wrong length whatever the transfer
    // ended with.
    if (m_overran)
        return fail(std::make_exception_ptr(UpdateDownloadError::lengthMismatch(m_item.contentLength)));
    if (error)
        return fail(error);
    // Catches a file that came out short. A missing one has size 0 and fails as well, since the
    // announced length is positive.
    if (QFileInfo(m_stagingPath).size() != m_item.contentLength)
        return fail(std::make_exception_ptr(UpdateDownloadError::lengthMismatch(m_item.contentLength)));
    if (!m_item.sha256)
        return place();
    m_digest = sha256Of(m_stagingPath, m_stop);
    m_digestWatcher.setFuture(m_digest);
}

void UpdateDownload::onDigestReady()
{
    // result() needs a stored result, so the count is checked first.
    const QByteArray digest = m_digest.resultCount() > 0 ? m_digest.result() : QByteArray();
    if (digest.isEmpty()) {
        return fail(
            std::make_exception_ptr(UpdateDownloadError::placement(tr("the downloaded file could not be read back"))));
    }
    // Both sides are lower-case hex, so a plain comparison is enough.
    if (QString::fromLatin1(digest) != *m_item.sha256)
        return fail(std::make_exception_ptr(UpdateDownloadError::checksumMismatch()));
    place();
}

void UpdateDownload::place()
{
    const Url wanted = Url::fileURLWithPath(QDir(m_folder).filePath(fileName(m_item)), false);
    Url destination = wanted;
    // Tries the plain name first, then up to 15 suffixed ones. Only a taken name leads to another
    // try; other move errors end the download at once.
    for (int attempt = 0; attempt < placementAttempts; ++attempt) {
        const FilePlacement::MoveResult result = FilePlacement::moveNoReplace(m_stagingPath, destination.path());
        if (result.moved) {
            // The file has left staging, so nothing may delete it under the old path any more.
            m_stagingPath.clear();
            return finish(destination, nullptr);
        }
        if (!result.destinationTaken)
            return fail(std::make_exception_ptr(UpdateDownloadError::placement(result.errorText)));
        // Built from the wanted name, not the last one tried, so suffixes do not pile up.
        destination = UrlExt::renameByAddUUID(wanted, UIDKit::uuid());
    }
    fail(std::make_exception_ptr(UpdateDownloadError::placement(tr("no free file name in %1").arg(m_folder))));
}

void UpdateDownload::fail(const std::exception_ptr& error)
{
    // Removed before the completion runs, so its receiver finds no leftover file.
    discardStaging();
    finish(std::nullopt, error);
}

void UpdateDownload::finish(const std::optional<Url>& file, const std::exception_ptr& error)
{
    m_progress = nullptr;
    // Emptied before the call, so a second finish() finds nothing to call, and the local copy
    // stays alive while it runs.
    if (const Completion completion = std::exchange(m_completion, nullptr))
        completion(file, error);
}

void UpdateDownload::discardStaging()
{
    if (!m_stagingPath.isEmpty())
        QFile::remove(m_stagingPath);
    m_stagingPath.clear();
}
