// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <atomic>
#include <functional>
#include <memory>

#include <QList>
#include <QObject>
#include <QString>

#include "catalogue/RModel.h"
#include "foundation/url/Url.h"
#include "pipeline/ActionTaskState.h"
#include "pipeline/ImgTaskUpdate.h"
#include "pipeline/ModelSession.h"
#include "settings/EnlargeOption.h"
#include "settings/TaskOptions.h"

class ImgTaskVM;
class TaskRowBoard;
class TaskViewModel;

// The batch runner of the main program: one per started task. It copies what
// it needs from the task record when it is made (the frozen model, the
// options, the output folder and the rows' ids in list order) and reads each
// row from the list's board when it reaches it; run() then goes through the
// rows on the calling worker thread with one model session for the whole
// task, runs each through the model runner and writes its result into the
// output folder.
//
// Everything it reports leaves as values through its signals, emitted on the
// worker thread and delivered to receivers on the main thread in the order
// emitted: running, then per row processing (rowChanged, runningRowChanged)
// and its outcome (rowChanged), then finished.
//
// requestStop() is honoured before the next row (the row being processed
// ends first); cancel() before the next row or tile, leaving the row being
// processed as it was. A row's failure is recorded on the row and never
// stops the rows after it; run() throws only when the task cannot start
// (checkBeforeRun()), before anything is reported.
class AIImageTask final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(AIImageTask)

public:
    // Main thread. A new 10-character run id is made (the suffix of a result
    // whose name is taken). The loader loads the task's compiled model.
    AIImageTask(const TaskViewModel& taskViewModel,
        std::shared_ptr<TaskRowBoard> board,
        ModelSession::Loader loader = ModelSession::defaultLoader());
    // Logs "🎉 AI Image Task deinited" (info).
    ~AIImageTask() override;

    QString taskUID() const { return m_taskUID; }
    EnlargeOption selectionSize() const { return m_options.enlarge; }
    QString modelKey() const { return m_taskFreezeRModel.modelKey; }
    const RModel& taskFreezeRModel() const { return m_taskFreezeRModel; }
    const TaskOptions& options() const { return m_options; }
    Url outputFolder() const { return m_outputFolder; }

    // Throws StringError "textColorizerAiModelNotExis" (localised) when the
    // colouriser's compiled folder is missing from the models folder; every
    // other model passes.
    void checkBeforeRun() const;

    // Runs the whole task on the calling (worker) thread. Throws only what
    // checkBeforeRun() throws.
    void run();

    // Any thread.
    void requestStop();
    void cancel();
    bool isCancelled() const { return m_cancelled.load(); }

    // One row through the model and into a file, as both programs do it: the
    // result named by the options, placed at outputURL(name) without
    // replacing any file, and the row's outcome: finished with the written
    // file (also as the file the next step reads when pointAtResult), or
    // error with the message. Throws only TaskCancelled.
    static ImgTaskUpdate processRow(ModelSession& session,
        const ImgTaskVM& row,
        const std::function<Url(const QString& fileName)>& outputURL,
        const QString& uid,
        bool pointAtResult);

signals:
    // Both the task record's state and the application's task state.
    void taskStateChanged(ActionTaskState state);
    // Only the application's task state: there was nothing to process.
    void applicationStateChanged(ActionTaskState state);
    void rowChanged(const ImgTaskUpdate& update);
    void runningRowChanged(const QString& id);

private:
    const QString m_taskUID;
    const RModel m_taskFreezeRModel;
    const TaskOptions m_options;
    const Url m_outputFolder;
    const QList<QString> m_rowIds;
    const std::shared_ptr<TaskRowBoard> m_board;
    const ModelSession::Loader m_loader;
    std::atomic<bool> m_stopRequested = false;
    std::atomic<bool> m_cancelled = false;
};
