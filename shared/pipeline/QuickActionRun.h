// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <atomic>
#include <functional>
#include <mutex>
#include <optional>

#include <QObject>
#include <QString>

#include "catalogue/RModel.h"
#include "foundation/url/Url.h"
#include "pipeline/ImgTaskUpdate.h"
#include "pipeline/ModelSession.h"
#include "settings/TaskOptions.h"

class ImgTaskVM;

// The run of one Quick Action request: the model, the options read when the
// user started it, and one model session for every file the host asks for.
// The providers the request returns keep it and hand it their row (a value)
// when the host asks for their file.
//
// Threads: made and interrupted on the main thread; processFile() runs on
// the host's thread, one file at a time (concurrent requests wait for each
// other). rowChanged() is emitted there and reaches receivers on the main
// thread.
class QuickActionRun final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(QuickActionRun)

public:
    // A new folder for a result of this name, on any thread; throws when no
    // folder can be made (the error is then the row's message).
    using ResultDirectory = std::function<Url(const QString& fileName)>;

    QuickActionRun(RModel model,
        TaskOptions options,
        ResultDirectory resultDirectory,
        ModelSession::Loader loader = ModelSession::defaultLoader());
    ~QuickActionRun() override;

    // The row's result written into a result folder of its own, or none:
    // after an interrupt or a cancel, or when the row failed (its message is
    // logged at error level with the row's file, and reported with
    // rowChanged). Never throws.
    std::optional<Url> processFile(const ImgTaskVM& row);

    // Later file requests hand over nothing. Any thread.
    void interrupt();
    // As interrupt(), and the file being processed stops before its next
    // tile. Any thread.
    void cancel();
    bool isInterrupted() const { return m_interrupted.load(); }

signals:
    void rowChanged(const ImgTaskUpdate& update);

private:
    const QString m_uid;
    const ResultDirectory m_resultDirectory;
    std::atomic<bool> m_interrupted = false;
    std::atomic<bool> m_cancelled = false;
    std::mutex m_mutex;
    ModelSession m_session;
};
