// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <latch>
#include <thread>

#include <QCoreApplication>
#include <QSignalSpy>

#include "settings/Keys.h"
#include "catalogue/MDBHelper.h"
#include "catalogue/SqliteTransaction.h"
#include "foundation/system/SettingsStore.h"
#include "pipeline/GlobalViewModel.h"
#include "support/SandboxTest.h"

// Each test runs in a process of its own, so each makes the shared instance
// afresh, after its settings and database are in place.
class GlobalViewModelTest : public SandboxTest
{
protected:
    // Model records in this order, each downloaded or not.
    void insertModels(const QList<std::pair<QString, ModelState>>& models)
    {
        // Writes the records in one transaction, committed after the loop. Tests call this before
        // the first GlobalViewModel::shared(), because the instance picks its models when it is
        // made.
        SqliteConnection db = MDBHelper::shared().openDatabase();
        SqliteTransaction transaction(db);
        int order = 0;
        for (const auto& [key, state] : models) {
            RModel model(key, key + QStringLiteral(".mlmodel"), QStringLiteral("1 MB"));
            model.state = state;
            // Counts up from 0 in list order. That order decides which downloaded model is the
            // first, the one chosen when the stored key does not fit.
            model.mOrder = order++;
            model.insert(db);
        }
        transaction.commit();
    }

    // Makes the folder in the sandbox and saves it to the history. A later call counts as newer,
    // so callers prepend the results to get the newest first.
    Url rememberFolder(const QString& name)
    {
        const Url folder = Url::fileURLWithPath(m_sandbox.makeDir(name), true);
        MDBHelper::shared().saveOutputFolder(folder);
        return folder;
    }

    static QStringList keys(const QList<RModel>& models)
    {
        QStringList result;
        for (const RModel& model : models)
            result << model.modelKey;
        return result;
    }

    SettingsStore& settings() { return SettingsStore::standard(); }
};

// initModels() has to run before the first shared(), or the new instance would find no model to
// choose.
TEST_F(GlobalViewModelTest, FreshInstallationChoosesTheShippedModel)
{
    MDBHelper::shared().initModels();
    GlobalViewModel& vm = GlobalViewModel::shared();

    EXPECT_EQ(keys(vm.models()), QStringList({ QStringLiteral("RealESRGAN_x4plus") }));
    EXPECT_EQ(vm.selectionModelKey(), QStringLiteral("RealESRGAN_x4plus"));
    // It was the setting's default and stays unwritten.
    EXPECT_FALSE(settings().contains(Keys::lastUseModelKey));

    // Every other field starts at its first value.
    EXPECT_EQ(vm.selectionSize(), EnlargeOption::enlarge4X);
    EXPECT_EQ(vm.taskSliderValue(), 8.0);
    EXPECT_EQ(vm.taskSketchPenStyle(), SketchPenStyle::normal);
    EXPECT_FALSE(vm.taskSketchPenDetail());
    EXPECT_EQ(vm.taskCartoonFaceStyle(), CartoonStyle::styleA);
    EXPECT_FALSE(vm.taskResrReduceDenoise());
    EXPECT_TRUE(vm.actionImgs().isEmpty());
    // No folder has been remembered yet, so none is chosen, although reusing the latest one is on
    // by default.
    EXPECT_EQ(vm.outputFolder(), std::nullopt);
    EXPECT_TRUE(vm.outputHistorys().isEmpty());
    EXPECT_EQ(vm.taskActionState(), ActionTaskState::inited);
    EXPECT_FALSE(vm.isStartButtonDisabled() || vm.isFirstTimeUseApp() || vm.isShowFirstTimeFinishTips());
    EXPECT_FALSE(vm.isCurrentModelSupportScale() || vm.isShowBlurSlider() || vm.isShowSkethOption()
        || vm.isShowCartoonFaceOption() || vm.isShowResrReduceDenoiseOption() || vm.showToast());
    EXPECT_EQ(vm.taskViewModel(), nullptr);
    EXPECT_EQ(vm.aiImageTask(), nullptr);
    EXPECT_EQ(vm.extensionContext(), nullptr);
    EXPECT_EQ(vm.state(), XStateQuickAction::loadingDetails);
    EXPECT_EQ(vm.qaState(), QAState::idle);
    EXPECT_FALSE(vm.isQuickAction());
    EXPECT_TRUE(vm.fileUrls().isEmpty() && vm.selectionQARows().isEmpty() && vm.inputAttachments().isEmpty());
    // shared() was first called on the main thread here, so the monitor exists at once. When a
    // worker makes the instance, it has to be waited for.
    EXPECT_NE(vm.keyDownMonitor(), nullptr);
}

