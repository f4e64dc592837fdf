// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <memory>

#include <QList>
#include <QObject>

#include "catalogue/RModel.h"
#include "foundation/url/Url.h"
#include "pipeline/ActionTaskState.h"
#include "pipeline/ImgTaskVM.h"
#include "settings/EnlargeOption.h"
#include "settings/TaskOptions.h"

// The record of one started task of the main program: the frozen model, the
// rows as they were at the start (copies, in list order), the options and
// the output folder chosen at the start, and the task's state.
//
// Lives on the main thread and is only used there; the runner copies what
// it needs when it is made. actionState is set running and finished from
// the runner's reports and stopping by the interface, which the runner
// honours before its next row.
class TaskViewModel final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TaskViewModel)
    Q_PROPERTY(ActionTaskState actionState READ actionState WRITE setActionState NOTIFY actionStateChanged)

public:
    // A new task record in state inited. Main thread.
    static std::shared_ptr<TaskViewModel> create(const RModel& freezeModel,
        const QList<ImgTaskVM>& actionImgs,
        const TaskOptions& options,
        const Url& outputFolder);
    ~TaskViewModel() override;

    ActionTaskState actionState() const { return m_actionState; }
    void setActionState(ActionTaskState state);

    const RModel& freezeModel() const { return m_freezeModel; }
    const QList<ImgTaskVM>& actionImgs() const { return m_actionImgs; }
    EnlargeOption selectionSize() const { return m_options.enlarge; }
    const TaskOptions& options() const { return m_options; }
    const Url& outputFolder() const { return m_outputFolder; }

signals:
    void actionStateChanged();

private:
    TaskViewModel(const RModel& freezeModel,
        const QList<ImgTaskVM>& actionImgs,
        const TaskOptions& options,
        const Url& outputFolder);

    ActionTaskState m_actionState = ActionTaskState::inited;
    const RModel m_freezeModel;
    const QList<ImgTaskVM> m_actionImgs;
    const TaskOptions m_options;
    const Url m_outputFolder;
};
