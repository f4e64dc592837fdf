// SPDX-License-Identifier: GPL-3.0-or-later
#include "models/ModelDownloads.h"

#include <QCoreApplication>
#include <QPointer>

#include "catalogue/MDBHelper.h"
#include "catalogue/SqliteTransaction.h"
#include "foundation/system/ErrorText.h"
#include "foundation/files/MacOSKit.h"
#include "foundation/system/MainQueue.h"
#include "foundation/system/StringError.h"
#include "models/ModelDownloadJob.h"
#include "models/ModelFiles.h"
#include "models/ModelHostMessage.h"
#include "reporting/LogMan.h"
#include "settings/AppText.h"

// Runs one model download at a time and mirrors it into the catalogue row. download() makes a job
// current; the job's signals come back through onProgressed() and onEnded(), which compare it with
// m_current so that a cancelled job still winding down cannot change the row. Database writes go
// through store(), and m_currentRecord holds the newest values between them.
ModelDownloads& ModelDownloads::shared()
{
    Q_ASSERT(MainQueue::isMainThread());
    // The application object deletes the instance as its child; the QPointer then turns null
    // instead of dangling.
    static QPointer<ModelDownloads> instance;
    if (!instance)
        instance = new ModelDownloads(QCoreApplication::instance());
    return *instance;
}

ModelDownloads::ModelDownloads(QObject* parent)
    : QObject(parent)
{
}

ModelDownloads::~ModelDownloads()
{
    m_current = nullptr;
    // Deleted here because ~QObject would delete the children only after this class's members are
    // gone. Jobs that were cancelled but have not ended are children too, so they are included.
    const QList<ModelDownloadJob*> jobs = findChildren<ModelDownloadJob*>(Qt::FindDirectChildrenOnly);
    qDeleteAll(jobs);
}

std::optional<QString> ModelDownloads::currentModelKey() const
{
    return m_current ? std::optional(m_current->modelKey()) : std::nullopt;
}

Downloader* ModelDownloads::currentDownloader() const { return m_current ? m_current->downloader() : nullptr; }

void ModelDownloads::download(const RModel& model, bool backup)
{
    if (m_current) {
        MacOSKit::alertError(StringError(AppText::textCurrentHasUnfinishDownl()));
        return;
    }
    // Must follow the busy check: it removes the archive path that a running download of the same
    // model would be writing to.
    ModelFiles::removeModelFiles(model);
    const Url address = model.downloadURL(backup);
    if (address.isEmpty()) {
        fail(model, ModelHostMessage::noAddress(backup));
        return;
    }
    LogMan::shared().info(QStringLiteral("Model web: ") + address.absoluteString());
    LogMan::shared().info(QStringLiteral("Model dest: ") + model.zipPath());

    // The job claims the download before the row says it runs.
    auto* job = new ModelDownloadJob(model, address, this);
    m_currentRecord = store(model, [](RModel& record) {
        record.progress = 0;
        record.state = ModelState::downloading;
    });
    m_sinceProgressWrite.start();
    m_current = job;
    // Connecting after construction misses nothing, as the transfer starts on a later event-loop
    // turn. Each lambda binds its job, which lets the handlers recognise a job that is no longer
    // current.
    connect(job, &ModelDownloadJob::progressed, this, [this, job](float rate) { onProgressed(job, rate); });
    connect(job, &ModelDownloadJob::ended, this, [this, job](const ModelDownloadEnd& end) { onEnded(job, end); });
}

void ModelDownloads::cancel(const RModel& model)
{
    if (!m_current || m_current->modelKey() != model.modelKey) {
        store(model, [](RModel& record) { record.state = ModelState::pause; });
        return;
    }
    // The running download: its stored progress catches up with the last
    // report. A transfer or an install stops here; its job stays until it
    // reports the end. An install already placing its files cannot stop: it
    // writes its own end, and the row never says paused.
    if (!m_current->cancel())
        return;
    // Cleared before store() announces the row, so listeners already see no download running.
    m_current = nullptr;
    // store() applies the change to the row read from the database, which can lag behind the
    // reports. With 0.40 written and 0.43 reported last, the paused row would fall back to 0.40
    // without this copy.
    const float progress = m_currentRecord.progress;
    m_currentRecord = store(m_currentRecord, [progress](RModel& record) {
        record.state = ModelState::pause;
        record.progress = progress;
    });
}

