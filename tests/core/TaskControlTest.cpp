// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QTimer>

#include "settings/AppText.h"
#include "settings/Keys.h"
#include "catalogue/MDBHelper.h"
#include "catalogue/SqliteTransaction.h"
#include "foundation/system/MSysKit.h"
#include "foundation/system/SettingsStore.h"
#include "foundation/image/UrlImage.h"
#include "foundation/files/UrlSandbox.h"
#include "pipeline/AIImageTask.h"
#include "catalogue/MAppGroup.h"
#include "pipeline/GlobalViewModel.h"
#include "pipeline/ImgTaskListModel.h"
#include "pipeline/TaskController.h"
#include "pipeline/TaskViewModel.h"
#include "settings/TaskOptions.h"
#include "support/ControlledEngine.h"
#include "support/ImageCompare.h"
#include "support/ReportCollector.h"
#include "support/SandboxTest.h"
#include "support/TestModels.h"

// The start and end of a task of the main program. Each test runs in a
// process of its own, so each makes the shared instance afresh.
class TaskControlTest : public SandboxTest
{
protected:
    // A downloaded model record whose compiled folder is not installed.
    static void insertModel(const QString& key)
    {
        SqliteConnection db = MDBHelper::shared().openDatabase();
        // The insert lasts only through commit() below; a transaction destroyed without it drops
        // the record.
        SqliteTransaction transaction(db);
        RModel model(key, key + QStringLiteral(".mlmodel"), QStringLiteral("1 MB"));
        model.state = ModelState::downloaded;
        model.insert(db);
        transaction.commit();
    }

    // A photo-like picture of the given size, in the format its name says.
    Url photo(const QString& name, int width = 24, int height = 16)
    {
        const cv::Mat pixels = TestImages::gradient(width, height, 3);
        // QImage uses the memory of pixels without copying it, so pixels must live until save() is
        // done. The step is passed because QImage would otherwise assume rows padded to 4 bytes,
        // and BGR888 is OpenCV's channel order.
        const QImage picture(pixels.data, width, height, static_cast<qsizetype>(pixels.step), QImage::Format_BGR888);
        const QString path = m_sandbox.path(name);
        EXPECT_TRUE(picture.save(path)) << path.toStdString();
        return Url::fileURLWithPath(path);
    }

    // The returned rows are copies from the moment of adding. Tests use them for their ids and
    // read the current state through now().
    QList<ImgTaskVM> addPhotos(const QStringList& names)
    {
        QList<Url> urls;
        for (const QString& name : names)
            urls << photo(name);
        return vm().addImageFiles(urls).value();
    }

    Url outputFolder() { return Url::fileURLWithPath(m_sandbox.makeDir(QStringLiteral("out")), true); }

    // Waits until the started task has ended.
    static bool waitForTaskEnd(int timeoutMs = 5000)
    {
        // Both conditions also hold before a task starts, so call this only after startTask() has
        // got one going; otherwise it returns at once. It watches the shared view model, not one a
        // test made itself.
        return waitUntil([] { return !vm().isStartButtonDisabled() && !vm().aiImageTask(); }, timeoutMs);
    }

    // The shown alerts as "message|informative", after the posted ones.
    QStringList alertTexts() const
    {
        // Alerts that are still posted events are delivered first; without this they would be
        // missing from the list. The list grows over the whole test, so callers in a loop compare
        // sizes.
        QCoreApplication::processEvents();
        QStringList texts;
        for (const auto& shown : m_alerts->shown())
            texts << shown.request.messageText + QLatin1Char('|') + shown.request.informativeText;
        return texts;
    }

    // These build the form alertTexts() returns: an alert with only informative text reads
    // "|text", one with only a message reads "text|".
    static QString informative(const QString& text) { return QLatin1Char('|') + text; }
    static QString critical(const QString& text) { return text + QLatin1Char('|'); }

    static GlobalViewModel& vm() { return GlobalViewModel::shared(); }

    // The row as the list holds it now.
    static ImgTaskVM now(const ImgTaskVM& row, GlobalViewModel& state = vm())
    {
        // A row no longer in the list gives a default row, so a check on it can fail without
        // ending the test.
        return state.rowsModel()->row(row.id()).value_or(ImgTaskVM());
    }

