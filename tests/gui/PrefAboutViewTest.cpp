// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QTest>

#include "foundation/identity/KelvoApp.h"
#include "foundation/net/ServiceAddressKeys.h"
#include "foundation/system/SettingsStore.h"
#include "foundation/text/MText.h"
#include "interface/promotion/TavelinAppCard.h"
#include "interface/promotion/TavelinAppsView.h"
#include "reporting/LogMan.h"
#include "support/LocalHttpServer.h"
#include "support/SandboxTest.h"
#include "update/UpdateHostKeys.h"
#include "update/UpdaterKeys.h"
#include "views/PrefAboutView.h"
#include "views/PrefMyAppsView.h"
#include "views/PrefViewModel.h"

// Checks two preference pages, the one with the product's name, version and support buttons and
// the one listing other applications, by finding child widgets by object name, clicking them and
// reading what follows. Effects outside the pages are read from recorders that the base fixture
// supplies: m_alerts for messages shown and m_desktop for addresses opened. Tests that depend on a
// setting write it before they build the page. Tests that compare sizes or positions show the page
// and wait for its window first.
class PrefAboutViewTest : public SandboxTest
{
protected:
    // Lives in the fixture, so it outlasts the page each test builds from it as a local variable.
    PrefViewModel m_selection;
};

TEST_F(PrefAboutViewTest, ShowsTheIconNameAndVersion)
{
    PrefAboutView page(m_selection);
    page.resize(550, 400);
    page.show();
    // The geometry checks below need a page that has been laid out, and showing the window brings
    // that about.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&page));
    const auto* name = page.findChild<QLabel*>(QStringLiteral("productName"));
    ASSERT_NE(name, nullptr);
    EXPECT_EQ(name->text(), QStringLiteral("Lumvane+"));
    EXPECT_TRUE(name->font().bold());
    const auto* version = page.findChild<QLabel*>(QStringLiteral("productVersion"));
    ASSERT_NE(version, nullptr);
    EXPECT_EQ(version->text(), KelvoApp::version());
    // The comparison above would also pass with two empty strings, so emptiness is ruled out
    // separately.
    EXPECT_FALSE(version->text().isEmpty());
    const auto* icon = page.findChild<QWidget*>(QStringLiteral("appIcon"));
    ASSERT_NE(icon, nullptr);
    EXPECT_EQ(icon->width(), PrefAboutView::iconWidth);
    // Icon, then the buttons below it, at the top of the page.
    const auto* check = page.findChild<QPushButton*>(QStringLiteral("checkUpdatesButton"));
    EXPECT_EQ(check->text(), MText::sysCheckForUpdates());
    EXPECT_EQ(page.findChild<QPushButton*>(QStringLiteral("mailSupportButton"))->text(), MText::sysMailSupport());
    EXPECT_EQ(page.findChild<QPushButton*>(QStringLiteral("appLogsButton"))->text(), MText::sysAppLogs());
    // Positions are relative to the parent widget, so comparing the icon with the button assumes
    // that both have the same parent.
    EXPECT_GE(icon->y(), PrefAboutView::headerTopMargin);
    EXPECT_GE(check->y(), icon->geometry().bottom() + PrefAboutView::partSpacing);
    // With the page 400 high the limit is 400 / 2 + 60 = 260, which keeps the header in the upper
    // part instead of spread over the full height.
    EXPECT_LT(check->geometry().bottom(), page.height() / 2 + 60);
}

// The update button asks the feed even with automatic checks off.
TEST_F(PrefAboutViewTest, UpdateButtonChecksAlsoWithAutomaticChecksOff)
{
    // No release in the feed: the check finds the program up to date.
    LocalHttpServer server([](const HttpRequest&) {
        HttpResponse response;
        response.body = R"(<?xml version="1.0"?><rss version="2.0"><channel></channel></rss>)";
        return response;
    });
    // The server has to be listening before its base URL is stored as the update host, and both
    // must precede the click, so that the check reaches this server.
    ASSERT_TRUE(server.listen());
    SettingsStore::standard().set(UpdateHostKeys::updateHost, server.baseUrl());
    // With automatic checks off, the request awaited below can be put down to the click.
    SettingsStore::standard().set(UpdaterKeys::automaticallyChecksForUpdates, false);
    PrefAboutView page(m_selection);
    QTest::mouseClick(page.findChild<QPushButton*>(QStringLiteral("checkUpdatesButton")), Qt::LeftButton);
    // The request arrives asynchronously, so the server's list is polled; any matching entry will
    // do, whatever else was requested.
    ASSERT_TRUE(waitUntil([&] {
        const QList<HttpRequest> requests = server.requests();
        return std::any_of(requests.cbegin(), requests.cend(), [](const HttpRequest& request) {
            return request.target == "/Lumvane/appcast.xml";
        });
    }));
    // The user's check reports its outcome.
    EXPECT_TRUE(waitUntil([&] { return !m_alerts->shown().empty(); }));
}

// The recorder keeps both openings in order, so the mail address is read from the front and the
// log file from the back.
TEST_F(PrefAboutViewTest, MailAndLogButtonsOpenThroughTheDesktop)
{
    SettingsStore::standard().set(ServiceAddressKeys::supportMailAddress, QStringLiteral("help@example.com"));
    LogMan::shared().info(QStringLiteral("a line, so there is a log"));
    PrefAboutView page(m_selection);
    QTest::mouseClick(page.findChild<QPushButton*>(QStringLiteral("mailSupportButton")), Qt::LeftButton);
    // Stops the test here if nothing was opened, since front() needs a non-empty list.
    ASSERT_EQ(m_desktop->opened().size(), 1);
    EXPECT_EQ(m_desktop->opened().front(), QUrl(QStringLiteral("mailto:help@example.com")));

    QTest::mouseClick(page.findChild<QPushButton*>(QStringLiteral("appLogsButton")), Qt::LeftButton);
    ASSERT_EQ(m_desktop->opened().size(), 2);
    const auto log = LogMan::shared().logFileURL();
    ASSERT_TRUE(log);
    EXPECT_EQ(m_desktop->opened().back(), log->toQUrl());
    EXPECT_EQ(QFileInfo(m_desktop->opened().back().toLocalFile()).fileName(), QStringLiteral("app.log"));
}

// Every other application once, this one and unset never; the compact form
// shows its cards at once whatever the date.
TEST_F(PrefAboutViewTest, OtherApplicationsPageShowsThePanel)
{
    // List equality includes the order, so rearranging the applications fails here as well as
    // adding or dropping one.
    EXPECT_EQ(PrefMyAppsView::showApps(),
        QList<MyAppsId>(
            { MyAppsId::tidescribe, MyAppsId::framelet, MyAppsId::glyphbox, MyAppsId::sheafy, MyAppsId::cliptide }));
    PrefMyAppsView page(m_selection);
    page.resize(550, 400);
    page.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&page));
    ASSERT_NE(page.panel(), nullptr);
    EXPECT_EQ(page.panel()->place(), TavelinAppsViewDisplayPlace::tinyWithFeatures);
    // One card for each of the five applications listed above.
    EXPECT_EQ(page.panel()->cards().size(), 5);
    auto* scroll = page.findChild<QScrollArea*>(QStringLiteral("myAppsScroll"));
    ASSERT_NE(scroll, nullptr);
    EXPECT_EQ(scroll->widget(), page.panel());
    // Depends on the 400 pixel page height set above; a much taller page could hold the whole
    // panel.
    EXPECT_GT(page.panel()->height(), scroll->viewport()->height()) << "the panel scrolls";
}
