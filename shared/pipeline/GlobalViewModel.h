// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <exception>
#include <memory>
#include <optional>

#include <QList>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>

#include "catalogue/RModel.h"
#include "foundation/url/Url.h"
#include "pipeline/ActionTaskState.h"
#include "settings/CartoonStyle.h"
#include "settings/EnlargeOption.h"
#include "pipeline/ImgTaskUpdate.h"
#include "pipeline/ImgTaskVM.h"
#include "pipeline/ItemProvider.h"
#include "pipeline/ModelSession.h"
#include "pipeline/LeftOutFile.h"
#include "pipeline/QAState.h"
#include "settings/SketchPenStyle.h"
#include "pipeline/TaskViewModel.h"
#include "settings/TaskOptions.h"
#include "pipeline/XStateQuickAction.h"

class AIImageTask;
class ExtensionContext;
class ImgTaskListModel;
class KeyDownMonitor;
class QKeyEvent;
class QWindow;
class MDBHelper;
class QuickActionRun;
class SettingsStore;
class TaskController;

// The application-wide state of each program: the downloaded models and the
// chosen model with its options, the image rows, the output folder and its
// history, the running task, and, in the Quick Action program, the request
// and its input files. Views observe the published fields (a property with a
// change signal each, emitted after a change that alters the value) and call
// the operations.
//
// One instance per program (shared()), kept for the life of the process. It
// lives on the main thread, and its fields are read and changed there only.
// Work on other threads (a task, the Quick Action's file requests) gets the
// values it needs when it starts and reports back with values through the
// main queue; the running task is cancelled and waited for when the program
// quits.
class GlobalViewModel final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(GlobalViewModel)

    // The main program's fields.
    Q_PROPERTY(bool isFirstTimeUseApp READ isFirstTimeUseApp WRITE setIsFirstTimeUseApp NOTIFY isFirstTimeUseAppChanged)
    Q_PROPERTY(bool isShowFirstTimeFinishTips READ isShowFirstTimeFinishTips WRITE setIsShowFirstTimeFinishTips NOTIFY
            isShowFirstTimeFinishTipsChanged)
    Q_PROPERTY(QList<RModel> models READ models WRITE setModels NOTIFY modelsChanged)
    Q_PROPERTY(std::optional<QString> selectionModelKey READ selectionModelKey WRITE setSelectionModelKey NOTIFY
            selectionModelKeyChanged)
    Q_PROPERTY(EnlargeOption selectionSize READ selectionSize WRITE setSelectionSize NOTIFY selectionSizeChanged)
    Q_PROPERTY(QList<ImgTaskVM> actionImgs READ actionImgs WRITE setActionImgs NOTIFY actionImgsChanged)
    Q_PROPERTY(std::optional<Url> outputFolder READ outputFolder WRITE setOutputFolder NOTIFY outputFolderChanged)
    Q_PROPERTY(QList<Url> outputHistorys READ outputHistorys WRITE setOutputHistorys NOTIFY outputHistorysChanged)
    Q_PROPERTY(bool isStartButtonDisabled READ isStartButtonDisabled WRITE setIsStartButtonDisabled NOTIFY
            isStartButtonDisabledChanged)
    Q_PROPERTY(
        ActionTaskState taskActionState READ taskActionState WRITE setTaskActionState NOTIFY taskActionStateChanged)
    Q_PROPERTY(
        QString taskRunningImgVMID READ taskRunningImgVMID WRITE setTaskRunningImgVMID NOTIFY taskRunningImgVMIDChanged)
    Q_PROPERTY(bool isCurrentModelSupportScale READ isCurrentModelSupportScale WRITE setIsCurrentModelSupportScale
            NOTIFY isCurrentModelSupportScaleChanged)
    Q_PROPERTY(bool isShowBlurSlider READ isShowBlurSlider WRITE setIsShowBlurSlider NOTIFY isShowBlurSliderChanged)
    Q_PROPERTY(double taskSliderValue READ taskSliderValue WRITE setTaskSliderValue NOTIFY taskSliderValueChanged)
    Q_PROPERTY(bool isShowSkethOption READ isShowSkethOption WRITE setIsShowSkethOption NOTIFY isShowSkethOptionChanged)
    Q_PROPERTY(SketchPenStyle taskSketchPenStyle READ taskSketchPenStyle WRITE setTaskSketchPenStyle NOTIFY
            taskSketchPenStyleChanged)
    Q_PROPERTY(bool taskSketchPenDetail READ taskSketchPenDetail WRITE setTaskSketchPenDetail NOTIFY
            taskSketchPenDetailChanged)
    Q_PROPERTY(bool isShowCartoonFaceOption READ isShowCartoonFaceOption WRITE setIsShowCartoonFaceOption NOTIFY
            isShowCartoonFaceOptionChanged)
    Q_PROPERTY(CartoonStyle taskCartoonFaceStyle READ taskCartoonFaceStyle WRITE setTaskCartoonFaceStyle NOTIFY
            taskCartoonFaceStyleChanged)
    Q_PROPERTY(bool isShowResrReduceDenoiseOption READ isShowResrReduceDenoiseOption WRITE
            setIsShowResrReduceDenoiseOption NOTIFY isShowResrReduceDenoiseOptionChanged)
    Q_PROPERTY(bool taskResrReduceDenoise READ taskResrReduceDenoise WRITE setTaskResrReduceDenoise NOTIFY
            taskResrReduceDenoiseChanged)
    Q_PROPERTY(bool showToast READ showToast WRITE setShowToast NOTIFY showToastChanged)

    // The Quick Action program's fields; they keep their first values in the
    // main program.
    Q_PROPERTY(XStateQuickAction state READ state WRITE setState NOTIFY stateChanged)
    Q_PROPERTY(QList<Url> fileUrls READ fileUrls WRITE setFileUrls NOTIFY fileUrlsChanged)
    Q_PROPERTY(QAState qaState READ qaState WRITE setQaState NOTIFY qaStateChanged)
    Q_PROPERTY(
        QSet<QString> selectionQARows READ selectionQARows WRITE setSelectionQARows NOTIFY selectionQARowsChanged)
    Q_PROPERTY(bool isQuickAction READ isQuickAction WRITE setIsQuickAction NOTIFY isQuickActionChanged)

