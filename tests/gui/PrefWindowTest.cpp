// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <QAction>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QTest>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include "catalogue/MDBHelper.h"
#include "foundation/system/SettingsStore.h"
#include "interface/theme/ThemePalette.h"
#include "models/PrefModelConfViewModel.h"
#include "pipeline/GlobalViewModel.h"
#include "reporting/AnalyticsClient.h"
#include "reporting/MTrack.h"
#include "settings/Keys.h"
#include "support/LocalHttpServer.h"
#include "support/SandboxTest.h"
#include "support/WidgetGrab.h"
#include "views/MWinKit.h"
#include "views/PrefPageContext.h"
#include "views/PrefPages.h"
#include "views/PrefTabs.h"
#include "views/PrefView.h"
#include "views/PrefViewModel.h"
#include "views/PrefWin.h"

namespace
{

// The tool button of a toolbar item, to click as a user does.
QToolButton* buttonOf(PrefWin& window, const QString& identifier)
{
    // QToolBar makes a button for each plain action; the cast gives null if the action's widget is
    // of another kind.
    return qobject_cast<QToolButton*>(window.toolbar()->widgetForAction(window.toolbarItem(identifier)));
}

} // namespace

// Replaces each tab's page with a label named after the tab, which lets pageShown tell the pages
// apart without their real content. Each test begins and ends without the shared window, because
// some settings are read only when it is made.
class PrefWindowTest : public SandboxTest
{
protected:
    void SetUp() override
    {
        SandboxTest::SetUp();
        // Each test starts before the program's window is made.
        delete MWinKit::prefWin();
        // Pages that tell which tab they stand for.
        for (const QString& tab : PrefTabs::identifiers()) {
            // Runs whenever a page is built, not once per test. The "Page" suffix is what
            // pageShown cuts off again.
            PrefPages::setFactory(tab, [](PrefPageContext& context) {
                auto* page = new QLabel(context.tabId());
                page->setObjectName(context.tabId() + QStringLiteral("Page"));
                return page;
            });
        }
    }
    void TearDown() override
    {
        // The window goes first, so it is no longer there to ask for pages while the factories are
        // being reset.
        delete MWinKit::prefWin();
        // Some tests install factories that capture their own local variables by reference. Those
        // variables are gone by now, so no page may be built until the factories have been
        // replaced.
        for (const QString& tab : PrefTabs::identifiers())
            PrefPages::setFactory(tab, {});
        SandboxTest::TearDown();
    }

    // The tab of the page on show; empty without one.
    static QString pageShown(const PrefWin& window)
    {
        const QWidget* page = window.prefView()->page();
        // Drops the four letters of "Page": "prefAboutPage" gives "prefAbout". This fits the
        // fixture's labels only; the built-in pages have other names, such as "prefAboutView".
        return page ? page->objectName().chopped(4) : QString();
    }
};

TEST_F(PrefWindowTest, TheWindowAsBuilt)
{
    // A window made directly, not through MWinKit, so it lives and dies with this test's scope.
    PrefWin window(GlobalViewModel::shared());
    EXPECT_EQ(window.windowTitle(), QStringLiteral("Preferences"));
    EXPECT_EQ(window.prefViewModel()->selectedTab(), PrefTabs::prefGenerate);
    EXPECT_EQ(window.toolbar()->objectName(), QStringLiteral("prefToolbar"));
    EXPECT_EQ(window.toolbar()->toolButtonStyle(), Qt::ToolButtonTextUnderIcon);
    EXPECT_EQ(PrefWin::toolbarDefaultItemIdentifiers(),
        QStringList({ QStringLiteral("prefGenerate"),
            QStringLiteral("prefModels"),
            QStringLiteral("prefFinder"),
            QStringLiteral("prefMyApps"),
            QStringLiteral("prefAbout") }));
    EXPECT_EQ(PrefWin::toolbarSelectableItemIdentifiers(), PrefWin::toolbarDefaultItemIdentifiers());
    // The items in order, labelled, with their symbols.
    const QList<QAction*> items = window.toolbar()->actions();
    // Stops the test on a wrong count, since the loop below indexes the actions up to 4.
    ASSERT_EQ(items.size(), 5);
    const QStringList labels { QStringLiteral("General"),
        QStringLiteral("AI Models"),
        QStringLiteral("File Manager"),
        QStringLiteral("Apps"),
        QStringLiteral("About") };
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(items[i]->objectName(), PrefWin::toolbarDefaultItemIdentifiers()[i]);
        EXPECT_EQ(items[i]->text(), labels[i]);
        EXPECT_FALSE(items[i]->icon().isNull());
        EXPECT_TRUE(items[i]->isCheckable());
    }
    // An identifier that names no item gives null, so callers must check before they use the
    // action.
    EXPECT_EQ(window.toolbarItem(QStringLiteral("elsewhere")), nullptr);
    EXPECT_EQ(window.selectedItemIdentifier(), PrefTabs::prefGenerate);
    EXPECT_EQ(pageShown(window), PrefTabs::prefGenerate);

    // 550 x 400 below the toolbar; resizable without a maximise button.
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    // The size is that of the content view; the toolbar's height comes on top of it in the window.
    EXPECT_EQ(window.prefView()->size(), QSize(550, 400));
    EXPECT_FALSE(window.windowFlags().testFlag(Qt::WindowMaximizeButtonHint));
    EXPECT_TRUE(window.windowFlags().testFlag(Qt::WindowMinimizeButtonHint));
    EXPECT_TRUE(window.windowFlags().testFlag(Qt::WindowCloseButtonHint));
    // A window of fixed size has equal minimum and maximum sizes, so a difference shows that it
    // can be resized.
    EXPECT_NE(window.minimumSize(), window.maximumSize());
    window.resize(700, 520);
    // The window system may apply a new size later, so the width is waited for.
    ASSERT_TRUE(waitUntil([&] { return window.width() == 700; }));
}

