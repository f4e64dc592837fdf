// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QImage>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QMimeData>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QToolBar>

#include "app/AppDelegate.h"
#include "app/AppLaunch.h"
#include "app/AppKeys.h"
#include "app/MainWindow.h"
#include "app/MainWindowText.h"
#include "app/SingleInstance.h"
#include "catalogue/MDBHelper.h"
#include "foundation/system/SettingsStore.h"
#include "models/ModelDownloads.h"
#include "pipeline/GlobalViewModel.h"
#include "settings/AppText.h"
#include "settings/Keys.h"
#include "support/FakeSettingsPortal.h"
#include "support/PrivateSessionBus.h"
#include "support/SandboxTest.h"
#include "views/MWinKit.h"
#include "views/PrefViewModel.h"
#include "views/PrefWin.h"
#include "views/TaskTable.h"

// The main program's start-up, window, menus and toolbar. Each test runs in
// a process of its own, so each makes the program's objects afresh.
class AppDelegateTest : public SandboxTest
{
protected:
    Url image(const QString& name)
    {
        QImage picture(6, 4, QImage::Format_RGB32);
        picture.fill(Qt::darkCyan);
        const QString path = m_sandbox.path(name);
        EXPECT_TRUE(picture.save(path, "PNG"));
        return Url::fileURLWithPath(path);
    }

    static SettingsStore& settings() { return SettingsStore::standard(); }

    // The action of the window with this object name.
    static QAction* action(const AppDelegate& delegate, const QString& name)
    {
        return delegate.window()->findChild<QAction*>(name);
    }

    // A light or dark desktop: a settings portal on a private bus that
    // answers color-scheme.
    std::unique_ptr<FakeSettingsPortal> desktop(bool dark)
    {
        m_bus = std::make_unique<PrivateSessionBus>(m_sandbox.makeDir(QStringLiteral("bus")));
        if (m_bus->address().isEmpty())
            return nullptr;
        qputenv("DBUS_SESSION_BUS_ADDRESS", m_bus->address().toUtf8());
        auto portal = std::make_unique<FakeSettingsPortal>(m_bus->address());
        portal->setColorScheme(QVariant(dark ? 1U : 0U));
        return portal;
    }

    std::unique_ptr<PrivateSessionBus> m_bus;
};

// The first start consumes the first-start flag and chooses the light look
// on a light desktop, leaves the look alone on a dark one; a later start
// writes nothing.
TEST_F(AppDelegateTest, FirstStartChoosesTheLookOfTheDesktop)
{
    // One bus for the process: Qt keeps its first session connection.
    const auto portal = desktop(false);
    if (!portal)
        GTEST_SKIP() << "dbus-daemon is not installed";
    ASSERT_TRUE(portal->isRegistered());
    for (const bool dark : { false, true }) {
        SCOPED_TRACE(dark ? "dark desktop" : "light desktop");
        portal->setColorScheme(QVariant(dark ? 1U : 0U));
        settings().reset(AppKeys::firstTimeStart);
        settings().reset(Keys::colorSchemeLight);

        AppDelegate first(settings());
        EXPECT_TRUE(first.isFirstTimeInit());
        EXPECT_FALSE(settings().get(AppKeys::firstTimeStart));
        EXPECT_EQ(settings().get(Keys::colorSchemeLight), !dark);

        settings().set(Keys::colorSchemeLight, false);
        AppDelegate later(settings());
        EXPECT_FALSE(later.isFirstTimeInit());
        EXPECT_FALSE(settings().get(Keys::colorSchemeLight));
    }
}

