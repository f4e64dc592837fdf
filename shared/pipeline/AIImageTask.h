// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <memory>

#include <QString>

#include "catalogue/RModel.h"
#include "foundation/url/Url.h"
#include "pipeline/ActionTaskState.h"
#include "settings/EnlargeOption.h"

class ImgTaskVM;
class TaskViewModel;

// The batch runner of the main program: one per started task. run() goes
// through the task's pending rows one after another on the calling worker
// thread, runs each through the model runner, writes its result into the
// output folder and reports every change of a row or of the task through the
// main queue (never waited for, applied in the order posted).
//
// A stop is read from the task record between rows, and a row removed from
// the interface list is skipped when it is reached. A row's failure is
// recorded on the row and never stops the rows after it; run() throws only
// when the task cannot start (checkBeforeRun()), before anything changes.
class AIImageTask final
{
public:
    // Keeps the task record; the options, the frozen model and the output
    // folder are copied from it, and a new 10-character run id is made (the
    // suffix of a result whose name is taken).
    explicit AIImageTask(std::shared_ptr<TaskViewModel> taskViewModel);
    // Logs "🎉 AI Image Task deinited" (info).
    ~AIImageTask();
    AIImageTask(const AIImageTask&) = delete;
    AIImageTask& operator=(const AIImageTask&) = delete;

    QString taskUID() const { return m_taskUID; }
    const std::shared_ptr<TaskViewModel>& taskViewModel() const { return m_taskViewModel; }
    EnlargeOption selectionSize() const { return m_selectionSize; }
    QString modelKey() const { return m_modelKey; }
    const RModel& taskFreezeRModel() const { return m_taskFreezeRModel; }
    Url outputFolder() const { return m_outputFolder; }

    // Throws StringError "textColorizerAiModelNotExis" (localised) when the
    // colouriser's compiled folder is missing from the models folder; every
    // other model passes.
    void checkBeforeRun() const;

    // Runs the whole task on the calling (worker) thread. Throws only what
    // checkBeforeRun() throws.
    void run();

private:
    // Posts the task record's actionState and the application-wide
    // taskActionState, both set to state.
    void updateTaskState(ActionTaskState state) const;
    // Runs one row through the model and writes its result; posts the row's
    // outcome (finished with its result, or error with the message, which is
    // also logged). Never throws.
    void processRow(const std::shared_ptr<ImgTaskVM>& row) const;

    QString m_taskUID;
    std::shared_ptr<TaskViewModel> m_taskViewModel;
    EnlargeOption m_selectionSize;
    QString m_modelKey;
    RModel m_taskFreezeRModel;
    Url m_outputFolder;
};
