// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <functional>
#include <optional>

#include <QElapsedTimer>
#include <QObject>
#include <QString>

#include "catalogue/RModel.h"
#include "models/ModelDownloadEnd.h"

class Downloader;
class ModelDownloadJob;

// The model downloads of this process: at most one runs at a time, whichever
// models page started it, so a page shown again (a new model manager) sees
// the running download, refuses a second one and stops the running one.
//
// It keeps the catalogue rows current: every change of a row's state,
// progress or error text is written to the shared database and announced
// with recordChanged(). While a transfer runs, every progress report is
// announced, but written at most every progressWriteInterval; each change of
// state is written at once, with the latest progress.
//
// One instance per process, a child of the application object; main thread
// only. It owns the running job and the cancelled ones that have not ended
// yet; destroying it stops them and waits for their workers.
class ModelDownloads final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ModelDownloads)

public:
    static constexpr int progressWriteInterval = 100; // ms

    static ModelDownloads& shared();
    ~ModelDownloads() override;

    // True while a download runs: from its start to the end of its install.
    bool isBusy() const { return m_current != nullptr; }
    // The model being downloaded; none when idle.
    std::optional<QString> currentModelKey() const;
    // The running download's downloader; null when idle.
    Downloader* currentDownloader() const;

    // Starts the download of model's archive from the primary host, or from
    // the backup host when backup is set, and returns at once. While another
    // download runs, shows the error alert "textCurrentHasUnfinishDownl" and
    // changes nothing. Without an address for the host, the model fails with
    // a message naming the setting and nothing is requested.
    void download(const RModel& model, bool backup);
    // Marks model paused (its progress stays) and stops its download when it
    // is the running one, in its transfer or its install; a download of
    // another model goes on. The state is written even when nothing runs.
    // An install that is already placing its files cannot stop: the row is
    // left as it is and ends downloaded.
    void cancel(const RModel& model);

    // Applies change to model's database record in one write transaction and
    // announces the record, which it returns. When the database cannot be
    // written, the error is logged and model itself, changed, is announced.
    RModel store(const RModel& model, const std::function<void(RModel&)>& change);
    // Announces that the downloaded models changed (downloadedModelsChanged):
    // after a model's install here, and by whoever deleted a model.
    void announceDownloadedModels();

signals:
    // A catalogue row changed (state, progress or error text); main thread.
    void recordChanged(const RModel& model);
    // A model was installed or deleted: the downloaded models are no longer
    // those read before. The program's state object listens; main thread.
    void downloadedModelsChanged();

private:
    explicit ModelDownloads(QObject* parent);

    void onProgressed(ModelDownloadJob* job, float rate);
    void onEnded(ModelDownloadJob* job, const ModelDownloadEnd& end);
    // The failure path: the error logged, the row notDownload with the text,
    // an error alert with the same text.
    void fail(const RModel& model, const QString& message);

    // The running job's row as last announced.
    RModel m_currentRecord;
    ModelDownloadJob* m_current = nullptr;
    // Time since the last database write of the running job's progress.
    QElapsedTimer m_sinceProgressWrite;
};