// The start-up sequence in its order: the database, the update check, the
// state object told whether this is the first start, then the window with
// its toolbar and menus; files asked for before it are added once the
// window is there, later ones at once.
TEST_F(AppDelegateTest, StartsInOrderAndAddsFilesQueuedBeforeIt)
{
    const Url a = image(QStringLiteral("a.png"));
    const Url b = image(QStringLiteral("b.png"));
    AppDelegate delegate(settings());
    delegate.openFiles({ a.path(), QStringLiteral("no-slash.png"), b.path() });
    delegate.openURLs({});
    EXPECT_EQ(delegate.initFromURLs(), QList<Url>({ a, b }));
    EXPECT_EQ(loggedLines().filter(QStringLiteral("[Info] Init from urls: ")),
        QStringList({ QStringLiteral("[Info] Init from urls: [") + a.absoluteString() + QStringLiteral(", ")
            + b.absoluteString() + QLatin1Char(']') }));

    delegate.start();
    // The database start-up (its warm-up, the catalogue), then the updater
    // and its start-up check, each line once and in this order.
    const QStringList lines = loggedLines();
    qsizetype previous = -1;
    for (const char* line : { "db warmup",
             "Ready to init ai models.",
             "Lumvane Models inited.",
             "Init on startup task finished",
             "setup updater",
             "auto check update enabled, now start check" }) {
        SCOPED_TRACE(line);
        const QString logged = QStringLiteral("[Info] ") + QString::fromLatin1(line);
        const qsizetype at = lines.indexOf(logged);
        ASSERT_GE(at, 0);
        EXPECT_EQ(lines.count(logged), 1);
        EXPECT_GT(at, previous);
        previous = at;
    }
    ASSERT_NE(delegate.globalViewModel(), nullptr);
    EXPECT_EQ(delegate.globalViewModel()->isFirstTimeUseApp(), delegate.isFirstTimeInit());
    EXPECT_TRUE(delegate.initFromURLs().isEmpty());
    ASSERT_EQ(delegate.globalViewModel()->actionImgs().size(), 2);
    EXPECT_EQ(delegate.globalViewModel()->actionImgs().at(1).srcImgURL(), b);

    MainWindow* window = delegate.window();
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Lumvane"));
    EXPECT_EQ(GlobalViewModel::shared().mainWindow(), window);
    // The toolbar shows the gear alone and cannot be moved.
    const auto* toolbar = window->findChild<QToolBar*>(QStringLiteral("mainTool"));
    ASSERT_NE(toolbar, nullptr);
    EXPECT_FALSE(toolbar->isMovable());
    QStringList shown;
    for (QAction* item : toolbar->actions()) {
        if (!item->objectName().isEmpty())
            shown << item->objectName();
    }
    EXPECT_EQ(shown, QStringList({ QStringLiteral("confItem") }));
    QAction* add = delegate.makeToolbarItem(QStringLiteral("addItem"));
    ASSERT_NE(add, nullptr);
    EXPECT_EQ(add->text(), MainWindowText::textAddImages());
    EXPECT_EQ(delegate.makeToolbarItem(QStringLiteral("other")), nullptr);
    // The menus in their order, each with its title.
    QStringList menus;
    for (QAction* item : window->menuBar()->actions())
        menus << item->menu()->objectName();
    EXPECT_EQ(
        menus, QStringList({ QStringLiteral("appMenu"), QStringLiteral("viewMenu"), QStringLiteral("editMenu") }));
    EXPECT_EQ(window->menuBar()->actions().first()->text(), QStringLiteral("Lumvane"));

    delegate.openFiles({ image(QStringLiteral("c.png")).path() });
    EXPECT_EQ(delegate.globalViewModel()->actionImgs().size(), 3);
}

// A later start's files come to the main window, which shows and comes to
// the front even when it was closed (only the preferences window open) or
// minimised.
TEST_F(AppDelegateTest, ALaterStartShowsTheMainWindowWithItsFiles)
{
    AppDelegate delegate(settings());
    SingleInstance instance(m_sandbox.path(QStringLiteral("lumvane.instance")));
    AppLaunch::connect(delegate, instance);
    delegate.start();
    MainWindow* window = delegate.window();
    MWinKit::showPrefWin(nullptr, QStringLiteral("prefGenerate"));
    ASSERT_TRUE(waitUntil([] { return MWinKit::prefWin() && MWinKit::prefWin()->isVisible(); }));
    window->close();
    ASSERT_FALSE(window->isVisible());

    emit instance.filesReceived({ image(QStringLiteral("a.png")).path() });
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(delegate.globalViewModel()->actionImgs().size(), 1);

    window->showMinimized();
    emit instance.filesReceived({ image(QStringLiteral("b.png")).path() });
    EXPECT_TRUE(window->isVisible());
    EXPECT_FALSE(window->isMinimized());
    EXPECT_EQ(delegate.globalViewModel()->actionImgs().size(), 2);
}

