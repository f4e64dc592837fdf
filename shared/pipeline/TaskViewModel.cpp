// SPDX-License-Identifier: GPL-3.0-or-later
#include "pipeline/TaskViewModel.h"

#include "foundation/system/MainQueue.h"

std::shared_ptr<TaskViewModel> TaskViewModel::create(
    const RModel& freezeModel, const QList<ImgTaskVM>& actionImgs, const TaskOptions& options, const Url& outputFolder)
{
    // The constructor is private, out of reach of std::make_shared, hence the plain new.
    return std::shared_ptr<TaskViewModel>(new TaskViewModel(freezeModel, actionImgs, options, outputFolder));
}

TaskViewModel::TaskViewModel(
    const RModel& freezeModel, const QList<ImgTaskVM>& actionImgs, const TaskOptions& options, const Url& outputFolder)
    : m_freezeModel(freezeModel)
    , m_actionImgs(actionImgs)
    , m_options(options)
    , m_outputFolder(outputFolder)
{
}

TaskViewModel::~TaskViewModel() = default;

void TaskViewModel::setActionState(ActionTaskState state)
{
    Q_ASSERT_X(MainQueue::isMainThread(), "TaskViewModel", "actionState changes on the main thread");
    // An unchanged state emits nothing, so a receiver that writes the same value back causes no
    // loop.
    if (m_actionState == state)
        return;
    // Stored before the signal, so receivers that read actionState() get the new value.
    m_actionState = state;
    emit actionStateChanged();
}
