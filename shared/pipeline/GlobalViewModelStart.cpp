// SPDX-License-Identifier: GPL-3.0-or-later
// The start and end of an image task of the main program.
#include "pipeline/GlobalViewModel.h"

#include <cmath>

#include "settings/AppText.h"
#include "settings/Keys.h"
#include "catalogue/MDBHelper.h"
#include "reporting/MErr.h"
#include "foundation/system/ErrorText.h"
#include "foundation/system/MSysKit.h"
#include "foundation/system/MacOSKit.h"
#include "foundation/system/MainQueue.h"
#include "foundation/system/SettingsStore.h"
#include "foundation/system/StringError.h"
#include "foundation/url/UrlSandbox.h"
#include "pipeline/AIImageTask.h"

namespace
{

// The background-blur model, whose slider value is stored when it starts.
const QString blurModelKey = QStringLiteral("u2net");

// The worker of one task: holds the process activity for the run, and hands
// a refusal of the runner and the end of the task to the main queue. No
// exception leaves the thread.
void runOnWorker(std::shared_ptr<AIImageTask> runner)
{
    MSysKit::shared().startUnSleepActivity();
    try {
        runner->run();
    } catch (...) {
        const QString description = localizedDescription(std::current_exception());
        MainQueue::async([description] { GlobalViewModel::shared().reportError(StringError(description)); });
    }
    // The state object holds the runner until the task has finished, so the
    // runner ends there, on the main thread.
    runner.reset();
    MainQueue::async([] { GlobalViewModel::shared().onTaskFinished(); });
    MSysKit::shared().stopUnSleepActivity();
}

} // namespace

std::optional<RModel> GlobalViewModel::selectedModelRecord() const
{
    SqliteConnection db = MDBHelper::shared().openDatabase();
    return RModel::find(db, *m_selectionModelKey);
}

void GlobalViewModel::endTaskFolderAccess()
{
    if (const std::optional<Url> folder = std::exchange(m_taskFolderAccess, std::nullopt))
        UrlExt::stopAccessingSecurityScopedResource(*folder);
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

    if (*m_selectionModelKey == blurModelKey)
        SettingsStore::standard().set(Keys::blurValue, static_cast<int>(std::trunc(m_taskSliderValue)));

    // The record is a plain value: the copy the task keeps is its frozen
    // snapshot, safe on the worker thread.
    const auto task = TaskViewModel::create(*model, m_actionImgs, selectionSize(), folder);
    auto runner = std::make_shared<AIImageTask>(task);
    setTaskViewModel(task);
    setAiImageTask(runner);
    setIsStartButtonDisabled(true);
    m_taskFolderAccess = folder;

    // The previous worker has posted its end already; at most it is still
    // ending its activity, which must not end the new one.
    if (m_taskWorker.joinable())
        m_taskWorker.join();
    m_taskWorker = std::jthread([runner]() mutable { runOnWorker(std::move(runner)); });
}

void GlobalViewModel::onTaskFinished()
{
    setTaskViewModel(nullptr);
    setAiImageTask(nullptr);
    setIsStartButtonDisabled(false);
    endTaskFolderAccess();

    SettingsStore& settings = SettingsStore::standard();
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