// On the first start the shipped model is installed after the window shows
// and offered once it is ready; on later starts it is there at once.
TEST_F(AppDelegateTest, FirstStartOffersTheShippedModelWhenItIsReady)
{
    const QString shipped = QStringLiteral("RealESRGAN_x4plus");
    {
        AppDelegate delegate(settings());
        delegate.start();
        GlobalViewModel& vm = *delegate.globalViewModel();
        ASSERT_TRUE(delegate.isInstallingEmbedModel());
        EXPECT_TRUE(delegate.window()->isVisible());
        EXPECT_TRUE(vm.models().isEmpty());
        EXPECT_EQ(vm.selectionModelKey(), std::nullopt);
        EXPECT_FALSE(loggedLines().contains(QStringLiteral("[Info] Init system model finished")));

        ASSERT_TRUE(waitUntil([&] { return !delegate.isInstallingEmbedModel(); }, 120000));
        ASSERT_EQ(vm.models().size(), 1);
        EXPECT_EQ(vm.models().first().modelKey, shipped);
        EXPECT_EQ(vm.selectionModelKey(), shipped);
        EXPECT_EQ(settings().get(Keys::lastUseModelKey), shipped);
        const QStringList lines = loggedLines();
        EXPECT_LT(lines.indexOf(QStringLiteral("[Info] Init on startup task finished")),
            lines.indexOf(QStringLiteral("[Info] Init system model finished")));
    }
    AppDelegate later(settings());
    later.start();
    EXPECT_FALSE(later.isInstallingEmbedModel());

    // A model installed on the models page reaches the model menu through
    // the downloads' announcement, once however many starts connected it.
    {
        SqliteConnection db = MDBHelper::shared().openDatabase();
        RModel record = *RModel::find(db, QStringLiteral("u2net"));
        record.state = ModelState::downloaded;
        record.updateState(db);
    }
    GlobalViewModel& vm = *later.globalViewModel();
    QSignalSpy reloads(&vm, &GlobalViewModel::modelsChanged);
    ModelDownloads::shared().announceDownloadedModels();
    ASSERT_EQ(vm.models().size(), 2);
    EXPECT_EQ(vm.models().last().modelKey, QStringLiteral("u2net"));
    EXPECT_EQ(reloads.count(), 1);
}

// The window's frame is kept under "Main Window 11" and a later window opens
// there; without a kept frame it opens at its first size.
TEST_F(AppDelegateTest, MainWindowReopensAtItsSavedFrame)
{
    QRect frame;
    {
        MainWindow window(settings());
        EXPECT_EQ(window.size(), QSize(MainWindow::contentWidth, MainWindow::contentHeight));
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        QCoreApplication::processEvents();
        window.setGeometry(QRect(37, 41, 700, 520));
        QCoreApplication::processEvents();
        frame = window.geometry();
    }
    ASSERT_TRUE(settings().get(AppKeys::mainWindowFrame));
    MainWindow again(settings());
    again.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&again));
    EXPECT_EQ(again.geometry(), frame);
}

