// SPDX-License-Identifier: GPL-3.0-or-later
#include "pipeline/GlobalViewModel.h"

#include <algorithm>
#include <mutex>
#include <utility>

#include <QCoreApplication>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QPointer>
#include <QWindow>

#include "settings/Keys.h"
#include "reporting/LogMan.h"
#include "catalogue/MDBHelper.h"
#include "foundation/system/MainQueue.h"
#include "foundation/system/SettingsStore.h"
#include "foundation/system/StringError.h"
#include "pipeline/ExtensionContext.h"
#include "pipeline/ImgTaskListModel.h"
#include "pipeline/QuickActionRun.h"
#include "pipeline/TaskController.h"
#include "pipeline/KeyDownMonitor.h"
#include "pipeline/PreferencesWindowCheck.h"

namespace
{

// Holds the state that the interface watches and lets it change only on the main thread. Most
// setters go through assign(), which checks the thread and reports whether the value differs, so a
// signal follows a real change only; several setters also store the value in the settings before
// they signal. The constructor fills the fields from the settings and the database, then makes
// sure the selected model is one of the downloaded ones. Image rows live in a list model whose
// change signal is passed on, and worker threads reach this object through postToMain().
void assertMainThread()
{
    Q_ASSERT_X(MainQueue::isMainThread(), "GlobalViewModel", "published fields change on the main thread");
}

std::mutex g_sharedMutex;
// The programs keep it for the life of the process (never deleted, so no
// view or worker can outlive it); only resetShared() deletes it.
GlobalViewModel* g_shared = nullptr;

} // namespace

GlobalViewModel& GlobalViewModel::shared()
{
    // The lock is held while the object is built, so two first callers cannot make two objects.
    // The mutex is not recursive: nothing the constructor runs may call shared(), or it would
    // deadlock.
    std::lock_guard lock(g_sharedMutex);
    if (!g_shared)
        g_shared = new GlobalViewModel(SettingsStore::standard(), MDBHelper::shared());
    return *g_shared;
}

void GlobalViewModel::resetShared()
{
    Q_ASSERT(MainQueue::isMainThread());
    std::unique_lock lock(g_sharedMutex);
    // The pointer is taken out under the lock but deleted after it is released. The destructor
    // waits for the running job, and a job that called shared() meanwhile would otherwise block on
    // this mutex while the destructor waits for it.
    GlobalViewModel* previous = std::exchange(g_shared, nullptr);
    lock.unlock();
    delete previous;
}

GlobalViewModel::GlobalViewModel(SettingsStore& settings, MDBHelper& database, ModelSession::Loader loader)
    : m_settings(settings)
    , m_database(database)
    , m_loader(std::move(loader))
    , m_rows(new ImgTaskListModel(this))
    , m_taskController(new TaskController(this))
{
    // Registered before any job can start, because a queued signal can carry these types between
    // threads only when Qt knows them.
    qRegisterMetaType<ImgTaskUpdate>();
    qRegisterMetaType<ActionTaskState>();
    connect(m_rows, &ImgTaskListModel::rowsChanged, this, &GlobalViewModel::actionImgsChanged);
    connect(m_taskController, &TaskController::refused, this, [this](const QString& message) {
        reportError(StringError(message));
    });
    connect(m_taskController, &TaskController::finished, this, &GlobalViewModel::onTaskFinished);
    // Fields are set directly rather than through the setters, so loading neither writes the
    // settings back nor sends signals, and the main-thread check does not apply.
    m_selectionModelKey = settings.get(Keys::lastUseModelKey);
    m_selectionSize = settings.get(Keys::lastEnlargeSize);
    m_taskSliderValue = static_cast<double>(settings.get(Keys::blurValue));
    m_taskSketchPenStyle = settings.get(Keys::sketchPenStyle);
    m_taskSketchPenDetail = settings.get(Keys::sketchPenDetail);
    m_taskCartoonFaceStyle = settings.get(Keys::cartoonFaceStyle);
    m_taskResrReduceDenoise = settings.get(Keys::resrReduceDenoise);

    // Must come before replacementModelKey() below, which looks the stored key up in this list.
    m_models = database.getDownloadedModels();
    m_outputHistorys = database.getOutputHistory(outputHistoryLimit);

    if (reuseLatestFolder() && !m_outputHistorys.isEmpty())
        m_outputFolder = m_outputHistorys.first();

    // checkSelectionModelKey() without its signal: nobody observes yet, and
    // the first use may come from another thread.
    if (const auto replacement = replacementModelKey()) {
        m_selectionModelKey = *replacement;
        // With no models the selection is cleared but the stored key stays as it was.
        if (*replacement)
            m_settings.set(Keys::lastUseModelKey, *replacement);
    }

    // The key monitor is installed on the main thread only. When the first use comes from a
    // worker, the object and its children move to the application's thread, and the installation
    // is queued there. Moving has to happen here, since an object can be pushed only from the
    // thread it lives in.
    if (MainQueue::isMainThread()) {
        installKeyDownMonitor();
    } else if (QCoreApplication* app = QCoreApplication::instance()) {
        moveToThread(app->thread());
        postToMain([this] { installKeyDownMonitor(); });
    }
}