// The stored key names an existing record, but one that is not downloaded, so it cannot be chosen.
// The setting is kept rather than cleared.
TEST_F(GlobalViewModelTest, NoDownloadedModelChoosesNoneAndKeepsTheSetting)
{
    settings().set(Keys::lastUseModelKey, std::optional<QString>(QStringLiteral("pen")));
    insertModels({ { QStringLiteral("pen"), ModelState::notDownload } });
    GlobalViewModel& vm = GlobalViewModel::shared();

    EXPECT_TRUE(vm.models().isEmpty());
    EXPECT_EQ(vm.selectionModelKey(), std::nullopt);
    EXPECT_EQ(settings().get(Keys::lastUseModelKey), QStringLiteral("pen"));
}

// The stored key matches no record. The replacement is the first downloaded model: "pen" comes
// earlier but is in the error state and is passed over, which leaves "Resr".
TEST_F(GlobalViewModelTest, StaleModelKeyIsReplacedAndStored)
{
    settings().set(Keys::lastUseModelKey, std::optional<QString>(QStringLiteral("deletedModel")));
    insertModels({ { QStringLiteral("pen"), ModelState::error },
        { QStringLiteral("Resr"), ModelState::downloaded },
        { QStringLiteral("u2net"), ModelState::downloaded } });
    GlobalViewModel& vm = GlobalViewModel::shared();

    EXPECT_EQ(keys(vm.models()), QStringList({ QStringLiteral("Resr"), QStringLiteral("u2net") }));
    EXPECT_EQ(vm.selectionModelKey(), QStringLiteral("Resr"));
    EXPECT_EQ(settings().get(Keys::lastUseModelKey), QStringLiteral("Resr"));
}

TEST_F(GlobalViewModelTest, OptionsComeFromTheSettings)
{
    // "u2net" is second in the order, so finding it chosen shows that a valid stored key wins over
    // the first model. The options below also differ from their defaults, such as 2X against 4X
    // and 15 against 8.
    settings().set(Keys::lastUseModelKey, std::optional<QString>(QStringLiteral("u2net")));
    settings().set(Keys::lastEnlargeSize, EnlargeOption::enlarge2X);
    settings().set(Keys::blurValue, 15);
    settings().set(Keys::sketchPenStyle, SketchPenStyle::thick);
    settings().set(Keys::sketchPenDetail, true);
    settings().set(Keys::cartoonFaceStyle, CartoonStyle::styleB);
    settings().set(Keys::resrReduceDenoise, true);
    insertModels(
        { { QStringLiteral("Resr"), ModelState::downloaded }, { QStringLiteral("u2net"), ModelState::downloaded } });
    GlobalViewModel& vm = GlobalViewModel::shared();

    EXPECT_EQ(vm.selectionModelKey(), QStringLiteral("u2net"));
    EXPECT_EQ(vm.selectionSize(), EnlargeOption::enlarge2X);
    EXPECT_EQ(vm.taskSliderValue(), 15.0);
    EXPECT_EQ(vm.taskSketchPenStyle(), SketchPenStyle::thick);
    EXPECT_TRUE(vm.taskSketchPenDetail());
    EXPECT_EQ(vm.taskCartoonFaceStyle(), CartoonStyle::styleB);
    EXPECT_TRUE(vm.taskResrReduceDenoise());

    // The folder reuse is the setting itself, read and written at each use.
    EXPECT_TRUE(vm.reuseLatestFolder());
    // Checked in both directions: the setter must reach the store, and a value written straight to
    // the store must show through the getter without a signal or a reload.
    vm.setReuseLatestFolder(false);
    EXPECT_FALSE(settings().get(Keys::reuseLatestOutputFolder));
    settings().set(Keys::reuseLatestOutputFolder, true);
    EXPECT_TRUE(vm.reuseLatestFolder());
}