// Each menu and toolbar item does what it says; the keys reach them.
TEST_F(AppDelegateTest, MenusToolbarAndShortcutsTriggerTheirActions)
{
    settings().set(Keys::appFloating, true);
    AppDelegate delegate(settings());
    delegate.start();
    MainWindow* window = delegate.window();
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    GlobalViewModel& vm = *delegate.globalViewModel();
    EXPECT_TRUE(window->isFloating());

    // Stay on top: the setting flips and the window follows at once.
    QTest::keyClick(window, Qt::Key_T, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_FALSE(settings().get(Keys::appFloating));
    EXPECT_FALSE(window->isFloating());
    action(delegate, QStringLiteral("stayOnTopItem"))->trigger();
    EXPECT_TRUE(window->isFloating());

    // The look.
    const bool light = settings().get(Keys::colorSchemeLight);
    action(delegate, QStringLiteral("lightDarkItem"))->trigger();
    EXPECT_EQ(settings().get(Keys::colorSchemeLight), !light);

    // Select all: nothing on an empty list, every row otherwise.
    vm.setSelectionQARows({ QStringLiteral("kept") });
    QTest::keyClick(window, Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(vm.selectionQARows(), QSet<QString>({ QStringLiteral("kept") }));

    // Paste: copied image files become rows and the toast shows.
    auto data = std::make_unique<QMimeData>();
    data->setUrls({ image(QStringLiteral("p.png")).toQUrl(), image(QStringLiteral("q.png")).toQUrl() });
    m_clipboard->fill(std::move(data));
    QTest::keyClick(window, Qt::Key_V, Qt::ControlModifier);
    ASSERT_EQ(vm.actionImgs().size(), 2);
    EXPECT_TRUE(vm.showToast());
    EXPECT_EQ(vm.showToastString(), MainWindowText::textPasteDone());
    vm.setShowToast(false);
    // A paste that adds nothing shows nothing.
    auto text = std::make_unique<QMimeData>();
    text->setText(QStringLiteral("just words"));
    m_clipboard->fill(std::move(text));
    action(delegate, QStringLiteral("pasteItem"))->trigger();
    EXPECT_FALSE(vm.showToast());

    QTest::keyClick(window, Qt::Key_A, Qt::ControlModifier);
    QSet<QString> all;
    for (const ImgTaskVM& row : vm.actionImgs())
        all << row.id();
    EXPECT_EQ(vm.selectionQARows(), all);

    // The demonstration pictures become rows.
    action(delegate, QStringLiteral("addDemoImagesItem"))->trigger();
    ASSERT_EQ(vm.actionImgs().size(), 5);
    QSet<QString> demos;
    for (qsizetype i = 2; i < vm.actionImgs().size(); ++i)
        demos << vm.actionImgs().at(i).srcImgURL().lastPathComponent();
    EXPECT_EQ(demos,
        QSet<QString>({ QStringLiteral("Demo-Anime.jpeg"),
            QStringLiteral("Demo-Library.jpeg"),
            QStringLiteral("Demo-Picture.jpeg") }));

    // Forgetting the remembered output folders, with its notice.
    const Url folder = Url::fileURLWithPath(m_sandbox.makeDir(QStringLiteral("out")), true);
    vm.setOutputFolder(folder);
    vm.setOutputHistorys({ folder });
    const std::size_t alertsBefore = m_alerts->shown().size();
    action(delegate, QStringLiteral("cleanOutputHistoryItem"))->trigger();
    EXPECT_EQ(vm.outputFolder(), std::nullopt);
    EXPECT_TRUE(vm.outputHistorys().isEmpty());
    ASSERT_TRUE(waitUntil([&] { return m_alerts->shown().size() == alertsBefore + 1; }));
    EXPECT_EQ(m_alerts->shown().back().request.informativeText, AppText::textCleanDone());

    // Preferences: the menu item on the General page, the gear on the page
    // shown last.
    QTest::keyClick(window, Qt::Key_Comma, Qt::ControlModifier);
    ASSERT_TRUE(waitUntil([] { return MWinKit::prefWin() && MWinKit::prefWin()->isVisible(); }));
    // The page switch comes on a later turn of the event loop.
    QCoreApplication::processEvents();
    EXPECT_EQ(MWinKit::prefWin()->prefViewModel()->selectedTab(), QStringLiteral("prefGenerate"));
    MWinKit::selectTab(QStringLiteral("prefAbout"));
    MWinKit::prefWin()->close();
    action(delegate, QStringLiteral("confItem"))->trigger();
    ASSERT_TRUE(waitUntil([] { return MWinKit::prefWin()->isVisible(); }));
    QCoreApplication::processEvents();
    EXPECT_EQ(MWinKit::prefWin()->prefViewModel()->selectedTab(), QStringLiteral("prefAbout"));
    MWinKit::prefWin()->close();

    // About: the name and the version in a box that does not block.
    action(delegate, QStringLiteral("aboutItem"))->trigger();
    auto* about = window->findChild<QMessageBox*>(QStringLiteral("aboutBox"));
    ASSERT_NE(about, nullptr);
    EXPECT_TRUE(about->isVisible());
    EXPECT_TRUE(about->text().contains(QStringLiteral("Lumvane")));
    EXPECT_FALSE(about->iconPixmap().isNull());
    about->close();

    // Full screen, and back.
    action(delegate, QStringLiteral("fullScreenItem"))->trigger();
    EXPECT_TRUE(window->isFullScreen());
    action(delegate, QStringLiteral("fullScreenItem"))->trigger();
    EXPECT_FALSE(window->isFullScreen());
}

// View > Stay on Top carries a mark that shows "appFloating", whoever writes
// it: the item, its key, the general page's switch.
TEST_F(AppDelegateTest, StayOnTopItemShowsTheSetting)
{
    ASSERT_TRUE(settings().get(Keys::appFloating));
    AppDelegate delegate(settings());
    delegate.start();
    MainWindow* window = delegate.window();
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    QAction* item = action(delegate, QStringLiteral("stayOnTopItem"));
    ASSERT_NE(item, nullptr);
    EXPECT_TRUE(item->isCheckable());
    EXPECT_TRUE(item->isChecked());

    item->trigger();
    EXPECT_FALSE(settings().get(Keys::appFloating));
    EXPECT_FALSE(item->isChecked());
    QTest::keyClick(window, Qt::Key_T, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_TRUE(settings().get(Keys::appFloating));
    EXPECT_TRUE(item->isChecked());

    MWinKit::showPrefWin(nullptr, QStringLiteral("prefGenerate"));
    ASSERT_TRUE(waitUntil([] { return MWinKit::prefWin() && MWinKit::prefWin()->isVisible(); }));
    auto* stayOnTop = MWinKit::prefWin()->findChild<QAbstractButton*>(QStringLiteral("stayOnTopSwitch"));
    ASSERT_NE(stayOnTop, nullptr);
    stayOnTop->click();
    EXPECT_FALSE(settings().get(Keys::appFloating));
    EXPECT_FALSE(item->isChecked());
    stayOnTop->click();
    EXPECT_TRUE(item->isChecked());
}

// Select All and Paste reach their actions while the image table has the
// focus, as they do from the rest of the window.
TEST_F(AppDelegateTest, KeysReachTheirActionsFromTheImageTable)
{
    AppDelegate delegate(settings());
    delegate.start();
    MainWindow* window = delegate.window();
    GlobalViewModel& vm = *delegate.globalViewModel();
    delegate.openFiles({ image(QStringLiteral("a.png")).path(), image(QStringLiteral("b.png")).path() });
    ASSERT_EQ(vm.actionImgs().size(), 2);
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    auto* table = window->findChild<TaskTable*>();
    ASSERT_NE(table, nullptr);
    table->setFocus();
    ASSERT_TRUE(waitUntil([table] { return table->hasFocus(); }));

    QTest::keyClick(table, Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(vm.selectionQARows(), QSet<QString>({ vm.actionImgs().at(0).id(), vm.actionImgs().at(1).id() }));
    auto data = std::make_unique<QMimeData>();
    data->setUrls({ image(QStringLiteral("c.png")).toQUrl() });
    m_clipboard->fill(std::move(data));
    QTest::keyClick(table, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(vm.actionImgs().size(), 3);
    EXPECT_TRUE(vm.showToast());
}

// Quit closes every window, the preferences window too, and ends the
// program.
TEST_F(AppDelegateTest, QuitClosesEveryWindow)
{
    AppDelegate delegate(settings());
    delegate.start();
    MainWindow* window = delegate.window();
    MWinKit::showPrefWin(nullptr, QStringLiteral("prefGenerate"));
    ASSERT_TRUE(waitUntil([] { return MWinKit::prefWin() && MWinKit::prefWin()->isVisible(); }));
    QTimer::singleShot(0, window, [&] { action(delegate, QStringLiteral("quitItem"))->trigger(); });
    // A program that does not end fails here.
    QTimer::singleShot(10000, qApp, &QCoreApplication::quit);
    QCoreApplication::exec();
    EXPECT_FALSE(window->isVisible());
    EXPECT_TRUE(!MWinKit::prefWin() || !MWinKit::prefWin()->isVisible());
    EXPECT_TRUE(printedLines().contains(QStringLiteral("-- applicationWillTerminate")));
}

// The program ends with its last window: closing the main window ends it
// unless the preferences window is still open, which then ends it.
TEST_F(AppDelegateTest, QuitsWithTheLastWindow)
{
    AppDelegate delegate(settings());
    delegate.start();
    MainWindow* window = delegate.window();
    MWinKit::showPrefWin(nullptr, QStringLiteral("prefGenerate"));
    ASSERT_TRUE(waitUntil([] { return MWinKit::prefWin() && MWinKit::prefWin()->isVisible(); }));

    bool quitEarly = false;
    QTimer::singleShot(0, window, [&] {
        window->close();
        // Still running: the preferences window is open.
        QTimer::singleShot(50, window, [&] {
            quitEarly = printedLines().contains(QStringLiteral("-- applicationWillTerminate"));
            MWinKit::prefWin()->close();
        });
    });
    // Ends once both are closed; a program that does not end fails here.
    QTimer::singleShot(10000, qApp, &QCoreApplication::quit);
    QCoreApplication::exec();
    EXPECT_FALSE(quitEarly);
    EXPECT_FALSE(window->isVisible());
    EXPECT_TRUE(printedLines().contains(QStringLiteral("-- applicationWillTerminate")));
}