    static void setState(const ImgTaskVM& row, ImgProcessState value)
    {
        // Starts from the row as the list holds it, because replacing it with the caller's older
        // copy would also put back its other old values.
        ImgTaskVM changed = now(row);
        changed.setState(value);
        vm().rowsModel()->replace(changed);
    }

    // The tiny 4x model installed as the compiled folder of key, with a
    // downloaded record.
    static void installModel(const QString& key)
    {
        // The folder must carry the key of the record: "Resr" is compiled into Resr.mlmodelc in
        // the models folder.
        insertModel(key);
        TestModels::compile(
            QStringLiteral("sr_free_x4.mlmodel"), MAppGroup::modelsDir() + u'/' + key + QStringLiteral(".mlmodelc"));
    }
};

// The cases follow the order of the checks. Those that fail early also leave a later check
// failing, mostly through the missing model, so the one message shown proves which check came
// first.
TEST_F(TaskControlTest, StartChecksStopAtTheFirstThatFails)
{
    enum class Folder { none, gone, there };
    struct Case {
        const char* name;
        Folder folder;
        bool pending;
        std::optional<QString> modelKey;
        QString alert;
        bool toast;
    };
    // One record exists, so "noRecord" fails because its key is not found and not because the
    // table is empty.
    insertModel(QStringLiteral("Resr"));
    const QString missing = QStringLiteral("missingModel");
    const Case cases[] = {
        // A cancelled folder panel ends the start silently.
        { "noFolder", Folder::none, true, missing, {}, false },
        { "folderGone", Folder::gone, true, missing, critical(AppText::textCantAccessOutputFolderP()), false },
        // The row check comes before the model checks.
        { "nothingPending", Folder::there, false, missing, {}, true },
        { "noModel", Folder::there, true, std::nullopt, informative(AppText::textPleaseSelectAnImageProc()), false },
        { "noRecord", Folder::there, true, missing, informative(AppText::textPleaseSelectAnImageProc()), false },
    };
    const auto rows = addPhotos({ QStringLiteral("a.png"), QStringLiteral("b.png") });
    const Url there = outputFolder();
    // Nothing creates this folder.
    const Url gone = m_sandbox.url(QStringLiteral("gone/"));
    // Compared after every case: a refused start must not leave an access to the folder open.
    const int access = UrlExt::outstandingSecurityScopedAccessCount();

    // The recorded panels and alerts add up over the loop, so each case is measured against
    // running totals.
    size_t panels = 0;
    size_t alerts = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        vm().setOutputFolder(c.folder == Folder::none ? std::nullopt
                : c.folder == Folder::gone            ? std::optional<Url>(gone)
                                                      : std::optional<Url>(there));
        // Row 0 decides whether there is work. Row 1 is in error in every case, so
        // "nothingPending" also shows that a failed row does not count as waiting for a start.
        setState(rows[0], c.pending ? ImgProcessState::waiting : ImgProcessState::finished);
        setState(rows[1], ImgProcessState::error);
        vm().setSelectionModelKey(c.modelKey);
        // The toast flag would otherwise carry over from the case before.
        vm().setShowToast(false);

        vm().startTask();

        const QStringList shown = alertTexts();
        if (c.alert.isEmpty()) {
            EXPECT_EQ(shown.size(), alerts);
        } else {
            ASSERT_EQ(shown.size(), alerts + 1);
            EXPECT_EQ(shown.last(), c.alert);
        }
        alerts = shown.size();
        EXPECT_EQ(vm().showToast(), c.toast);
        if (c.toast) {
            EXPECT_EQ(vm().showToastString(), AppText::textNoImageToProcess());
        }
        // Only a start without a folder may ask for one. A folder that is gone brings an alert
        // instead, and stays set.
        if (c.folder == Folder::none)
            ++panels;
        EXPECT_EQ(m_panels->openRequests().size(), panels);
        EXPECT_EQ(vm().outputFolder() == std::nullopt, c.folder == Folder::none);
        // From here on, the state must be as if no start had been tried.
        EXPECT_EQ(vm().aiImageTask(), nullptr);
        EXPECT_FALSE(vm().isStartButtonDisabled());
        EXPECT_EQ(vm().taskActionState(), ActionTaskState::inited);
        EXPECT_EQ(UrlExt::outstandingSecurityScopedAccessCount(), access);
    }
    EXPECT_TRUE(m_panels->openRequests().front().canChooseDirectories);
}