// One case of the folder reuse test: name labels it in the test output, and remembered is how many
// folders are saved before the instance is made.
struct ReuseCase {
    const char* name;
    bool reuse;
    int remembered;
};

// GoogleTest finds this through the type of its argument, so it must stay in the same namespace as
// ReuseCase. Without it a failing case would be printed as raw bytes.
void PrintTo(const ReuseCase& c, std::ostream* os) { *os << c.name; }

class GlobalViewModelReuseTest : public GlobalViewModelTest, public ::testing::WithParamInterface<ReuseCase>
{
};

TEST_P(GlobalViewModelReuseTest, StartsInTheNewestFolderWhenAsked)
{
    const ReuseCase& c = GetParam();
    settings().set(Keys::reuseLatestOutputFolder, c.reuse);
    // Folders are saved from oldest to newest and prepended here: three of them give out2, out1,
    // out0.
    QList<Url> newestFirst;
    for (int i = 0; i < c.remembered; ++i)
        newestFirst.prepend(rememberFolder(QStringLiteral("out%1").arg(i)));
    GlobalViewModel& vm = GlobalViewModel::shared();

    // The history is loaded whether or not reuse is on; the setting only decides about
    // outputFolder().
    EXPECT_EQ(vm.outputHistorys(), newestFirst);
    // A folder is expected only if reuse is on and the history has an entry. "reuseWithHistory"
    // gives out2; the other two cases give none.
    const std::optional<Url> expected
        = c.reuse && !newestFirst.isEmpty() ? std::optional<Url>(newestFirst.first()) : std::nullopt;
    EXPECT_EQ(vm.outputFolder(), expected);
}