// First open on a page: the general page at once, the asked-for page on the
// next turn of the event loop; every page through the opener.
TEST_F(PrefWindowTest, OpensOnEachPageThroughTheOpener)
{
    // The fixture deleted any earlier window, and the accessor must then give null, not a stale
    // pointer.
    EXPECT_EQ(MWinKit::prefWin(), nullptr);
    MWinKit::showPrefWin(nullptr, PrefTabs::prefModels);
    PrefWin* window = MWinKit::prefWin();
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->isVisible());
    // No events may be processed between the opening and these two checks. A wait here would let
    // the pending switch to the models page run, and the general page would no longer be on show.
    EXPECT_EQ(pageShown(*window), PrefTabs::prefGenerate);
    EXPECT_EQ(window->selectedItemIdentifier(), PrefTabs::prefGenerate);
    ASSERT_TRUE(waitUntil([&] { return pageShown(*window) == PrefTabs::prefModels; }));
    EXPECT_EQ(window->selectedItemIdentifier(), PrefTabs::prefModels);
    EXPECT_EQ(window->prefViewModel()->selectedTab(), PrefTabs::prefModels);

    // From here on the window exists, so each call must reuse it and only change the page. The
    // first round goes back from the models page to the general one.
    for (const QString& tab : PrefTabs::identifiers()) {
        SCOPED_TRACE(tab.toStdString());
        MWinKit::showPrefWin(nullptr, tab);
        EXPECT_EQ(MWinKit::prefWin(), window);
        ASSERT_TRUE(waitUntil([&] { return pageShown(*window) == tab; }));
        EXPECT_EQ(window->selectedItemIdentifier(), tab);
    }
}

TEST_F(PrefWindowTest, ToolbarSwitchesPages)
{
    MWinKit::showPrefWin();
    PrefWin* window = MWinKit::prefWin();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    // Starts on a page other than the general one first shown and ends on the general one. Each
    // click is thus a real change, and the click after the loop is a repeat.
    for (const QString& tab :
        { PrefTabs::prefAbout, PrefTabs::prefFinder, PrefTabs::prefModels, PrefTabs::prefGenerate }) {
        SCOPED_TRACE(tab.toStdString());
        QTest::mouseClick(buttonOf(*window, tab), Qt::LeftButton);
        // Read without waiting: a click on an item changes the page before mouseClick returns,
        // unlike the first opening on a page.
        EXPECT_EQ(pageShown(*window), tab);
        EXPECT_EQ(window->selectedItemIdentifier(), tab);
        EXPECT_TRUE(buttonOf(*window, tab)->isChecked());
    }
    // A second click on the shown page keeps it and its highlight.
    QTest::mouseClick(buttonOf(*window, PrefTabs::prefGenerate), Qt::LeftButton);
    // The items are checkable, and a plain checkable button switches itself off on a second click.
    // The chosen item must stay chosen all the same.
    EXPECT_EQ(pageShown(*window), PrefTabs::prefGenerate);
    EXPECT_EQ(window->selectedItemIdentifier(), PrefTabs::prefGenerate);
}