// The model has a record but no compiled folder, so the start passes its checks and the failures
// come later, row by row.
TEST_F(TaskControlTest, BlurTaskStoresTheSliderAndEndsAfterRowFailures)
{
    insertModel(QStringLiteral("u2net"));
    const auto rows = addPhotos({ QStringLiteral("a.png"), QStringLiteral("b.png") });
    vm().setSelectionModelKey(QStringLiteral("u2net"));
    // The fraction is cut off, not rounded: 12.9 is stored as 12.
    vm().setTaskSliderValue(12.9);
    vm().setOutputFolder(outputFolder());
    const int access = UrlExt::outstandingSecurityScopedAccessCount();

    vm().startTask();
    EXPECT_EQ(SettingsStore::standard().get(Keys::blurValue), 12);
    EXPECT_TRUE(vm().isStartButtonDisabled());
    ASSERT_NE(vm().aiImageTask(), nullptr);
    ASSERT_NE(vm().taskViewModel(), nullptr);
    EXPECT_EQ(vm().taskViewModel()->actionImgs(), rows);
    EXPECT_EQ(vm().taskViewModel()->selectionSize(), vm().selectionSize());
    EXPECT_EQ(vm().aiImageTask()->modelKey(), QStringLiteral("u2net"));
    // The task holds the access to its folder until it ends.
    EXPECT_EQ(UrlExt::outstandingSecurityScopedAccessCount(), access + 1);

    // A running task refuses a second start, without asking for anything.
    vm().startTask();
    // The folder is set, so neither start has a reason to open a panel.
    EXPECT_TRUE(m_panels->openRequests().empty());

    ASSERT_TRUE(waitForTaskEnd());
    // The one alert belongs to the refused second start: failed rows leave their message in the
    // row and raise no alert.
    EXPECT_EQ(alertTexts(), QStringList({ informative(AppText::textPleaseWaitForPreviouseP()) }));
    // The model is not installed: every row failed, and the task ended.
    for (const auto& row : rows) {
        EXPECT_EQ(now(row).state(), ImgProcessState::error);
        EXPECT_FALSE(now(row).errorMsg().isEmpty());
    }
    EXPECT_EQ(vm().taskViewModel(), nullptr);
    // A task whose rows all failed still counts as finished, unlike a refused run, which goes back
    // to inited.
    EXPECT_EQ(vm().taskActionState(), ActionTaskState::finished);
    EXPECT_EQ(UrlExt::outstandingSecurityScopedAccessCount(), access);
    // Polled, as the sleep block may be lifted a little later than the task's end.
    EXPECT_TRUE(waitUntil([] { return MSysKit::shared().unSleepActivity() == nullptr; }));
}

// Here the run as a whole is turned down before any row is touched. That brings one alert, one log
// line and one report with the same text, where failing rows would each keep their own message.
TEST_F(TaskControlTest, RefusedRunIsReportedAndEndsTheTask)
{
    // Must exist before the task starts, so that the report finds its receiver.
    ReportCollector reports;
    insertModel(QStringLiteral("colorizerA"));
    const auto rows = addPhotos({ QStringLiteral("grey.png") });
    vm().setSelectionModelKey(QStringLiteral("colorizerA"));
    vm().setOutputFolder(outputFolder());

    vm().startTask();
    ASSERT_TRUE(waitForTaskEnd());

    const QString text = AppText::textColorizerAiModelNotExis();
    EXPECT_EQ(alertTexts(), QStringList({ critical(text) }));
    EXPECT_TRUE(loggedLines().contains(QStringLiteral("[Error] ") + text));
    // The report is waited for, as it need not have arrived when the task ends.
    ASSERT_TRUE(reports.waitFor(1));
    EXPECT_EQ(reports.messages(), QStringList({ text }));
    // Nothing was changed by the refused run.
    EXPECT_EQ(now(rows[0]).state(), ImgProcessState::inited);
    EXPECT_EQ(vm().taskActionState(), ActionTaskState::inited);
}

