// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include <QDir>

#include "catalogue/MAppGroup.h"
#include "catalogue/MDBHelper.h"
#include "catalogue/SqliteTransaction.h"
#include "foundation/system/SettingsStore.h"
#include "pipeline/GlobalViewModel.h"
#include "pipeline/ImgTaskListModel.h"
#include "support/ControlledEngine.h"
#include "support/SandboxTest.h"
#include "support/TaskRows.h"
#include "support/TestModels.h"
#include "views/MainContextMenu.h"

namespace
{

GlobalViewModel& vm() { return GlobalViewModel::shared(); }

// The names of the entries shown, dividers as "-", in menu order.
QStringList shownEntries(const QMenu& menu)
{
    QStringList shown;
    for (const QAction* action : menu.actions()) {
        if (action->isVisible())
            shown << (action->isSeparator() ? QStringLiteral("-") : action->objectName());
    }
    return shown;
}

} // namespace

class MainContextMenuTest : public SandboxTest
{
protected:
    QList<ImgTaskVM> addPictures(int count, GlobalViewModel& state = vm())
    {
        QList<Url> urls;
        for (int i = 0; i < count; ++i)
            urls << TaskRows::writeSolid(m_sandbox, QStringLiteral("p%1.png").arg(i), 24, 16, Qt::red);
        return state.addImageFiles(urls).value();
    }
};

// Entries are shown by program and selection, and never disabled; the menu
// follows both fields while it exists.
TEST_F(MainContextMenuTest, EntriesFollowTheProgramAndTheSelection)
{
    struct Case {
        const char* name;
        bool quickAction;
        bool selection;
        QStringList shown;
    };
    const QStringList mainEntries = { QStringLiteral("menuAdd"),
        QStringLiteral("menuReset"),
        QStringLiteral("menuTurnResultToNewTask"),
        QStringLiteral("-"),
        QStringLiteral("menuClean") };
    const Case cases[] = {
        { "main", false, false, mainEntries },
        { "mainSelected",
            false,
            true,
            mainEntries + QStringList { QStringLiteral("-"), QStringLiteral("menuRemove") } },
        { "quickAction", true, false, {} },
        { "quickActionSelected", true, true, { QStringLiteral("-"), QStringLiteral("menuRemove") } },
    };
    const auto rows = addPictures(1);
    MainContextMenu menu(vm());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        vm().setIsQuickAction(c.quickAction);
        vm().setSelectionQARows(c.selection ? QSet<QString> { rows[0].id() } : QSet<QString>());
        EXPECT_EQ(shownEntries(menu), c.shown);
        EXPECT_EQ(menu.hasVisibleEntries(), !c.shown.isEmpty());
        // Qt disables what it hides; every shown entry acts.
        for (const QAction* action : menu.actions())
            EXPECT_TRUE(!action->isVisible() || action->isEnabled()) << action->objectName().toStdString();
    }

    EXPECT_EQ(menu.addEntry()->text(), QStringLiteral("Add"));
    EXPECT_EQ(menu.resetEntry()->text(), QStringLiteral("Reset"));
    EXPECT_EQ(menu.turnResultToNewTaskEntry()->text(), QStringLiteral("Turn results into a new task"));
    EXPECT_EQ(menu.cleanEntry()->text(), QStringLiteral("Clean"));
    EXPECT_EQ(menu.removeEntry()->text(), QStringLiteral("Remove"));
    for (const QAction* action : menu.actions())
        EXPECT_TRUE(action->isSeparator() || !action->icon().isNull()) << action->objectName().toStdString();
}