// Closing hides the one window; the next open shows it again on its page.
TEST_F(PrefWindowTest, ReusesTheOneWindowAfterClosing)
{
    MWinKit::showPrefWin(nullptr, PrefTabs::prefAbout);
    PrefWin* window = MWinKit::prefWin();
    ASSERT_TRUE(waitUntil([&] { return pageShown(*window) == PrefTabs::prefAbout; }));
    EXPECT_TRUE(window->close());
    EXPECT_FALSE(window->isVisible());
    QCoreApplication::processEvents();
    ASSERT_EQ(MWinKit::prefWin(), window) << "closing does not destroy it";

    // Called without a tab, the opener must leave the page alone and not fall back to the general
    // one.
    MWinKit::showPrefWin();
    EXPECT_EQ(MWinKit::prefWin(), window);
    EXPECT_TRUE(window->isVisible());
    // Gives a page change that was put off to the event loop the chance to happen, so the checks
    // below would catch it.
    QCoreApplication::processEvents();
    EXPECT_EQ(pageShown(*window), PrefTabs::prefAbout);
    EXPECT_EQ(window->selectedItemIdentifier(), PrefTabs::prefAbout);

    // Destroyed, it says so.
    delete window;
    // The accessor forgets a deleted window, which is what lets the next showPrefWin make a fresh
    // one.
    EXPECT_EQ(MWinKit::prefWin(), nullptr);
    EXPECT_TRUE(diagnosticLines().contains(QStringLiteral("-- PrefWin deinit")));
}

TEST_F(PrefWindowTest, SelectTabBeforeAnyWindowDoesNothing)
{
    // Choosing a tab needs a window that is already there; unlike showPrefWin, it must not make
    // one.
    MWinKit::selectTab(PrefTabs::prefAbout);
    QCoreApplication::processEvents();
    EXPECT_EQ(MWinKit::prefWin(), nullptr);
    // Looks through the program's top-level widgets as well, in case a window was made that
    // MWinKit does not report.
    const QWidgetList windows = QApplication::topLevelWidgets();
    EXPECT_FALSE(std::any_of(
        windows.cbegin(), windows.cend(), [](const QWidget* w) { return qobject_cast<const PrefWin*>(w); }));
}

// A tab that names no page empties the content; the toolbar still works.
TEST_F(PrefWindowTest, UnknownTabShowsNothing)
{
    MWinKit::showPrefWin(nullptr, QStringLiteral("prefNowhere"));
    PrefWin* window = MWinKit::prefWin();
    // The general page comes up first here too, so the checks have to wait until the view model
    // has taken the unknown tab.
    ASSERT_TRUE(waitUntil([&] { return window->prefViewModel()->selectedTab() == QStringLiteral("prefNowhere"); }));
    QCoreApplication::processEvents();
    EXPECT_EQ(window->prefView()->page(), nullptr);
    EXPECT_EQ(window->selectedItemIdentifier(), QString());
    // The general page that was shown first is a QLabel. Finding none proves that it was removed
    // from the view and not merely hidden.
    EXPECT_TRUE(window->prefView()->findChildren<QLabel*>().isEmpty());

    QTest::mouseClick(buttonOf(*window, PrefTabs::prefFinder), Qt::LeftButton);
    EXPECT_EQ(pageShown(*window), PrefTabs::prefFinder);
}

