// SPDX-License-Identifier: GPL-3.0-or-later
#include "pipeline/TaskViewModel.h"

#include "foundation/system/MainQueue.h"
#include "pipeline/ImgTaskVM.h"
#include "pipeline/MainThreadDeleter.h"

std::shared_ptr<TaskViewModel> TaskViewModel::create(const RModel& freezeModel,
    const QList<std::shared_ptr<ImgTaskVM>>& actionImgs,
    EnlargeOption selectionSize,
    const Url& outputFolder)
{
    return std::shared_ptr<TaskViewModel>(
        new TaskViewModel(freezeModel, actionImgs, selectionSize, outputFolder), MainThreadDeleter {});
}

TaskViewModel::TaskViewModel(const RModel& freezeModel,
    const QList<std::shared_ptr<ImgTaskVM>>& actionImgs,
    EnlargeOption selectionSize,
    const Url& outputFolder)
    : m_freezeModel(freezeModel)
    , m_actionImgs(actionImgs)
    , m_selectionSize(selectionSize)
    , m_outputFolder(outputFolder)
{
}

TaskViewModel::~TaskViewModel() = default;

void TaskViewModel::setActionState(ActionTaskState state)
{
    Q_ASSERT_X(MainQueue::isMainThread(), "TaskViewModel", "actionState changes on the main thread");
    if (m_actionState.exchange(state) != state)
        emit actionStateChanged();
}