GlobalViewModel::~GlobalViewModel()
{
    // The running job reads the rows and posts to this object: it ends
    // before any of them goes.
    m_taskController->cancelAndWait();
}

// Returns true only when the value changed, which is the caller's cue to store and signal. Setting
// false over false gives false and stays silent, so a view that writes back what it has just read
// starts no loop.
template <typename T> bool GlobalViewModel::assign(T& field, const T& value)
{
    assertMainThread();
    if (field == value)
        return false;
    field = value;
    return true;
}

void GlobalViewModel::setMainWindow(QObject* window)
{
    assertMainThread();
    m_mainWindow = window;
}

void GlobalViewModel::setIsFirstTimeUseApp(bool value)
{
    if (assign(m_isFirstTimeUseApp, value))
        emit isFirstTimeUseAppChanged();
}

void GlobalViewModel::setIsShowFirstTimeFinishTips(bool value)
{
    if (assign(m_isShowFirstTimeFinishTips, value))
        emit isShowFirstTimeFinishTipsChanged();
}

void GlobalViewModel::setModels(const QList<RModel>& models)
{
    if (assign(m_models, models))
        emit modelsChanged();
}

void GlobalViewModel::reloadDownloadedModels()
{
    // The list is replaced before the check, which judges the selection by the new list. If B is
    // selected and the reload gives only A, the selection moves to A.
    setModels(m_database.getDownloadedModels());
    checkSelectionModelKey();
}

void GlobalViewModel::setSelectionModelKey(const std::optional<QString>& key)
{
    // A key outside the list, or none, still becomes the selection and is announced, but it is not
    // stored.
    if (!assign(m_selectionModelKey, key))
        return;
    // Stored before the change is announced, so an observer reads it.
    if (isModelKey(key))
        m_settings.set(Keys::lastUseModelKey, key);
    emit selectionModelKeyChanged();
}

void GlobalViewModel::setSelectionSize(EnlargeOption size)
{
    if (!assign(m_selectionSize, size))
        return;
    m_settings.set(Keys::lastEnlargeSize, size);
    emit selectionSizeChanged();
}

QList<ImgTaskVM> GlobalViewModel::actionImgs() const { return m_rows->rows(); }

void GlobalViewModel::setActionImgs(const QList<ImgTaskVM>& rows)
{
    assertMainThread();
    m_rows->setRows(rows);
}

void GlobalViewModel::applyRowUpdate(const ImgTaskUpdate& update)
{
    assertMainThread();
    m_rows->apply(update);
}

void GlobalViewModel::reportPlacementFailure(const Url& source, const QString& message)
{
    assertMainThread();
    for (const ImgTaskVM& row : m_rows->rows()) {
        // The search goes on after a match, so rows that share one source each get the message.
        if (row.srcImgURL() != source)
            continue;
        ImgTaskUpdate failed(row.id(), ImgProcessState::error);
        failed.errorMsg = message;
        m_rows->apply(failed);
    }
}

void GlobalViewModel::setOutputFolder(const std::optional<Url>& folder)
{
    if (assign(m_outputFolder, folder))
        emit outputFolderChanged();
}

void GlobalViewModel::setOutputHistorys(const QList<Url>& folders)
{
    if (assign(m_outputHistorys, folders))
        emit outputHistorysChanged();
}

void GlobalViewModel::setIsStartButtonDisabled(bool value)
{
    if (assign(m_isStartButtonDisabled, value))
        emit isStartButtonDisabledChanged();
}

void GlobalViewModel::setTaskActionState(ActionTaskState state)
{
    if (assign(m_taskActionState, state))
        emit taskActionStateChanged();
}

