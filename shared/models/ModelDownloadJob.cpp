// SPDX-License-Identifier: GPL-3.0-or-later
#include "models/ModelDownloadJob.h"

#include <QFile>

#include "download/CancellationError.h"
#include "download/DownloadRequest.h"
#include "download/Downloader.h"
#include "foundation/system/ErrorText.h"
#include "models/ModelInstall.h"

// Carries one model from transfer to install. The transfer's end arrives in onTransferEnded(),
// which finishes the job or stages the archive and starts the worker; the worker's result returns
// as a queued call to finish(). m_phase is touched on the object's own thread only and needs no
// lock, while m_gate is the member both threads use.
ModelDownloadJob::ModelDownloadJob(const RModel& model, const Url& address, QObject* parent)
    : QObject(parent)
    , m_model(model)
    , m_claim(model.modelKey)
{
    m_downloader = new Downloader(DownloadRequest(address, model.zipPath())
                                      .expectsPreciseProgress(true)
                                      .cachePolicy(DownloadRequest::CachePolicy::returnCacheDataIfUnmodifiedElseLoad)
                                      .timeoutInterval(timeoutInterval),
        this);
    connect(m_downloader, &Downloader::progressed, this, [this](const Downloader::Progress& progress) {
        emit progressed(progress.rate());
    });
    connect(m_downloader, &Downloader::finished, this, &ModelDownloadJob::onTransferEnded);
}

ModelDownloadJob::~ModelDownloadJob()
{
    // The worker posts its end to this object; once joined, nothing it posted
    // can reach the object any more (Qt drops calls to a destroyed receiver).
    if (m_worker.joinable()) {
        // Stopped before the join, so that the wait is for an install told to stop and not for a
        // whole one.
        m_gate.stop();
        m_worker.join();
    }
}

bool ModelDownloadJob::cancel()
{
    switch (m_phase) {
    case Phase::transferring:
        // A transfer that has just ended counts as cancelled as well.
        m_transferCancelled = true;
        m_downloader->cancel();
        return true;
    case Phase::installing:
        // The phase stays installing whatever the gate answers: the worker still posts its end,
        // and finish() closes the job with it.
        return m_gate.stop();
    case Phase::ended:
        break;
    }
    return false;
}

void ModelDownloadJob::onTransferEnded(const std::exception_ptr& error)
{
    if (m_phase != Phase::transferring)
        return;
    // The flag is needed besides the error: a transfer that completed just before cancel() arrives
    // with a null error and would otherwise be installed.
    if (m_transferCancelled || CancellationError::matches(error)) {
        // A transfer that ended just before it was cancelled left its archive.
        if (!error)
            QFile::remove(m_model.zipPath());
        finish({ ModelDownloadEnd::Kind::cancelled, {} });
        return;
    }
    if (error) {
        finish({ ModelDownloadEnd::Kind::failed, localizedDescription(error) });
        return;
    }
    m_phase = Phase::installing;
    QString staging;
    try {
        staging = ModelInstall::stage(m_model);
    } catch (const std::exception& failure) {
        finish({ ModelDownloadEnd::Kind::failed, localizedDescription(failure) });
        return;
    }
    m_worker = std::jthread([this, model = m_model, staging] {
        ModelDownloadEnd end;
        // An exception leaving the thread's function would terminate the process, so it becomes a
        // failed end.
        try {
            end = ModelInstall::install(model, staging, m_gate);
        } catch (const std::exception& failure) {
            end = { ModelDownloadEnd::Kind::failed, localizedDescription(failure) };
        }
        QMetaObject::invokeMethod(
            this, [this, end] { finish(end); }, Qt::QueuedConnection);
    });
}

void ModelDownloadJob::finish(const ModelDownloadEnd& end)
{
    if (m_phase == Phase::ended)
        return;
    // Set before the signal, so a slot that calls cancel() gets false.
    m_phase = Phase::ended;
    emit ended(end);
}