// The level comes from "appFloating" when the window is made, and only then.
TEST_F(PrefWindowTest, FloatsByTheSettingAtCreation)
{
    SettingsStore::standard().set(Keys::appFloating, false);
    MWinKit::showPrefWin();
    EXPECT_FALSE(MWinKit::prefWin()->isFloating());
    // Without this the next showPrefWin would reuse the window, and the changed setting would not
    // be read.
    delete MWinKit::prefWin();

    // With no stored value the default applies, and the checks below show that the default is to
    // float.
    SettingsStore::standard().reset(Keys::appFloating);
    MWinKit::showPrefWin();
    PrefWin* window = MWinKit::prefWin();
    EXPECT_TRUE(window->isFloating());
    EXPECT_TRUE(window->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    // The window is open already, so neither the new value nor showing it again may lower it.
    SettingsStore::standard().set(Keys::appFloating, false);
    MWinKit::showPrefWin();
    EXPECT_TRUE(window->isFloating());
    // The file-manager page lowers it before opening the desktop's settings.
    window->setFloating(false);
    EXPECT_FALSE(window->isFloating());
    // Qt hides a widget when its window flags are changed, so setFloating has to leave a shown
    // window visible.
    EXPECT_TRUE(window->isVisible());
}

// Every click on the apps item is an event, also on the page already shown.
TEST_F(PrefWindowTest, AppsItemRecordsItsEventOnEveryClick)
{
    // Answers each request with a default response, so the events stay on this machine and can be
    // read back afterwards.
    LocalHttpServer server([](const HttpRequest&) { return HttpResponse(); });
    ASSERT_TRUE(server.listen());
    AnalyticsClient::Configuration configuration;
    configuration.token = QStringLiteral("0123456789abcdef0123456789abcdef");
    configuration.endpoint = server.baseUrl() + QStringLiteral("/track");
    configuration.spoolFolder = m_sandbox.path(QStringLiteral("spool"));
    // Far longer than the test takes, so no timed sending empties the queue and pendingCount still
    // holds each event until flush is called.
    configuration.flushInterval = std::chrono::hours(1);
    AnalyticsClient& client = AnalyticsClient::initialize(configuration);

    MWinKit::showPrefWin();
    PrefWin* window = MWinKit::prefWin();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    QTest::mouseClick(buttonOf(*window, PrefTabs::prefAbout), Qt::LeftButton);
    // The client is ready and an item was clicked, yet nothing is recorded: the event belongs to
    // the apps item alone.
    EXPECT_EQ(client.pendingCount(), 0);
    QTest::mouseClick(buttonOf(*window, PrefTabs::prefMyApps), Qt::LeftButton);
    QTest::mouseClick(buttonOf(*window, PrefTabs::prefMyApps), Qt::LeftButton);
    EXPECT_EQ(pageShown(*window), PrefTabs::prefMyApps);
    // The opener does not count: only the item does.
    MWinKit::selectTab(PrefTabs::prefMyApps);
    // Two clicks on the apps item make two events, although only the first changed the page. The
    // selectTab call before this adds none.
    EXPECT_EQ(client.pendingCount(), 2);

    client.flush();
    ASSERT_TRUE(waitUntil([&] { return client.pendingCount() == 0; }));
    QStringList names;
    // A request's body is a JSON array of events. The names are gathered over all requests, so it
    // makes no difference whether the two events travel together or apart.
    for (const HttpRequest& request : server.requests()) {
        const QJsonArray events = QJsonDocument::fromJson(request.body).array();
        for (const auto& event : events)
            names << event.toObject().value(QStringLiteral("event")).toString();
    }
    EXPECT_EQ(names, QStringList({ QStringLiteral("View Tavelin Apps"), QStringLiteral("View Tavelin Apps") }));
}

// The pages' inputs: the general page the program's state object, the
// models page a new manager each time it comes up.
TEST_F(PrefWindowTest, PagesGetTheirInputsEachTimeTheyComeUp)
{
    MDBHelper::shared().initModels();
    QList<PrefModelConfViewModel*> managers;
    // A QPointer turns null when its object is destroyed. The raw pointers in the other list may
    // dangle by then, so they are only compared, never followed.
    QList<QPointer<PrefModelConfViewModel>> alive;
    PrefPages::setFactory(PrefTabs::prefModels, [&](PrefPageContext& context) {
        PrefModelConfViewModel& manager = context.modelManager();
        managers << &manager;
        alive << QPointer(&manager);
        // The context hands out the same manager however often one page asks; a new one comes only
        // with a new page.
        EXPECT_EQ(&context.modelManager(), &manager);
        return new QLabel(QStringLiteral("models"));
    });
    GlobalViewModel* general = nullptr;
    PrefViewModel* generalModel = nullptr;
    PrefPages::setFactory(PrefTabs::prefGenerate, [&](PrefPageContext& context) {
        general = &context.globalViewModel();
        generalModel = &context.prefViewModel();
        return new QLabel(QStringLiteral("general"));
    });

    MWinKit::showPrefWin();
    PrefWin* window = MWinKit::prefWin();
    // Needs no wait, since the general page is built along with the window.
    EXPECT_EQ(general, &GlobalViewModel::shared());
    EXPECT_EQ(generalModel, window->prefViewModel());
    // A window serves the state object it is given, and so do its pages.
    {
        // The state object is declared before the window that refers to it, so it is destroyed
        // after that window.
        GlobalViewModel own(SettingsStore::standard(), MDBHelper::shared());
        const PrefWin ownWindow(own);
        EXPECT_EQ(general, &own);
    }
    // Models, about, models: the page in between makes the models page be built a second time,
    // hence two managers. The switches take effect at once, as the count is read right after them.
    MWinKit::selectTab(PrefTabs::prefModels);
    MWinKit::selectTab(PrefTabs::prefAbout);
    MWinKit::selectTab(PrefTabs::prefModels);
    ASSERT_EQ(managers.size(), 2);
    EXPECT_NE(managers[0], managers[1]);
    // The first page went, and its manager with it.
    ASSERT_TRUE(waitUntil([&] { return alive[0].isNull(); }));
    EXPECT_FALSE(alive[1].isNull());
    // The manager is a child of its page, which ties its life to that page and leaves nobody else
    // to delete it.
    EXPECT_EQ(alive[1]->parent(), window->prefView()->page());
}

// Each tab shows its built-in page.
TEST_F(PrefWindowTest, BuiltInPagesAndPlaceholders)
{
    // An empty factory restores the built-in page, which undoes the labels set by the fixture.
    for (const QString& tab : PrefTabs::identifiers())
        PrefPages::setFactory(tab, {});
    PrefWin window(GlobalViewModel::shared());
    const QStringList pages = { QStringLiteral("prefGeneralView"),
        QStringLiteral("prefModelsPage"),
        QStringLiteral("prefFinderView"),
        QStringLiteral("prefMyAppsView"),
        QStringLiteral("prefAboutView") };
    for (qsizetype i = 0; i < pages.size(); ++i) {
        // Sets the tab on the view model directly, past toolbar and opener, and the view must
        // follow before the call returns. The list of names has to keep the order of
        // PrefTabs::identifiers().
        window.prefViewModel()->setSelectedTab(PrefTabs::identifiers()[i]);
        ASSERT_NE(window.prefView()->page(), nullptr);
        EXPECT_EQ(window.prefView()->page()->objectName(), pages[i]);
    }
    // A factory for a tab that does not exist is refused with false, so TearDown has nothing to
    // undo for it.
    EXPECT_FALSE(PrefPages::setFactory(QStringLiteral("prefNowhere"), [](PrefPageContext&) { return new QWidget; }));
}

// The window follows the theme at once: palette and toolbar alike.
TEST_F(PrefWindowTest, FollowsTheThemeSetting)
{
    // The real pages are needed here, because their background is compared with the theme's
    // colour.
    for (const QString& tab : PrefTabs::identifiers())
        PrefPages::setFactory(tab, {});
    MWinKit::showPrefWin(nullptr, PrefTabs::prefGenerate);
    PrefWin* window = MWinKit::prefWin();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    QCoreApplication::processEvents();
    const QColor dark = ThemePalette::dark().color(QPalette::Window);
    const QColor light = ThemePalette::light().color(QPalette::Window);
    const QPoint inPage = window->prefView()->geometry().center();
    // No colour scheme has been set in this test, so this also checks that dark is the default.
    EXPECT_TRUE(WidgetGrab::near(WidgetGrab::grab(*window).pixelColor(inPage), dark, 2));
    WidgetGrab::keepShot(*window, QStringLiteral("preferences-dark"));

    SettingsStore::standard().set(Keys::colorSchemeLight, true);
    // Grabs the window afresh on each try, as the new palette arrives through the event loop some
    // time after the setting changes.
    ASSERT_TRUE(waitUntil([&] { return WidgetGrab::near(WidgetGrab::grab(*window).pixelColor(inPage), light, 2); }));
    // The selected item's symbol is drawn in the light theme's text colour.
    const QImage image = WidgetGrab::grab(*window);
    // A button's geometry is relative to the toolbar, while the image is relative to the window,
    // so the toolbar's position is added.
    const QRect item = buttonOf(*window, PrefTabs::prefGenerate)->geometry().translated(window->toolbar()->pos());
    // Counts inside the selected item's rectangle only, so text on other items or on the page
    // cannot make up the number.
    EXPECT_GT(WidgetGrab::count(image, ThemePalette::light().color(QPalette::ButtonText), 40, item), 10);
    WidgetGrab::keepShot(*window, QStringLiteral("preferences-light"));
}
