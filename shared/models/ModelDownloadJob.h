// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <exception>
#include <thread>

#include <QObject>

#include "catalogue/ModelDownloadClaim.h"
#include "catalogue/RModel.h"
#include "foundation/url/Url.h"
#include "models/ModelDownloadEnd.h"
#include "models/ModelInstallGate.h"

class Downloader;

// One download of a model's archive and its install. The transfer runs on
// the main thread (a Downloader of one DownloadRequest: precise progress, the
// cached copy used only while unmodified, a 60 s time-out); unpacking and compiling then run on a
// worker thread of the job's own, which hands its end back as a value.
//
// Made, used and destroyed on the main thread; signals are emitted there.
// The transfer starts on the event-loop turn after construction. From
// construction to destruction the job holds the model's ModelDownloadClaim,
// so every process sees the download running. The job owns its downloader
// and its worker: destroying it stops the transfer, stops the install
// (ModelInstallGate) and waits for the worker (a compilation under way
// finishes first), and nothing is emitted afterwards.
class ModelDownloadJob final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ModelDownloadJob)

public:
    // The time-out of the transfer, in seconds without data.
    static constexpr double timeoutInterval = 60;

    // Fetches address to model.zipPath() and installs model from it.
    ModelDownloadJob(const RModel& model, const Url& address, QObject* parent = nullptr);
    ~ModelDownloadJob() override;

    QString modelKey() const { return m_model.modelKey; }
    // The transfer's downloader; it stays until the job is destroyed.
    Downloader* downloader() const { return m_downloader; }

    // Stops the transfer or the install; ended() then reports cancelled and
    // nothing of the install is left. Returns false, changing nothing, once
    // the install has begun placing its files (it then ends installed or
    // failed) or the job has ended.
    bool cancel();

signals:
    // The fraction of the transfer done, 0 to 1, at every data event.
    void progressed(float rate);
    // Once, at the end of the transfer (cancelled or failed) or of the install.
    void ended(const ModelDownloadEnd& end);

private:
    enum class Phase { transferring, installing, ended };

    void onTransferEnded(const std::exception_ptr& error);
    void finish(const ModelDownloadEnd& end);

    const RModel m_model;
    const ModelDownloadClaim m_claim;
    Downloader* m_downloader = nullptr;
    Phase m_phase = Phase::transferring;
    bool m_transferCancelled = false;
    ModelInstallGate m_gate;
    std::jthread m_worker;
};