void GlobalViewModel::setTaskRunningImgVMID(const QString& id)
{
    if (assign(m_taskRunningImgVMID, id))
        emit taskRunningImgVMIDChanged();
}

void GlobalViewModel::setIsCurrentModelSupportScale(bool value)
{
    if (assign(m_isCurrentModelSupportScale, value))
        emit isCurrentModelSupportScaleChanged();
}

void GlobalViewModel::setIsShowBlurSlider(bool value)
{
    if (assign(m_isShowBlurSlider, value))
        emit isShowBlurSliderChanged();
}

void GlobalViewModel::setTaskSliderValue(double value)
{
    // Unlike the pen and cartoon options, the slider value is not stored here, though its first
    // value comes from the settings.
    if (assign(m_taskSliderValue, value))
        emit taskSliderValueChanged();
}

void GlobalViewModel::setIsShowSkethOption(bool value)
{
    if (assign(m_isShowSkethOption, value))
        emit isShowSkethOptionChanged();
}

void GlobalViewModel::setTaskSketchPenStyle(SketchPenStyle style)
{
    if (!assign(m_taskSketchPenStyle, style))
        return;
    // Reached only after a real change, so choosing the same style again writes nothing.
    m_settings.set(Keys::sketchPenStyle, style);
    emit taskSketchPenStyleChanged();
}

void GlobalViewModel::setTaskSketchPenDetail(bool value)
{
    if (!assign(m_taskSketchPenDetail, value))
        return;
    m_settings.set(Keys::sketchPenDetail, value);
    emit taskSketchPenDetailChanged();
}

void GlobalViewModel::setIsShowCartoonFaceOption(bool value)
{
    if (assign(m_isShowCartoonFaceOption, value))
        emit isShowCartoonFaceOptionChanged();
}

void GlobalViewModel::setTaskCartoonFaceStyle(CartoonStyle style)
{
    if (!assign(m_taskCartoonFaceStyle, style))
        return;
    m_settings.set(Keys::cartoonFaceStyle, style);
    emit taskCartoonFaceStyleChanged();
}

void GlobalViewModel::setIsShowResrReduceDenoiseOption(bool value)
{
    if (assign(m_isShowResrReduceDenoiseOption, value))
        emit isShowResrReduceDenoiseOptionChanged();
}

void GlobalViewModel::setTaskResrReduceDenoise(bool value)
{
    if (!assign(m_taskResrReduceDenoise, value))
        return;
    m_settings.set(Keys::resrReduceDenoise, value);
    emit taskResrReduceDenoiseChanged();
}

void GlobalViewModel::setShowToast(bool value)
{
    if (assign(m_showToast, value))
        emit showToastChanged();
}

// Sends no signal of its own: an observer of showToastChanged sees the new text only if it is set
// before setShowToast().
void GlobalViewModel::setShowToastString(const QString& text) { assign(m_showToastString, text); }

// Shared pointers compare by address, so another task object counts as a change even when its
// contents are equal.
void GlobalViewModel::setTaskViewModel(const std::shared_ptr<TaskViewModel>& task) { assign(m_taskViewModel, task); }

void GlobalViewModel::setAiImageTask(const std::shared_ptr<AIImageTask>& task) { assign(m_aiImageTask, task); }

// Read from the settings on each call, with no copy kept here, so there is no field to fall out of
// step.
bool GlobalViewModel::reuseLatestFolder() const { return m_settings.get(Keys::reuseLatestOutputFolder); }

void GlobalViewModel::setReuseLatestFolder(bool value) { m_settings.set(Keys::reuseLatestOutputFolder, value); }

void GlobalViewModel::setExtensionContext(const std::shared_ptr<ExtensionContext>& context)
{
    assign(m_extensionContext, context);
}

void GlobalViewModel::setInputAttachments(const QList<std::shared_ptr<ItemProvider>>& attachments)
{
    assign(m_inputAttachments, attachments);
}

void GlobalViewModel::setState(XStateQuickAction state)
{
    if (assign(m_state, state))
        emit stateChanged();
}

void GlobalViewModel::setFileUrls(const QList<Url>& urls)
{
    if (assign(m_fileUrls, urls))
        emit fileUrlsChanged();
}

void GlobalViewModel::setLeftOutFiles(const QList<LeftOutFile>& files)
{
    if (assign(m_leftOutFiles, files))
        emit leftOutFilesChanged();
}