// Calls onTaskFinished() directly, without a task, so that only the two flags decide the outcome.
TEST_F(TaskControlTest, TheFirstFinishedTaskOfAFirstStartShowsTheTipOnce)
{
    struct Case {
        const char* name;
        bool firstStart;
        bool shownBefore;
        bool tip;
    };
    const Case cases[] = {
        { "firstStart", true, false, true },
        { "shownBefore", true, true, false },
        { "laterStart", false, false, false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SettingsStore::standard().set(Keys::firstTimeTaskFinishTipsShowed, c.shownBefore);
        vm().setIsFirstTimeUseApp(c.firstStart);
        vm().setIsShowFirstTimeFinishTips(false);
        // Set by hand, so the check below can see that the end of a task enables the button again.
        vm().setIsStartButtonDisabled(true);

        vm().onTaskFinished();
        EXPECT_FALSE(vm().isStartButtonDisabled());
        EXPECT_EQ(vm().isShowFirstTimeFinishTips(), c.tip);
        // The stored flag becomes true with the tip and stays true if it was. A later start leaves
        // it false: nothing was shown, so nothing is marked.
        EXPECT_EQ(SettingsStore::standard().get(Keys::firstTimeTaskFinishTipsShowed), c.firstStart || c.shownBefore);

        // Never a second time.
        vm().setIsShowFirstTimeFinishTips(false);
        // The tip was switched off just before, so a second showing would be visible here.
        vm().onTaskFinished();
        EXPECT_FALSE(vm().isShowFirstTimeFinishTips());
    }
}

// Puts the task together by hand instead of calling startTask(), so that row states can be set
// while the view model holds a task whose worker is not running yet.
TEST_F(TaskControlTest, RowsTheTaskHoldsAreGuardedAgainstRemovalAndReset)
{
    insertModel(QStringLiteral("u2net"));
    const auto rows = addPhotos({ QStringLiteral("a.png"), QStringLiteral("b.png"), QStringLiteral("c.png") });
    SqliteConnection db = MDBHelper::shared().openDatabase();
    const auto task = TaskViewModel::create(RModel::find(db, QStringLiteral("u2net")).value(),
        rows,
        TaskOptions::fromSettings(SettingsStore::standard(), EnlargeOption::enlarge4X),
        outputFolder());
    // The runner gets the board of the same rows model the view model edits, which is how a
    // removal made after this point can reach it.
    const auto runner = std::make_shared<AIImageTask>(*task, vm().rowsModel()->board());
    // run() emits from the worker thread, so Qt queues both signals for the view model's thread.
    // Without the second connection the wait for the finished state would not succeed.
    QObject::connect(runner.get(), &AIImageTask::rowChanged, &vm(), &GlobalViewModel::applyRowUpdate);
    QObject::connect(runner.get(), &AIImageTask::taskStateChanged, &vm(), &GlobalViewModel::setTaskActionState);
    vm().setTaskViewModel(task);
    vm().setAiImageTask(runner);

    // The row being processed keeps its state until the task ends.
    setState(rows[0], ImgProcessState::processing);
    setState(rows[1], ImgProcessState::error);
    // Both rows are selected, but only the failed one may go back to inited.
    vm().setSelectionQARows({ rows[0].id(), rows[1].id() });
    vm().resetSelectedImgs();
    EXPECT_EQ(now(rows[0]).state(), ImgProcessState::processing);
    EXPECT_EQ(now(rows[1]).state(), ImgProcessState::inited);

    // A removed row the task has not reached yet is skipped.
    setState(rows[0], ImgProcessState::inited);
    vm().setSelectionQARows({ rows[2].id() });
    vm().removeSelectedImgs();
    std::thread worker([runner] { runner->run(); });
    // After the join run() has returned, but its signals still wait in this thread's event queue;
    // the state must be polled, not read at once.
    worker.join();
    ASSERT_TRUE(waitUntil([] { return vm().taskActionState() == ActionTaskState::finished; }));
    EXPECT_EQ(now(rows[0]).state(), ImgProcessState::error);
    // The reset above made this row inited again, so the task processed it, and it failed on the
    // model that is not installed.
    EXPECT_EQ(now(rows[1]).state(), ImgProcessState::error);
    EXPECT_FALSE(vm().rowsModel()->row(rows[2].id()));

    // The counterpart to the first reset: with no task set, the same processing state no longer
    // protects the row.
    vm().setAiImageTask(nullptr);
    setState(rows[0], ImgProcessState::processing);
    vm().setSelectionQARows({ rows[0].id() });
    vm().resetSelectedImgs();
    EXPECT_EQ(now(rows[0]).state(), ImgProcessState::inited);
}

// The state object owns its options: with no view at all, a task starts
// with the options set on it (the output menu's settings beside them), and
// each change is stored at once under its key, so the next start of the
// program, reading the same settings file, has them again.
TEST_F(TaskControlTest, StateObjectWithoutAViewStartsWithTheOptionsSetOnIt)
{
    insertModel(QStringLiteral("u2net"));
    insertModel(QStringLiteral("Resr"));
    const QString file = m_sandbox.path(QStringLiteral("options.ini"));
    auto settings = std::make_unique<SettingsStore>(file);
    // These values must be in the store before the view model is built, since it reads the last
    // model key on construction.
    settings->set(Keys::lastUseModelKey, std::optional<QString>(QStringLiteral("u2net")));
    settings->set(Keys::checkboxWebp, true);
    settings->set(Keys::checkboxFileWh, false);
    GlobalViewModel state(*settings, MDBHelper::shared());
    ASSERT_EQ(state.selectionModelKey(), QStringLiteral("u2net"));

    state.setSelectionModelKey(QStringLiteral("Resr"));
    state.setSelectionSize(EnlargeOption::enlarge1X);
    state.setTaskSketchPenStyle(SketchPenStyle::thick);
    state.setTaskSketchPenDetail(true);
    state.setTaskCartoonFaceStyle(CartoonStyle::styleB);
    state.setTaskResrReduceDenoise(true);
    // Expected as a radius of 37 in the task's options: the fraction is dropped here too.
    state.setTaskSliderValue(37.9);
    // A value that names no model (the menu's "More" entry) is not stored.
    state.setSelectionModelKey(QStringLiteral("More"));
    // Back to a key with a record, which the start below needs.
    state.setSelectionModelKey(QStringLiteral("Resr"));
    // Options not set here keep their defaults. The last two, nameWithSize and webp, come from the
    // settings written above and not from setters of the state object.
    TaskOptions expected;
    expected.enlarge = EnlargeOption::enlarge1X;
    expected.penStyle = SketchPenStyle::thick;
    expected.penDetail = true;
    expected.cartoonStyle = CartoonStyle::styleB;
    expected.reduceDenoise = true;
    expected.blurRadius = 37;
    expected.nameWithSize = false;
    expected.webp = true;

    state.setOutputFolder(outputFolder());
    state.addImageFiles({ photo(QStringLiteral("a.png")) });
    state.startTask();
    ASSERT_NE(state.taskViewModel(), nullptr);
    EXPECT_EQ(state.taskViewModel()->options(), expected);
    // waitForTaskEnd() would look at the shared view model, so this waits on the local one.
    ASSERT_TRUE(waitUntil([&] { return !state.isStartButtonDisabled(); }));

    // Written out and closed before the file is opened again, so the values below come from the
    // file and not from memory.
    settings->sync();
    settings.reset();
    SettingsStore reopened(file);
    // Keys and values are spelled out instead of taken from Keys, because they are the stored
    // form: a renamed key or changed value would lose the choices in existing settings files.
    EXPECT_EQ(reopened.rawValue(QStringLiteral("last_use_model_key")).toString(), QStringLiteral("Resr"));
    EXPECT_EQ(reopened.rawValue(QStringLiteral("last_enlarge_size")).toString(), QStringLiteral("1"));
    EXPECT_EQ(reopened.rawValue(QStringLiteral("sketch_pen_style")).toString(), QStringLiteral("2"));
    EXPECT_EQ(reopened.rawValue(QStringLiteral("cartoon_face_style")).toString(), QStringLiteral("B"));
    EXPECT_TRUE(reopened.get(Keys::sketchPenDetail));
    EXPECT_TRUE(reopened.get(Keys::resrReduceDenoise));
    // The blur value waits for a task of the blur model.
    EXPECT_FALSE(reopened.contains(Keys::blurValue));
    // A second view model on the reopened store stands for the next start of the program.
    const GlobalViewModel restarted(reopened, MDBHelper::shared());
    EXPECT_EQ(restarted.selectionModelKey(), QStringLiteral("Resr"));
    EXPECT_EQ(restarted.selectionSize(), expected.enlarge);
    EXPECT_EQ(restarted.taskSketchPenStyle(), expected.penStyle);
    EXPECT_EQ(restarted.taskSketchPenDetail(), expected.penDetail);
    EXPECT_EQ(restarted.taskCartoonFaceStyle(), expected.cartoonStyle);
    EXPECT_EQ(restarted.taskResrReduceDenoise(), expected.reduceDenoise);
}

// The options are read when the task starts: options changed while it runs
// reach the next task, never the running one.
TEST_F(TaskControlTest, OptionsChangedWhileATaskRunsReachTheNextTask)
{
    installModel(QStringLiteral("Resr"));
    SettingsStore& settings = SettingsStore::standard();
    // Both flags are shared with the worker through the engine's callback, hence atomic. They are
    // declared before the view model so that they outlive it.
    std::atomic<bool> firstRun = false;
    std::atomic<bool> release = false;
    GlobalViewModel state(
        settings, MDBHelper::shared(), ControlledEngine::loader(std::make_shared<std::atomic<int>>(), [&](int run) {
            // Only the first run is held. It signals that it has begun, then spins until the test
            // has changed the options; later runs, including those of the second task, pass
            // straight through.
            if (run != 1)
                return;
            firstRun = true;
            while (!release)
                std::this_thread::yield();
        }));
    state.setSelectionModelKey(QStringLiteral("Resr"));
    state.setSelectionSize(EnlargeOption::enlarge2X);
    state.setOutputFolder(outputFolder());
    state.addImageFiles({ photo(QStringLiteral("a.png")), photo(QStringLiteral("b.png")) });

    state.startTask();
    // Only now is it certain that the task is at work and that the changes below come too late for
    // it.
    ASSERT_TRUE(waitUntil([&] { return firstRun.load(); }));
    settings.set(Keys::checkboxAvif, true);
    settings.set(Keys::checkboxFileAt, false);
    state.setTaskResrReduceDenoise(true);
    state.setSelectionSize(EnlargeOption::enlarge4X);
    release = true;
    ASSERT_TRUE(waitUntil([&] { return !state.isStartButtonDisabled(); }));
    // 24 x 16 at 2x is 48 x 32. Both names keep the old size, the "@2x" and the PNG format, even
    // for b.png, which was not yet begun when the options changed.
    EXPECT_EQ(QDir(m_sandbox.path(QStringLiteral("out"))).entryList(QDir::Files),
        QStringList({ QStringLiteral("a-48x32@2x.png"), QStringLiteral("b-48x32@2x.png") }));

    // The next task takes them; the denoising variant is not installed.
    state.setTaskResrReduceDenoise(false);
    // A new photo is needed: a finished row does not count as pending, so a.png and b.png alone
    // would give the second start nothing to do.
    state.addImageFiles({ photo(QStringLiteral("c.png")) });
    state.startTask();
    ASSERT_TRUE(waitUntil([&] { return !state.isStartButtonDisabled(); }));
    // Every change shows in the name: 4x makes 96 x 64, the "@4x" part is gone, and the format is
    // AVIF.
    EXPECT_TRUE(QFileInfo::exists(m_sandbox.path(QStringLiteral("out/c-96x64.avif"))));
}

// Quitting while a task runs cancels it before its next tile and waits for
// its worker, so no task outlives the program's objects.
TEST_F(TaskControlTest, QuittingCancelsAndWaitsForTheRunningTask)
{
    installModel(QStringLiteral("Resr"));
    // Connected before the state object's controller, so it runs first.
    std::atomic<bool> quitting = false;
    // The connection ends with this object, so the lambda cannot be called after the flag it
    // refers to is gone.
    QObject context;
    // The order matters: the worker spins until this flag is set. If the controller's handler ran
    // first, it would wait for a worker that could not end.
    QObject::connect(qApp, &QCoreApplication::aboutToQuit, &context, [&] { quitting = true; });
    std::atomic<int> runs = 0;
    GlobalViewModel state(SettingsStore::standard(),
        MDBHelper::shared(),
        ControlledEngine::loader(std::make_shared<std::atomic<int>>(), [&](int run) {
            // Keeps the number of the latest run, so a tile begun after the cancellation would
            // show as 2.
            runs = run;
            while (!quitting)
                std::this_thread::yield();
        }));
    state.setSelectionModelKey(QStringLiteral("Resr"));
    state.setOutputFolder(outputFolder());
    // 600 x 600 runs in nine tiles.
    state.addImageFiles({ photo(QStringLiteral("large.png"), 600, 600) });

    state.startTask();
    ASSERT_TRUE(waitUntil([&] { return runs.load() == 1; }));
    // Posted so that it runs inside exec(); quit() called before the event loop has started has no
    // effect.
    QTimer::singleShot(0, qApp, &QCoreApplication::quit);
    QCoreApplication::exec();

    // exec() returns after the aboutToQuit handlers, so the wait for the worker must be over by
    // now.
    EXPECT_FALSE(state.taskController().isRunning());
    ASSERT_NE(state.aiImageTask(), nullptr);
    EXPECT_TRUE(state.aiImageTask()->isCancelled());
    // One of nine tiles was run: the task stopped between tiles and did not finish the picture
    // first.
    EXPECT_EQ(runs.load(), 1);
    // A cancelled picture leaves no partial result behind.
    EXPECT_TRUE(QDir(m_sandbox.path(QStringLiteral("out"))).isEmpty());
}

// A whole task with the shipped model: two photos in, two results out,
// named after their sources, their size and the scale.
TEST_F(TaskControlTest, ShippedModelEnlargesTwoPhotos)
{
    // No record or compiled folder is put in by hand: startupTask() has to provide the model, and
    // the next line checks that it is also the selected one.
    MDBHelper::shared().startupTask();
    ASSERT_EQ(vm().selectionModelKey(), QStringLiteral("RealESRGAN_x4plus"));
    const auto rows = addPhotos({ QStringLiteral("beach.png"), QStringLiteral("forest.jpg") });
    const Url out = outputFolder();
    // No output folder is set, so the start asks for one. The answer must be in place before
    // startTask().
    m_panels->setOpenAnswer({ panelResponseOK, { out } });

    vm().startTask();
    // The work goes on off the main thread.
    EXPECT_TRUE(vm().isStartButtonDisabled());
    EXPECT_EQ(now(rows[0]).state(), ImgProcessState::inited);
    // Running the real model takes far longer than the 5 s default allows for.
    ASSERT_TRUE(waitForTaskEnd(120000));

    EXPECT_TRUE(alertTexts().isEmpty());
    // 24 x 16 at 4x is 96 x 64, and each result keeps the format of its source.
    const QStringList names = { QStringLiteral("beach-96x64@4x.png"), QStringLiteral("forest-96x64@4x.jpg") };
    for (qsizetype i = 0; i < rows.size(); ++i) {
        SCOPED_TRACE(names[i].toStdString());
        const Url result = out.appendingPathComponent(names[i]);
        // On failure the row's own message is printed, which names the cause.
        EXPECT_EQ(now(rows[i]).state(), ImgProcessState::finished) << now(rows[i]).errorMsg().toStdString();
        EXPECT_EQ(now(rows[i]).resultImgURL(), result);
        EXPECT_EQ(UrlExt::getDimensions(result), QSize(96, 64));
    }
    EXPECT_EQ(vm().taskActionState(), ActionTaskState::finished);
    // The folder picked in the panel is the one entry in the output history.
    EXPECT_EQ(vm().outputHistorys(), QList<Url>({ out }));
}
