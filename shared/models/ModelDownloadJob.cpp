// SPDX-License-Identifier: GPL-3.0-or-later
#include "models/ModelDownloadJob.h"

#include "download/CancellationError.h"
#include "download/Downloader.h"
#include "foundation/system/ErrorText.h"
#include "models/ModelInstall.h"

ModelDownloadJob::ModelDownloadJob(const RModel& model, const Url& address, QObject* parent)
    : QObject(parent)
    , m_model(model)
{
    const Downloader::Item item { address, model.zipPath(), std::nullopt, std::nullopt, {} };
    m_downloader = new Downloader(
        { item }, true, Downloader::CachePolicy::returnCacheDataIfUnmodifiedElseLoad, timeoutInterval, {}, this);
    m_downloader->progressRate([this](float rate) { emit progressed(rate); });
    m_downloader->completion([this](const std::exception_ptr& error) { onTransferEnded(error); });
}

ModelDownloadJob::~ModelDownloadJob()
{
    // The worker posts its end to this object; once joined, nothing it posted
    // can reach the object any more (Qt drops calls to a destroyed receiver).
    if (m_worker.joinable()) {
        m_worker.request_stop();
        m_worker.join();
    }
}

void ModelDownloadJob::cancel()
{
    if (m_phase == Phase::transferring)
        m_downloader->cancel();
}

void ModelDownloadJob::onTransferEnded(const std::exception_ptr& error)
{
    if (m_phase != Phase::transferring)
        return;
    if (CancellationError::matches(error)) {
        finish({ ModelDownloadEnd::Kind::cancelled, {} });
        return;
    }
    if (error) {
        finish({ ModelDownloadEnd::Kind::failed, localizedDescription(error) });
        return;
    }
    m_phase = Phase::installing;
    m_worker = std::jthread([this, model = m_model](const std::stop_token& stop) {
        ModelDownloadEnd end;
        try {
            end = ModelInstall::install(model, stop);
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
    m_phase = Phase::ended;
    emit ended(end);
}