// Each entry calls its operation of the state object on the selection.
TEST_F(MainContextMenuTest, EntriesActOnTheSelection)
{
    const auto rows = addPictures(3);
    MainContextMenu menu(vm());
    const Url result = TaskRows::writeSolid(m_sandbox, QStringLiteral("p0@4x.png"), 96, 64, Qt::blue);
    TaskRows::change(vm(), rows[0].id(), ImgProcessState::finished, {}, result);
    TaskRows::change(vm(), rows[1].id(), ImgProcessState::error, QStringLiteral("failed"));

    // Nothing selected: reset and turn into a new task change nothing.
    menu.resetEntry()->trigger();
    menu.turnResultToNewTaskEntry()->trigger();
    EXPECT_EQ(vm().actionImgs().size(), 3);
    EXPECT_EQ(vm().actionImgs().at(0).state(), ImgProcessState::finished);

    // Add: the image panel, the chosen files appended.
    const Url added = TaskRows::writeSolid(m_sandbox, QStringLiteral("added.png"), 24, 16, Qt::green);
    m_panels->setOpenAnswer({ panelResponseOK, { added } });
    menu.addEntry()->trigger();
    ASSERT_EQ(m_panels->openRequests().size(), 1);
    EXPECT_TRUE(m_panels->openRequests().front().allowsMultipleSelection);
    EXPECT_FALSE(m_panels->openRequests().front().canChooseDirectories);
    ASSERT_EQ(vm().actionImgs().size(), 4);
    EXPECT_EQ(vm().actionImgs().at(3).srcImgURL(), added);

    // Turn into a new task: the selected row with a result adds one row.
    vm().setSelectionQARows({ rows[0].id(), rows[1].id() });
    menu.turnResultToNewTaskEntry()->trigger();
    ASSERT_EQ(vm().actionImgs().size(), 5);
    EXPECT_EQ(vm().actionImgs().at(4).srcImgURL(), result);

    // Reset: both selected rows are fresh again.
    menu.resetEntry()->trigger();
    for (const int row : { 0, 1 }) {
        const ImgTaskVM now = vm().actionImgs().at(row);
        EXPECT_EQ(now.state(), ImgProcessState::inited) << row;
        EXPECT_FALSE(now.resultImgURL()) << row;
        EXPECT_TRUE(now.errorMsg().isEmpty()) << row;
    }

    // Remove: the selected rows go.
    menu.removeEntry()->trigger();
    ASSERT_EQ(vm().actionImgs().size(), 3);
    EXPECT_EQ(vm().actionImgs().at(0).id(), rows[2].id());

    // Clean: the list is empty; the selection and the task state stay.
    vm().setSelectionQARows({ rows[2].id() });
    vm().setTaskActionState(ActionTaskState::finished);
    menu.cleanEntry()->trigger();
    EXPECT_TRUE(vm().actionImgs().isEmpty());
    EXPECT_EQ(vm().selectionQARows(), QSet<QString>({ rows[2].id() }));
    EXPECT_EQ(vm().taskActionState(), ActionTaskState::finished);
}

// Cleaning while a task runs: the row being processed ends, and no row the
// task had not reached is processed afterwards.
TEST_F(MainContextMenuTest, CleanWhileATaskRunsProcessesNoMoreRows)
{
    {
        SqliteConnection db = MDBHelper::shared().openDatabase();
        SqliteTransaction transaction(db);
        RModel model(QStringLiteral("Resr"), QStringLiteral("Resr.mlmodel"), QStringLiteral("1 MB"));
        model.state = ModelState::downloaded;
        model.insert(db);
        transaction.commit();
    }
    TestModels::compile(
        QStringLiteral("sr_free_x4.mlmodel"), MAppGroup::modelsDir() + QStringLiteral("/Resr.mlmodelc"));
    std::atomic<int> runs = 0;
    std::atomic<bool> release = false;
    GlobalViewModel state(SettingsStore::standard(),
        MDBHelper::shared(),
        ControlledEngine::loader(std::make_shared<std::atomic<int>>(), [&](int run) {
            runs = run;
            while (!release)
                std::this_thread::yield();
        }));
    state.setSelectionModelKey(QStringLiteral("Resr"));
    const QString out = m_sandbox.makeDir(QStringLiteral("out"));
    state.setOutputFolder(Url::fileURLWithPath(out, true));
    addPictures(3, state);
    MainContextMenu menu(state);

    state.startTask();
    ASSERT_TRUE(waitUntil([&] { return runs.load() == 1; }));
    menu.cleanEntry()->trigger();
    EXPECT_TRUE(state.actionImgs().isEmpty());
    release = true;
    ASSERT_TRUE(waitUntil([&] { return !state.isStartButtonDisabled(); }));

    // One small picture is one run of the model.
    EXPECT_EQ(runs.load(), 1);
    EXPECT_EQ(QDir(out).entryList(QDir::Files), QStringList({ QStringLiteral("p0-96x64@4x.png") }));
    EXPECT_TRUE(state.actionImgs().isEmpty());
}