RModel ModelDownloads::store(const RModel& model, const std::function<void(RModel&)>& change)
{
    RModel changed = model;
    // change can run twice, here and on the row read below, so it must give the same result each
    // time. This first result is what gets announced when the row is missing or the write fails.
    change(changed);
    try {
        SqliteConnection db = MDBHelper::shared().openDatabase();
        SqliteTransaction transaction(db);
        if (std::optional<RModel> record = RModel::find(db, model.modelKey)) {
            change(*record);
            record->updateState(db);
            transaction.commit();
            // Taken over only after the commit, so a commit that throws leaves the caller's
            // changed copy to announce.
            changed = *record;
        }
    } catch (const std::exception& error) {
        LogMan::shared().error(QStringLiteral("The record of the model %1 cannot be written: %2")
                                   .arg(model.modelKey, localizedDescription(error)));
    }
    emit recordChanged(changed);
    return changed;
}

void ModelDownloads::announceDownloadedModels() { emit downloadedModelsChanged(); }

void ModelDownloads::onProgressed(ModelDownloadJob* job, float rate)
{
    if (job != m_current)
        return;
    m_currentRecord.progress = rate;
    // A report 40 ms after the last write is only announced; one at 100 ms or later is also
    // written.
    if (m_sinceProgressWrite.elapsed() < progressWriteInterval) {
        emit recordChanged(m_currentRecord);
        return;
    }
    m_currentRecord = store(m_currentRecord, [rate](RModel& record) { record.progress = rate; });
    // Counted from the end of the write, so writes never come closer.
    m_sinceProgressWrite.start();
}

void ModelDownloads::onEnded(ModelDownloadJob* job, const ModelDownloadEnd& end)
{
    // This slot runs inside the job's own ended() signal, so deleting the job directly would
    // destroy it while finish() is still on the stack.
    job->deleteLater();
    if (job != m_current) {
        // Stopped earlier (cancel() already wrote the state and let the next
        // download start): only its end is logged.
        if (end.kind == ModelDownloadEnd::Kind::cancelled)
            LogMan::shared().info(QStringLiteral("Model download task cancelled"));
        return;
    }
    m_current = nullptr;
    const RModel record = m_currentRecord;
    switch (end.kind) {
    case ModelDownloadEnd::Kind::installed:
        m_currentRecord = store(record, [](RModel& stored) {
            stored.progress = 1;
            stored.state = ModelState::downloaded;
        });
        // Follows the write, so listeners that read the catalogue again find the row as
        // downloaded.
        announceDownloadedModels();
        break;
    case ModelDownloadEnd::Kind::cancelled:
        LogMan::shared().info(QStringLiteral("Model download task cancelled"));
        break;
    case ModelDownloadEnd::Kind::failed:
        fail(record, end.message);
        break;
    case ModelDownloadEnd::Kind::notInstalled: {
        // The compile step has logged and reported the failure already.
        const float progress = record.progress;
        m_currentRecord = store(record, [&end, progress](RModel& stored) {
            stored.state = ModelState::error;
            stored.errorMsg = end.message;
            stored.progress = progress;
        });
        MacOSKit::alertError(StringError(end.message));
        break;
    }
    }
}

void ModelDownloads::fail(const RModel& model, const QString& message)
{
    LogMan::shared().error(message);
    // For a failed job, model holds the last report, which may be newer than the stored progress;
    // the row takes that value.
    const float progress = model.progress;
    store(model, [&message, progress](RModel& record) {
        record.state = ModelState::notDownload;
        record.errorMsg = message;
        record.progress = progress;
    });
    MacOSKit::alertError(StringError(message));
}