// The names become part of the test names, so they must be unique and hold letters, digits or
// underscores only.
INSTANTIATE_TEST_SUITE_P(Cases,
    GlobalViewModelReuseTest,
    ::testing::Values(ReuseCase { "reuseWithoutHistory", true, 0 },
        ReuseCase { "reuseWithHistory", true, 3 },
        ReuseCase { "noReuse", false, 3 }),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(GlobalViewModelTest, HistoryShowsTheTenNewestFolders)
{
    QList<Url> newestFirst;
    for (int i = 0; i < 12; ++i)
        newestFirst.prepend(rememberFolder(QStringLiteral("out%1").arg(i)));
    // Of out0 to out11 the list shows out11 down to out2; the two oldest drop out.
    EXPECT_EQ(GlobalViewModel::shared().outputHistorys(), newestFirst.first(10));
}

TEST_F(GlobalViewModelTest, ModelCheckAfterTheModelsChange)
{
    MDBHelper::shared().initModels();
    GlobalViewModel& vm = GlobalViewModel::shared();
    // Connected after the instance has made its first choice, so the counts below cover only the
    // later checks.
    QSignalSpy keyChanges(&vm, &GlobalViewModel::selectionModelKeyChanged);

    // Still among the models: nothing changes.
    RModel blur(QStringLiteral("u2net"), QStringLiteral("u2net.mlmodel"), QStringLiteral("165 MB"));
    // The new model is added at the end, and the chosen one stays first.
    vm.setModels(vm.models() << blur);
    vm.checkSelectionModelKey();
    EXPECT_EQ(keyChanges.count(), 0);

    // The chosen model was deleted: the first model is chosen and stored.
    vm.setModels({ blur });
    vm.checkSelectionModelKey();
    EXPECT_EQ(vm.selectionModelKey(), QStringLiteral("u2net"));
    EXPECT_EQ(settings().get(Keys::lastUseModelKey), QStringLiteral("u2net"));

    // No model left: none is chosen and the setting keeps its value.
    vm.setModels({});
    vm.checkSelectionModelKey();
    EXPECT_EQ(vm.selectionModelKey(), std::nullopt);
    EXPECT_EQ(settings().get(Keys::lastUseModelKey), QStringLiteral("u2net"));
    // One change to "u2net" and one to none; the very first check added nothing.
    EXPECT_EQ(keyChanges.count(), 2);

    // A chosen key of none never matches.
    vm.setModels({ blur });
    // With no key chosen, the check takes the first model again, which makes the third change.
    vm.checkSelectionModelKey();
    EXPECT_EQ(vm.selectionModelKey(), QStringLiteral("u2net"));
    EXPECT_EQ(keyChanges.count(), 3);
}

TEST_F(GlobalViewModelTest, PublishedFieldsSignalEachChangeOnce)
{
    GlobalViewModel& vm = GlobalViewModel::shared();
    QSignalSpy toast(&vm, &GlobalViewModel::showToastChanged);
    QSignalSpy qa(&vm, &GlobalViewModel::qaStateChanged);
    QSignalSpy rows(&vm, &GlobalViewModel::selectionQARowsChanged);
    // Each setter compares with the current value first, so the second of two equal calls sends no
    // signal.
    vm.setShowToast(true);
    vm.setShowToast(true);
    vm.setQaState(QAState::processing);
    vm.setQaState(QAState::processing);
    vm.setSelectionQARows({ QStringLiteral("a"), QStringLiteral("b") });
    // The same rows in another order count as equal, so the selection behaves as a set and rows
    // stays at 1.
    vm.setSelectionQARows({ QStringLiteral("b"), QStringLiteral("a") });
    EXPECT_EQ(toast.count(), 1);
    EXPECT_EQ(qa.count(), 1);
    EXPECT_EQ(rows.count(), 1);
    // The same through the property system, as views bind them.
    EXPECT_TRUE(vm.setProperty("qaState", QVariant::fromValue(QAState::interrupt)));
    EXPECT_EQ(vm.qaState(), QAState::interrupt);
    // The optional itself travels inside the QVariant, so it has to be taken out as the same
    // optional type, not as a plain QString.
    EXPECT_EQ(vm.property("selectionModelKey").value<std::optional<QString>>(), vm.selectionModelKey());
}

TEST_F(GlobalViewModelTest, FirstUseFromWorkersMakesOneInstanceOnTheMainThread)
{
    MDBHelper::shared().initModels();
    // Holds both workers until each has arrived, so that their first calls to shared() come as
    // close together as possible.
    std::latch start(2);
    GlobalViewModel* seen[2] = {};
    std::vector<std::thread> workers;
    for (int i = 0; i < 2; ++i) {
        // i is captured by value because the loop goes on changing it; each worker then writes its
        // own slot, and no lock is needed.
        workers.emplace_back([&, i] {
            start.arrive_and_wait();
            seen[i] = &GlobalViewModel::shared();
        });
    }
    // The main thread is blocked here and handles no events, so a shared() that waited for the
    // main thread would hang the test. Joining also makes the workers' writes to seen visible
    // below.
    for (std::thread& worker : workers)
        worker.join();

    ASSERT_NE(seen[0], nullptr);
    EXPECT_EQ(seen[0], seen[1]);
    EXPECT_EQ(seen[0], &GlobalViewModel::shared());
    // Whichever worker made the instance, it must belong to the main thread, or its queued events
    // would depend on a thread that has already ended.
    EXPECT_EQ(seen[0]->thread(), QCoreApplication::instance()->thread());
    EXPECT_EQ(seen[0]->selectionModelKey(), QStringLiteral("RealESRGAN_x4plus"));
    // The key monitor is installed on the main thread, through the main queue.
    EXPECT_TRUE(waitUntil([&] { return seen[0]->keyDownMonitor() != nullptr; }));
    // Its signals reach the main thread's receivers.
    QSignalSpy changes(seen[0], &GlobalViewModel::taskActionStateChanged);
    // Sender, spy and caller are all on the main thread, so the signal is delivered directly and
    // the count can be read at once.
    seen[0]->setTaskActionState(ActionTaskState::running);
    EXPECT_EQ(changes.count(), 1);
}
