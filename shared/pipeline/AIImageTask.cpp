// SPDX-License-Identifier: GPL-3.0-or-later
#include "pipeline/AIImageTask.h"

#include <algorithm>
#include <exception>
#include <optional>

#include <QFileInfo>

#include "settings/AppText.h"
#include "reporting/LogMan.h"
#include "catalogue/MAppGroup.h"
#include "foundation/system/ErrorText.h"
#include "foundation/image/Image.h"
#include "foundation/system/MainQueue.h"
#include "foundation/system/StringError.h"
#include "foundation/identity/UIDKit.h"
#include "pipeline/AIKit.h"
#include "pipeline/GlobalViewModel.h"
#include "pipeline/ImgTaskVM.h"
#include "pipeline/ResultWriter.h"
#include "pipeline/TaskViewModel.h"

AIImageTask::AIImageTask(std::shared_ptr<TaskViewModel> taskViewModel)
    : m_taskUID(UIDKit::uuid())
    , m_taskViewModel(std::move(taskViewModel))
    , m_selectionSize(m_taskViewModel->selectionSize())
    , m_modelKey(m_taskViewModel->freezeModel().modelKey)
    , m_taskFreezeRModel(m_taskViewModel->freezeModel())
    , m_outputFolder(m_taskViewModel->outputFolder())
{
}

AIImageTask::~AIImageTask() { LogMan::shared().info(QStringLiteral("🎉 AI Image Task deinited")); }

void AIImageTask::checkBeforeRun() const
{
    if (m_modelKey != QLatin1String("colorizerA"))
        return;
    if (!QFileInfo(MAppGroup::modelsDir() + QStringLiteral("/colorizerA.mlmodelc")).isDir())
        throw StringError(AppText::textColorizerAiModelNotExis());
}

void AIImageTask::run()
{
    checkBeforeRun();
    updateTaskState(ActionTaskState::running);

    const QList<std::shared_ptr<ImgTaskVM>>& rows = m_taskViewModel->actionImgs();
    const bool anyPending = std::any_of(rows.cbegin(), rows.cend(), [](const std::shared_ptr<ImgTaskVM>& row) {
        return ImgProcessStates::isPending(row->state());
    });
    if (!anyPending) {
        // Only the button's state: the task record itself stays running.
        MainQueue::async([] { GlobalViewModel::shared().setTaskActionState(ActionTaskState::finished); });
        return;
    }

    for (const std::shared_ptr<ImgTaskVM>& row : rows) {
        // A row is chosen by the state it has when the loop reaches it; a row
        // taken out of the list since the start is left alone.
        if (row->isRemoved() || !ImgProcessStates::isPending(row->state()))
            continue;
        if (m_taskViewModel->actionState() == ActionTaskState::stopping) {
            LogMan::shared().info(QStringLiteral("Stopping task mark"));
            break;
        }
        MainQueue::async([weakRow = std::weak_ptr<ImgTaskVM>(row), id = row->id()] {
            if (const std::shared_ptr<ImgTaskVM> self = weakRow.lock())
                self->setState(ImgProcessState::processing);
            GlobalViewModel::shared().setTaskRunningImgVMID(id);
        });
        processRow(row);
    }
    updateTaskState(ActionTaskState::finished);
}

void AIImageTask::processRow(const std::shared_ptr<ImgTaskVM>& row) const
{
    QString message;
    try {
        // The row's images live in this scope alone, so they are freed before
        // the next row starts.
        const Url processedURL = row->actionImgURL();
        const std::optional<Image> result = AIKit::process(m_taskFreezeRModel, *row, m_selectionSize);
        if (!result)
            throw StringError(AppText::textConvertImageFail());
        const Url outputURL = m_outputFolder.appendingPathComponent(
            AIKit::outputFileName(m_taskFreezeRModel, processedURL, result->width(), result->height(), m_selectionSize),
            false);
        const Url written = ResultWriter::write(*result, outputURL, processedURL, m_taskUID);
        MainQueue::async([weakRow = std::weak_ptr<ImgTaskVM>(row), written] {
            const std::shared_ptr<ImgTaskVM> self = weakRow.lock();
            if (!self)
                return;
            self->setActionImgURL(written);
            self->setResultImgURL(written);
            self->setState(ImgProcessState::finished);
        });
        return;
    } catch (...) {
        message = localizedDescription(std::current_exception());
    }
    row->updateState(ImgProcessState::error, message);
    LogMan::shared().error(message);
}

void AIImageTask::updateTaskState(ActionTaskState state) const
{
    MainQueue::async([task = m_taskViewModel, state] {
        task->setActionState(state);
        GlobalViewModel::shared().setTaskActionState(state);
    });
}