public:
    // The instance, made on first use from any thread (once). Made off the
    // main thread it moves itself to the main thread and installs its key
    // monitor there through the main queue.
    static GlobalViewModel& shared();
    // Deletes the instance, so that the next shared() makes it anew from the
    // standard services as they are then. For tests, between two tests of one
    // process, when no view or worker uses it any more; on the main thread.
    static void resetShared();
    // A state object that reads its first values from these services and
    // loads its tasks' models with loader (the programs use shared(), which
    // passes the standard ones).
    GlobalViewModel(
        SettingsStore& settings, MDBHelper& database, ModelSession::Loader loader = ModelSession::defaultLoader());
    ~GlobalViewModel() override;

    // The main program's window (a widget); set by its shell, not read here.
    QObject* mainWindow() const { return m_mainWindow; }
    void setMainWindow(QObject* window);

    // This run is the main program's first start; set by its shell.
    bool isFirstTimeUseApp() const { return m_isFirstTimeUseApp; }
    void setIsFirstTimeUseApp(bool value);
    // Show the one-time tip after the first finished task.
    bool isShowFirstTimeFinishTips() const { return m_isShowFirstTimeFinishTips; }
    void setIsShowFirstTimeFinishTips(bool value);

    // The downloaded models the model menu offers. Whoever replaces them
    // calls checkSelectionModelKey() afterwards.
    QList<RModel> models() const { return m_models; }
    void setModels(const QList<RModel>& models);
    // Reads the downloaded models anew from the database and keeps the
    // chosen model valid (checkSelectionModelKey()). The programs connect the
    // model downloads' announcement that the downloaded models changed to
    // it. Main thread.
    void reloadDownloadedModels();
    // The chosen model's key; none when no model is chosen. A new key that
    // names one of models is stored in "last_use_model_key" (any other
    // value, such as none or a menu entry that is no model, is not).
    std::optional<QString> selectionModelKey() const { return m_selectionModelKey; }
    void setSelectionModelKey(const std::optional<QString>& key);
    // Stored in "last_use_model_key" when it changes.
    EnlargeOption selectionSize() const { return m_selectionSize; }
    void setSelectionSize(EnlargeOption size);

    // The image rows in display order, as values; actionImgsChanged follows
    // every change of a row or of the list. The task table shows rowsModel().
    QList<ImgTaskVM> actionImgs() const;
    void setActionImgs(const QList<ImgTaskVM>& rows);
    ImgTaskListModel* rowsModel() const { return m_rows; }
    // Applies a row change a task reported (main thread); a row that is no
    // longer in the list is left alone.
    void applyRowUpdate(const ImgTaskUpdate& update);
    // Marks the rows made from source failed with message: the file manager
    // could not put their result beside it (main thread).
    void reportPlacementFailure(const Url& source, const QString& message);
    // The folder results are written into; none while not chosen.
    std::optional<Url> outputFolder() const { return m_outputFolder; }
    void setOutputFolder(const std::optional<Url>& folder);
    // The remembered output folders, newest first, at most ten.
    QList<Url> outputHistorys() const { return m_outputHistorys; }
    void setOutputHistorys(const QList<Url>& folders);

    // True while a task of the main program runs.
    bool isStartButtonDisabled() const { return m_isStartButtonDisabled; }
    void setIsStartButtonDisabled(bool value);
    // The main program's task state as the start button shows it.
    ActionTaskState taskActionState() const { return m_taskActionState; }
    void setTaskActionState(ActionTaskState state);
    // The id of the row being processed.
    QString taskRunningImgVMID() const { return m_taskRunningImgVMID; }
    void setTaskRunningImgVMID(const QString& id);

    // The option controls' flags, kept by the model selector alone, and the
    // options themselves. This object owns the options: each change is
    // stored at once in its setting ("sketch_pen_style", "sketch_pen_detail",
    // "cartoon_face_style", "resr_reduce_denoise"), so the next start of the
    // program restores it, whoever made the change; the blur value is stored
    // in "blur_value" only when a task of the blur model starts.
    bool isCurrentModelSupportScale() const { return m_isCurrentModelSupportScale; }
    void setIsCurrentModelSupportScale(bool value);
    bool isShowBlurSlider() const { return m_isShowBlurSlider; }
    void setIsShowBlurSlider(bool value);
    double taskSliderValue() const { return m_taskSliderValue; }
    void setTaskSliderValue(double value);
    bool isShowSkethOption() const { return m_isShowSkethOption; }
    void setIsShowSkethOption(bool value);
    SketchPenStyle taskSketchPenStyle() const { return m_taskSketchPenStyle; }
    void setTaskSketchPenStyle(SketchPenStyle style);
    bool taskSketchPenDetail() const { return m_taskSketchPenDetail; }
    void setTaskSketchPenDetail(bool value);
    bool isShowCartoonFaceOption() const { return m_isShowCartoonFaceOption; }
    void setIsShowCartoonFaceOption(bool value);
    CartoonStyle taskCartoonFaceStyle() const { return m_taskCartoonFaceStyle; }
    void setTaskCartoonFaceStyle(CartoonStyle style);
    bool isShowResrReduceDenoiseOption() const { return m_isShowResrReduceDenoiseOption; }
    void setIsShowResrReduceDenoiseOption(bool value);
    bool taskResrReduceDenoise() const { return m_taskResrReduceDenoise; }
    void setTaskResrReduceDenoise(bool value);

    // The main window's short notice and its text.
    bool showToast() const { return m_showToast; }
    void setShowToast(bool value);
    QString showToastString() const { return m_showToastString; }
    void setShowToastString(const QString& text);

    // The running task of the main program: its record and its runner. The
    // runner is set exactly while a task runs; the controller runs it.
    std::shared_ptr<TaskViewModel> taskViewModel() const { return m_taskViewModel; }
    void setTaskViewModel(const std::shared_ptr<TaskViewModel>& task);
    std::shared_ptr<AIImageTask> aiImageTask() const { return m_aiImageTask; }
    void setAiImageTask(const std::shared_ptr<AIImageTask>& task);
    TaskController& taskController() const { return *m_taskController; }

    // Start with the newest remembered output folder: the setting
    // "reuse_latest_output_folder" itself, read and written at each use.
    bool reuseLatestFolder() const;
    void setReuseLatestFolder(bool value);

    // The Quick Action request and the attachments of its first input item.
    std::shared_ptr<ExtensionContext> extensionContext() const { return m_extensionContext; }
    void setExtensionContext(const std::shared_ptr<ExtensionContext>& context);
    QList<std::shared_ptr<ItemProvider>> inputAttachments() const { return m_inputAttachments; }
    void setInputAttachments(const QList<std::shared_ptr<ItemProvider>>& attachments);

    XStateQuickAction state() const { return m_state; }
    void setState(XStateQuickAction state);
    // The received files, in the request's order (each published as its
    // load answers).
    QList<Url> fileUrls() const { return m_fileUrls; }
    void setFileUrls(const QList<Url>& urls);
    // The request's files that gave no image, in the request's order, with
    // the reason; set once all loads have answered.
    QList<LeftOutFile> leftOutFiles() const { return m_leftOutFiles; }
    void setLeftOutFiles(const QList<LeftOutFile>& files);
    QAState qaState() const { return m_qaState; }
    void setQaState(QAState state);
    // The ids of the selected rows (the table selection of both programs).
    QSet<QString> selectionQARows() const { return m_selectionQARows; }
    void setSelectionQARows(const QSet<QString>& ids);
    // True once the program has received a Quick Action request.
    bool isQuickAction() const { return m_isQuickAction; }
    void setIsQuickAction(bool value);

    // The installed key-down monitor; none until the main thread installed it.
    const KeyDownMonitor* keyDownMonitor() const { return m_keyDownMonitor.get(); }

    // The files a relaunch of this program is started with, so that it shows
    // the same work in the same order: in the Quick Action the request's
    // files (those left out included), in the main program each row's
    // source. Absolute paths.
    QStringList relaunchFiles() const;

    // Keeps the chosen model valid (main thread): when no model in models has
    // the chosen key, chooses the first model's key, or none when there is no
    // model, and stores a chosen key in "last_use_model_key" (none is not
    // stored, so the setting keeps its value).
    void checkSelectionModelKey();

    // Every key press of the program, on the main thread, through the key
    // monitor. Returns the event to let it go on, or nullptr to swallow it.
    // Presses with no key window, or in the preferences window, always go on.
    QKeyEvent* handleKeyDown(QKeyEvent* event);

    // --- Image list, output folder and task control (main thread) ---------

    // Appends one row per accepted image file, in order, in one change; none
    // when no file was accepted (nothing changes then). A file is accepted
    // when its extension (any case) is one of png, jpg, jpeg, webp, avif,
    // bmp, tif, tiff and it exists and can be read. Adding rows after a
    // finished task makes the task state inited again.
    std::optional<QList<ImgTaskVM>> addImageFiles(const QList<Url>& urls);
    // Asks for image files (a modal panel) and adds the chosen ones.
    void chooseImages();
    // Asks for a folder (a modal panel); a chosen one is remembered and
    // becomes the output folder. A cancelled panel changes nothing.
    void chooseOutputFolder();
    // Forgets every remembered output folder and the current one (the
    // bookmarks stay), then says so in an alert. A database that cannot be
    // written shows an error alert and changes nothing.
    void cleanOutputHistory();
    // Checks, in order, the output folder (asking for one when none is set)
    // and access to it, that no task runs, that a row is pending (a short
    // notice otherwise) and the chosen model; then reads the task's options
    // once and starts the runner on the controller's worker thread. The
    // controller reports reportError() when the runner refuses to start,
    // then always onTaskFinished().
    void startTask();
    // The options of a task started now: the enlarge option, the model
    // options and the blur value (cut toward zero) from this object's
    // fields, the result's name parts and format from the output menu's
    // settings ("checkbox_file_wh", "checkbox_file_at", "checkbox_webp",
    // "checkbox_avif"). startTask() and runQuickAction() read them once.
    TaskOptions taskOptions() const;
    // Ends the task state of the running task (posted by its worker); after
    // the first task of a first start, asks once for the tip.
    void onTaskFinished();
    // Logs, reports and shows an error of the running task.
    void reportError(const std::exception& error);
    // Back to inited when nothing is pending, or when the task finished.
    void refreshTaskActionState();
    // The row operations on the selected rows (selectionQARows). A row a
    // running task has not reached yet and that is removed is skipped by the
    // task; a row the task is processing is not reset.
    void removeSelectedImgs();
    void resetSelectedImgs();
    void turnResultToNewTask();
    // Shows the output folder in the file manager with the results selected.
    void revealResultsInFinder();
    // Opens the row's result (finished rows) or its source with the default
    // application.
    void openResultsWithSystemApp(const QString& id);

    // --- The Quick Action request (main thread unless noted) ---------------

    // Keeps the request and the attachments of its first input item (none
    // without an input item), empties fileUrls, sets qaState idle and
    // isQuickAction, and posts loadInputFiles().
    void receiveExtensionContext(const std::shared_ptr<ExtensionContext>& context);
    // Loads every input attachment as an image file in place. Each file that
    // comes back is published in fileUrls through the main queue, at its
    // place in the request; the others are logged with the reason (missing,
    // unreadable, not an image). Once all loads have answered, state becomes
    // inited, leftOutFiles lists the others and actionImgs holds one row per
    // file, in the request's order.
    void loadInputFiles();
    // Starts the run: with a chosen model whose record exists (otherwise the
    // alert "textPleaseSelectAnImageProc" and nothing else), stores the blur
    // value for "u2net", reads the options once, sets qaState processing and
    // completes the request with one item: the input attachments, then one
    // provider per row that makes the row's result when the host asks for
    // its file (QuickActionRun, one model session for the request). Nothing
    // is computed here.
    void runQuickAction();
    // The user ends the request (the window's close button, or the window
    // closed): a running run stops (the file being made before its next
    // tile, later file requests give nothing) and the request is cancelled
    // with ExtensionContext::userCancelledErrorCode. Nothing without a
    // request.
    void cancelQuickAction();
    // A new, empty folder of its own under the user's cache folder (on the
    // home directory's volume), with fileName appended. Any thread. When the
    // folder cannot be made the error is printed, shown on the main thread
    // and thrown (StringError).
    Url resultDirectory(const QString& fileName);

