// SPDX-License-Identifier: GPL-3.0-or-later
// The start and end of an image task of the main program.
#include "pipeline/GlobalViewModel.h"

#include <cmath>

#include "settings/AppText.h"
#include "settings/Keys.h"
#include "catalogue/MDBHelper.h"
#include "reporting/MErr.h"
#include "foundation/system/ErrorText.h"
#include "foundation/files/MacOSKit.h"
#include "foundation/system/SettingsStore.h"
#include "foundation/system/StringError.h"
#include "foundation/files/UrlSandbox.h"
#include "catalogue/ModelProfile.h"
#include "pipeline/AIImageTask.h"
#include "pipeline/ImgTaskListModel.h"
#include "pipeline/MainThreadDeleter.h"
#include "pipeline/TaskController.h"
#include "settings/TaskOptions.h"

std::optional<RModel> GlobalViewModel::selectedModelRecord() const
{
    SqliteConnection db = m_database.openDatabase();
    return RModel::find(db, *m_selectionModelKey);
}

void GlobalViewModel::endTaskFolderAccess()
{
    if (const std::optional<Url> folder = std::exchange(m_taskFolderAccess, std::nullopt))
        UrlExt::stopAccessingSecurityScopedResource(*folder);
}

TaskOptions GlobalViewModel::taskOptions() const
{
    TaskOptions options;
    options.enlarge = m_selectionSize;
    options.penStyle = m_taskSketchPenStyle;
    options.penDetail = m_taskSketchPenDetail;
    options.cartoonStyle = m_taskCartoonFaceStyle;
    options.reduceDenoise = m_taskResrReduceDenoise;
    options.blurRadius = static_cast<int>(std::trunc(m_taskSliderValue));
    // The output menu binds these settings directly; they are no field here.
    options.nameWithSize = m_settings.get(Keys::checkboxFileWh);
    options.nameWithScale = m_settings.get(Keys::checkboxFileAt);
    options.webp = m_settings.get(Keys::checkboxWebp);
    options.avif = m_settings.get(Keys::checkboxAvif);
    return options;
}

void GlobalViewModel::startTask()
{
    if (!m_outputFolder) {
        chooseOutputFolder();
        if (!m_outputFolder)
            return;
    }
    const Url folder = *m_outputFolder;
    if (!UrlExt::startAccessingSecurityScopedResource(folder)) {
        MacOSKit::alertError(StringError(AppText::textCantAccessOutputFolderP()));
        return;
    }
    // Every refusal below ends the access it has just started: only a
    // started task keeps it, until it finishes.
    const auto refuse = [&folder] { UrlExt::stopAccessingSecurityScopedResource(folder); };

    if (m_aiImageTask) {
        refuse();
        MacOSKit::alert(QString(), AppText::textPleaseWaitForPreviouseP());
        return;
    }
    if (!hasPendingRow()) {
        refuse();
        setShowToastString(AppText::textNoImageToProcess());
        setShowToast(true);
        return;
    }
    if (!m_selectionModelKey) {
        refuse();
        MacOSKit::alert(QString(), AppText::textPleaseSelectAnImageProc());
        return;
    }
    std::optional<RModel> model;
    try {
        model = selectedModelRecord();
    } catch (const std::exception& error) {
        refuse();
        MacOSKit::alertError(error);
        return;
    }
    if (!model) {
        refuse();
        MacOSKit::alert(QString(), AppText::textPleaseSelectAnImageProc());
        return;
    }

    // The background blur's slider value is stored when its task starts.
    if (*m_selectionModelKey == ModelKeys::backgroundBlur)
        m_settings.set(Keys::blurValue, taskOptions().blurRadius);

    // The record is a plain value: the copy the task keeps is its frozen
    // snapshot. The options are read here once, so an option changed while
    // the task runs reaches the next task.
    const auto task = TaskViewModel::create(*model, m_rows->rows(), taskOptions(), folder);
    const std::shared_ptr<AIImageTask> runner(new AIImageTask(*task, m_rows->board(), m_loader), MainThreadDeleter {});
    connect(runner.get(), &AIImageTask::taskStateChanged, task.get(), [this, task = task.get()](ActionTaskState state) {
        task->setActionState(state);
        setTaskActionState(state);
    });
    connect(runner.get(), &AIImageTask::applicationStateChanged, this, &GlobalViewModel::setTaskActionState);
    connect(runner.get(), &AIImageTask::rowChanged, this, &GlobalViewModel::applyRowUpdate);
    connect(runner.get(), &AIImageTask::runningRowChanged, this, &GlobalViewModel::setTaskRunningImgVMID);
    connect(task.get(), &TaskViewModel::actionStateChanged, runner.get(), [runner = runner.get(), task = task.get()] {
        if (task->actionState() == ActionTaskState::stopping)
            runner->requestStop();
    });
    setTaskViewModel(task);
    setAiImageTask(runner);
    setIsStartButtonDisabled(true);
    m_taskFolderAccess = folder;
    m_taskController->start(runner);
}

void GlobalViewModel::onTaskFinished()
{
    setTaskViewModel(nullptr);
    setAiImageTask(nullptr);
    setIsStartButtonDisabled(false);
    endTaskFolderAccess();

    SettingsStore& settings = m_settings;
    if (m_isFirstTimeUseApp && !settings.get(Keys::firstTimeTaskFinishTipsShowed)) {
        settings.set(Keys::firstTimeTaskFinishTipsShowed, true);
        setIsShowFirstTimeFinishTips(true);
    }
}

void GlobalViewModel::reportError(const std::exception& error)
{
    const QString description = localizedDescription(error);
    // Logs it and hands it to the error-reporting client.
    MErr::report(StringError(description));
    MacOSKit::alertError(StringError(description));
}
