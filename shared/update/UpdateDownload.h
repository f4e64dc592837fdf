// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <atomic>
#include <exception>
#include <functional>
#include <memory>
#include <optional>

#include <QByteArray>
#include <QFuture>
#include <QFutureWatcher>
#include <QObject>
#include <QPointer>
#include <QString>

#include "foundation/url/Url.h"
#include "update/AppcastItem.h"

class Downloader;

// Downloads the file of one update into a folder and keeps it only when it is
// the file the feed announced: exactly its length and, when the feed gives
// one, its SHA-256. The file arrives under a hidden staging name, is checked
// (the digest on a pool thread), and is then moved to its own name without
// ever replacing a file: a taken name gets a fresh suffix. A file that fails
// a check is removed; nothing is installed or run.
//
// Lives on the main thread; handlers are called there. Destroying it stops
// the transfer, waits for the digest and removes what it staged.
class UpdateDownload final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(UpdateDownload)

public:
    using ProgressHandler = std::function<void(double fraction)>;
    // The placed file, or the error (DownloadingError, UpdateDownloadError).
    using Completion = std::function<void(const std::optional<Url>& file, const std::exception_ptr& error)>;

    // The longest time without data moving, in seconds.
    static constexpr double timeoutInterval = 60;

    UpdateDownload(AppcastItem item, QString folder, QObject* parent = nullptr);
    ~UpdateDownload() override;

    // Starts the download. progress gets the fraction of the announced length
    // received so far; completion is called once, on a later turn of the
    // event loop, unless this is destroyed first. Call once.
    void start(ProgressHandler progress, Completion completion);

    // The name the file is kept under: the last component of the download
    // address, or "Lumvane-<version>" when that is no plain file name.
    static QString fileName(const AppcastItem& item);

private:
    void onTransferEnded(const std::exception_ptr& error);
    void onDigestReady();
    void place();
    void fail(const std::exception_ptr& error);
    void finish(const std::optional<Url>& file, const std::exception_ptr& error);
    void discardStaging();

    const AppcastItem m_item;
    const QString m_folder;
    QString m_stagingPath;
    ProgressHandler m_progress;
    Completion m_completion;
    QPointer<Downloader> m_downloader;
    // Set when more data arrived than announced; the transfer is then stopped.
    bool m_overran = false;
    std::shared_ptr<std::atomic<bool>> m_stop = std::make_shared<std::atomic<bool>>(false);
    QFuture<QByteArray> m_digest;
    QFutureWatcher<QByteArray> m_digestWatcher;
};