signals:
    void isFirstTimeUseAppChanged();
    void isShowFirstTimeFinishTipsChanged();
    void modelsChanged();
    void selectionModelKeyChanged();
    void selectionSizeChanged();
    void actionImgsChanged();
    void outputFolderChanged();
    void outputHistorysChanged();
    void isStartButtonDisabledChanged();
    void taskActionStateChanged();
    void taskRunningImgVMIDChanged();
    void isCurrentModelSupportScaleChanged();
    void isShowBlurSliderChanged();
    void taskSliderValueChanged();
    void isShowSkethOptionChanged();
    void taskSketchPenStyleChanged();
    void taskSketchPenDetailChanged();
    void isShowCartoonFaceOptionChanged();
    void taskCartoonFaceStyleChanged();
    void isShowResrReduceDenoiseOptionChanged();
    void taskResrReduceDenoiseChanged();
    void showToastChanged();
    void stateChanged();
    void fileUrlsChanged();
    void leftOutFilesChanged();
    void qaStateChanged();
    void selectionQARowsChanged();
    void isQuickActionChanged();

private:
    // The completion of the request, on any thread: qaState becomes finish
    // on the main thread. expired is not used.
    void finishQuickAction(bool expired);
    // The last step of loadInputFiles(), on the main thread.
    void showLoadedFiles(const QList<LeftOutFile>& leftOut);

    // Whether key names one of models (none never does).
    bool isModelKey(const std::optional<QString>& key) const;
    // The key checkSelectionModelKey() changes to; none when it stays.
    std::optional<std::optional<QString>> replacementModelKey() const;
    void installKeyDownMonitor();
    // Runs fn on the main queue if this object still lives then; from any
    // thread.
    void postToMain(std::function<void()> fn);
    // The top-level window that has the keyboard focus, or none.
    static const QWindow* keyWindow();

    // Sets field to value on the main thread; true when it changed.
    template <typename T> bool assign(T& field, const T& value);

    // The remembered output folders shown at most.
    static constexpr qint64 outputHistoryLimit = 10;

    // Image list and task control helpers.
    bool hasPendingRow() const;
    QList<ImgTaskVM> selectedImgs() const;
    // The chosen model's record; none when it has none. Throws when the
    // database cannot be read.
    std::optional<RModel> selectedModelRecord() const;
    // Ends the access to the output folder that the last started task holds.
    void endTaskFolderAccess();

    SettingsStore& m_settings;
    MDBHelper& m_database;
    const ModelSession::Loader m_loader;
    QPointer<QObject> m_mainWindow;
    bool m_isFirstTimeUseApp = false;
    bool m_isShowFirstTimeFinishTips = false;
    QList<RModel> m_models;
    std::optional<QString> m_selectionModelKey;
    EnlargeOption m_selectionSize = EnlargeOption::enlarge4X;
    ImgTaskListModel* m_rows = nullptr;
    std::optional<Url> m_outputFolder;
    QList<Url> m_outputHistorys;
    bool m_isStartButtonDisabled = false;
    ActionTaskState m_taskActionState = ActionTaskState::inited;
    QString m_taskRunningImgVMID;
    bool m_isCurrentModelSupportScale = false;
    bool m_isShowBlurSlider = false;
    double m_taskSliderValue = 0;
    bool m_isShowSkethOption = false;
    SketchPenStyle m_taskSketchPenStyle = SketchPenStyle::normal;
    bool m_taskSketchPenDetail = false;
    bool m_isShowCartoonFaceOption = false;
    CartoonStyle m_taskCartoonFaceStyle = CartoonStyle::styleA;
    bool m_isShowResrReduceDenoiseOption = false;
    bool m_taskResrReduceDenoise = false;
    bool m_showToast = false;
    QString m_showToastString;
    std::shared_ptr<TaskViewModel> m_taskViewModel;
    std::shared_ptr<AIImageTask> m_aiImageTask;
    std::shared_ptr<ExtensionContext> m_extensionContext;
    QList<std::shared_ptr<ItemProvider>> m_inputAttachments;
    XStateQuickAction m_state = XStateQuickAction::loadingDetails;
    QList<Url> m_fileUrls;
    QList<LeftOutFile> m_leftOutFiles;
    QAState m_qaState = QAState::idle;
    QSet<QString> m_selectionQARows;
    bool m_isQuickAction = false;
    std::unique_ptr<KeyDownMonitor> m_keyDownMonitor;

    // The output folder whose access the running task holds, ended when the
    // task finishes.
    std::optional<Url> m_taskFolderAccess;
    // Runs the tasks; a child, so it cancels and waits for a running task
    // when the program quits.
    TaskController* m_taskController = nullptr;
    // The run of the current Quick Action request, shared with the providers
    // it returned.
    std::shared_ptr<QuickActionRun> m_quickActionRun;
};