void GlobalViewModel::setQaState(QAState state)
{
    // A repeated interrupt returns here, so the run is not interrupted again by the same state.
    if (!assign(m_qaState, state))
        return;
    // File requests after an interrupt hand over nothing.
    if (state == QAState::interrupt && m_quickActionRun)
        m_quickActionRun->interrupt();
    // Sent after the run has been interrupted, so observers react to a run that already knows.
    emit qaStateChanged();
}

void GlobalViewModel::setSelectionQARows(const QSet<QString>& ids)
{
    if (assign(m_selectionQARows, ids))
        emit selectionQARowsChanged();
}

void GlobalViewModel::setIsQuickAction(bool value)
{
    if (assign(m_isQuickAction, value))
        emit isQuickActionChanged();
}

bool GlobalViewModel::isModelKey(const std::optional<QString>& key) const
{
    return key
        && std::any_of(m_models.cbegin(), m_models.cend(), [&key](const RModel& m) { return m.modelKey == *key; });
}

// The outer optional tells whether to change the selection, the inner one what to change it to.
// With models A and B, a selected B gives no replacement, while an unknown C gives A.
std::optional<std::optional<QString>> GlobalViewModel::replacementModelKey() const
{
    if (isModelKey(m_selectionModelKey))
        return std::nullopt;
    // The outer value is present and the inner one empty: the selection is to be cleared, which
    // differs from the nullopt above that keeps it.
    if (m_models.isEmpty())
        return std::optional<QString>();
    return std::optional<QString>(m_models.first().modelKey);
}

// With no models and nothing selected, the replacement is again none; the setter finds it equal
// and sends no signal, so repeated checks are silent.
void GlobalViewModel::checkSelectionModelKey()
{
    assertMainThread();
    // A new key is one of models, so setting it stores it.
    if (const auto replacement = replacementModelKey())
        setSelectionModelKey(*replacement);
}

void GlobalViewModel::postToMain(std::function<void()> fn)
{
    // The pointer is tested when the task runs, not when it is posted, so work queued before the
    // object's deletion is dropped. Test and call both happen on the main thread, where
    // resetShared() deletes the object, so it cannot go between them.
    MainQueue::async([self = QPointer<GlobalViewModel>(this), fn = std::move(fn)] {
        if (self)
            fn();
    });
}

void GlobalViewModel::installKeyDownMonitor()
{
    // A second call keeps the existing monitor. The callback holds a plain this, which works
    // because this object owns the monitor.
    if (!m_keyDownMonitor)
        m_keyDownMonitor = std::make_unique<KeyDownMonitor>([this](QKeyEvent* event) { return handleKeyDown(event); });
}

const QWindow* GlobalViewModel::keyWindow()
{
    const QWindow* window = QGuiApplication::focusWindow();
    // Focus can sit in a window embedded in another, so the climb ends at the top-level window,
    // the one the preferences check is given. Without a focused window the result is null.
    while (window && window->parent())
        window = window->parent();
    return window;
}

QKeyEvent* GlobalViewModel::handleKeyDown(QKeyEvent* event)
{
    const QWindow* window = keyWindow();
    // Forward delete in the preferences window must not remove rows from the main list, so the
    // event is handed back untouched.
    if (!window || PreferencesWindowCheck::isPreferencesWindow(window))
        return event;
    // What the user types is never logged; only what a key did.
    if (event->key() == Qt::Key_Delete) {
        // Counted before and after, as the removal reports no number: 5 rows before and 3 after
        // are logged as 2. The key is consumed even when nothing was selected.
        const qsizetype before = m_rows->rows().size();
        removeSelectedImgs();
        LogMan::shared().info(QStringLiteral("Forward delete removed %1 rows").arg(before - m_rows->rows().size()));
        return nullptr;
    }
    return event;
}

QStringList GlobalViewModel::relaunchFiles() const
{
    QStringList files;
    // A Quick Action takes its files from what the host handed in, not from the rows; an
    // attachment without a source URL is left out.
    if (m_isQuickAction) {
        for (const std::shared_ptr<ItemProvider>& provider : m_inputAttachments) {
            if (const std::optional<Url> source = provider->sourceURL())
                files << source->path();
        }
        return files;
    }
    for (const ImgTaskVM& row : m_rows->rows())
        files << row.srcImgURL().path();
    return files;
}
