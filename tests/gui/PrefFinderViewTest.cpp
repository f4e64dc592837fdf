// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <QFileInfo>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

#include "foundation/files/FileManagerIntegration.h"
#include "foundation/system/SettingsStore.h"
#include "foundation/system/Bundle.h"
#include "foundation/text/MText.h"
#include "interface/widgets/TextView.h"
#include "settings/AppText.h"
#include "settings/Keys.h"
#include "support/SandboxTest.h"
#include "support/WidgetGrab.h"
#include "views/MWinKit.h"
#include "views/PrefFinderPicture.h"
#include "views/PrefFinderView.h"
#include "views/PrefTabs.h"
#include "views/PrefView.h"
#include "views/PrefViewModel.h"
#include "views/PrefWin.h"

class PrefFinderViewTest : public SandboxTest
{
protected:
    void TearDown() override
    {
        delete MWinKit::prefWin();
        SandboxTest::TearDown();
    }

    // The window opened on the file-manager page, as the bottom bar opens it.
    PrefFinderView* openPage()
    {
        MWinKit::showPrefWin(nullptr, PrefTabs::prefFinder);
        PrefWin* window = MWinKit::prefWin();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(window));
        // New parts of a shown window show on a later turn of the event loop.
        EXPECT_TRUE(waitUntil([window] {
            const auto* page = qobject_cast<PrefFinderView*>(window->prefView()->page());
            return page && page->integrationButton()->isVisible();
        }));
        return qobject_cast<PrefFinderView*>(window->prefView()->page());
    }

    QStringList alertTitles() const
    {
        QStringList titles;
        for (const auto& shown : m_alerts->shown())
            titles << shown.request.messageText;
        return titles;
    }
};

// Title, introduction, three numbered steps and their pictures, in order.
TEST_F(PrefFinderViewTest, StepsAndPicturesInOrder)
{
    PrefViewModel selection;
    PrefFinderView page(selection);
    page.resize(550, 400);
    page.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&page));
    EXPECT_EQ(page.findChild<QLabel*>(QStringLiteral("title"))->text(),
        QStringLiteral("🎠 ") + AppText::textEmbedLumvaneWithMacosFinder());
    EXPECT_EQ(
        page.findChild<TextView*>(QStringLiteral("introduction"))->text(), AppText::textYouCanDirectUseFindersQuick());
    EXPECT_EQ(
        page.findChild<QLabel*>(QStringLiteral("stepsHeading"))->text(), AppText::textFollowTheConfigStepsToSetup());
    EXPECT_EQ(page.findChild<QLabel*>(QStringLiteral("step1"))->text(),
        QStringLiteral("1. ") + AppText::textOpenFinderExtension());
    EXPECT_EQ(page.findChild<TextView*>(QStringLiteral("step2"))->text(),
        QStringLiteral("2. ") + AppText::textCheckedLumvaneOption());
    EXPECT_EQ(page.findChild<TextView*>(QStringLiteral("step3"))->text(),
        QStringLiteral("3. ") + AppText::textDoneTryUseItInsideFinderSel());
    EXPECT_EQ(page.integrationButton()->text(), QStringLiteral("👉 ") + AppText::textClickHereOpen());

    // Top to bottom: title, AP0, step 1, AP3, step 2, AP2, step 3.
    const QList<PrefFinderPicture*> pictures = page.pictures();
    ASSERT_EQ(pictures.size(), 3);
    QStringList order;
    QList<QWidget*> items { page.findChild<QLabel*>(QStringLiteral("title")),
        page.findChild<QLabel*>(QStringLiteral("step1")),
        page.findChild<TextView*>(QStringLiteral("step2")),
        page.findChild<TextView*>(QStringLiteral("step3")) };
    items += QList<QWidget*>(pictures.cbegin(), pictures.cend());
    std::sort(items.begin(), items.end(), [](const QWidget* a, const QWidget* b) { return a->y() < b->y(); });
    for (const QWidget* item : items)
        order << item->objectName();
    EXPECT_EQ(order,
        QStringList({ QStringLiteral("title"),
            QStringLiteral("pictureAP0"),
            QStringLiteral("step1"),
            QStringLiteral("pictureAP3"),
            QStringLiteral("step2"),
            QStringLiteral("pictureAP2"),
            QStringLiteral("step3") }));

    // Each picture fills the width at its aspect ratio, framed in the border
    // colour; the page scrolls and starts at the top.
    for (PrefFinderPicture* picture : pictures) {
        SCOPED_TRACE(picture->baseName().toStdString());
        ASSERT_TRUE(picture->hasPicture());
        EXPECT_NEAR(double(picture->height()) / picture->width(), 520.0 / 1000.0, 0.01);
    }
    auto* scroll = page.findChild<QScrollArea*>(QStringLiteral("finderScroll"));
    EXPECT_GT(scroll->verticalScrollBar()->maximum(), 0);
    EXPECT_EQ(scroll->verticalScrollBar()->value(), 0);
    // The frame: a 2-pixel tint over the picture's edge, 30 % black in the
    // dark theme and 10 % in the light one; the picture inside stays.
    PrefFinderPicture& first = *pictures.front();
    const int middle = first.height() / 2;
    const QImage dark = WidgetGrab::grab(first);
    SettingsStore::standard().set(Keys::colorSchemeLight, true);
    const QImage light = WidgetGrab::grab(first);
    for (const QPoint edge : { QPoint(0, middle), QPoint(1, middle), QPoint(first.width() - 1, middle) })
        EXPECT_GT(light.pixelColor(edge).lightness(), dark.pixelColor(edge).lightness() + 10);
    EXPECT_EQ(light.pixelColor(3, middle), dark.pixelColor(3, middle));
    EXPECT_EQ(light.pixelColor(first.width() / 2, middle), dark.pixelColor(first.width() / 2, middle));
}

// A click opens the picture's own file; a picture that is not there takes
// no room and a click on it opens nothing.
TEST_F(PrefFinderViewTest, APictureClickOpensItsOwnFile)
{
    PrefViewModel selection;
    PrefFinderView page(selection);
    page.resize(550, 400);
    page.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&page));
    PrefFinderPicture* second = page.findChild<PrefFinderPicture*>(QStringLiteral("pictureAP3"));
    ASSERT_NE(second, nullptr);
    QTest::mouseClick(second, Qt::LeftButton, {}, QPoint(10, 10));
    ASSERT_EQ(m_desktop->opened().size(), 1);
    EXPECT_EQ(m_desktop->opened().front(), Bundle::main().url(QStringLiteral("AP3"), QStringLiteral("png"))->toQUrl());
    EXPECT_EQ(QFileInfo(m_desktop->opened().front().toLocalFile()).fileName(), QStringLiteral("AP3.png"));

    PrefFinderPicture missing(QStringLiteral("NoSuchPicture"));
    EXPECT_FALSE(missing.hasPicture());
    EXPECT_EQ(missing.heightForWidth(500), 0);
    missing.openFile();
    EXPECT_EQ(m_desktop->opened().size(), 1);
}

// With "appFloating" on, Return on the page lowers the window for good and
// installs the integration; a second press says it is there and offers to
// take it out again, which removes exactly what was installed.
TEST_F(PrefFinderViewTest, TheButtonLowersTheWindowAndInstallsTheIntegration)
{
    PrefFinderView* page = openPage();
    ASSERT_NE(page, nullptr);
    PrefWin* window = MWinKit::prefWin();
    ASSERT_TRUE(window->isFloating());
    const FileManagerIntegration integration = FileManagerIntegration::standard();
    ASSERT_EQ(integration.state(), FileManagerIntegration::State::notInstalled);

    window->activateWindow();
    QTest::keyClick(window, Qt::Key_Return);
    EXPECT_FALSE(window->isFloating());
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(integration.state(), FileManagerIntegration::State::installed);
    EXPECT_EQ(alertTitles(), QStringList { AppText::textLumvaneIsInYourFileManager() });
    EXPECT_EQ(m_alerts->shown().back().request.informativeText, AppText::textReopenYourFileManager());
    EXPECT_TRUE(m_desktop->untouched()) << "no settings program is started";

    // Closed and opened again: still at the normal level.
    window->close();
    MWinKit::showPrefWin();
    EXPECT_FALSE(MWinKit::prefWin()->isFloating());

    // Second press: installed; answered with OK nothing changes.
    QTest::mouseClick(page->integrationButton(), Qt::LeftButton);
    ASSERT_EQ(m_alerts->shown().size(), 2U);
    const AlertRequest installed = m_alerts->shown().back().request;
    EXPECT_EQ(installed.messageText, AppText::textAlreadyInYourFileManager());
    EXPECT_EQ(installed.buttons, QStringList({ MText::sysOK(), AppText::textRemoveFromFileManager() }));
    EXPECT_EQ(integration.state(), FileManagerIntegration::State::installed);

    // Third press, answered with Remove.
    m_alerts->setResponse(alertSecondButtonReturn);
    QTest::mouseClick(page->integrationButton(), Qt::LeftButton);
    EXPECT_EQ(integration.state(), FileManagerIntegration::State::notInstalled);
    EXPECT_EQ(alertTitles().back(), AppText::textRemovedFromFileManager());
    EXPECT_FALSE(QFileInfo::exists(integration.openWithEntryPath()));
    EXPECT_FALSE(QFileInfo::exists(integration.thunarActionsPath()));
}

// With "appFloating" off the button only installs; a failure is shown.
TEST_F(PrefFinderViewTest, WithoutFloatingTheButtonOnlyInstallsAndFailuresAreShown)
{
    SettingsStore::standard().set(Keys::appFloating, false);
    PrefFinderView* page = openPage();
    ASSERT_NE(page, nullptr);
    const FileManagerIntegration integration = FileManagerIntegration::standard();
    // A file of the user's own where the entry goes.
    m_sandbox.writeFile(
        QStringLiteral("data/applications/com.tavelin.pixeno.QuickAction.desktop"), "[Desktop Entry]\n");
    QTest::mouseClick(page->integrationButton(), Qt::LeftButton);
    EXPECT_FALSE(MWinKit::prefWin()->isFloating());
    ASSERT_EQ(m_alerts->shown().size(), 1U);
    EXPECT_EQ(m_alerts->shown().front().request.style, AlertStyle::critical);
    EXPECT_TRUE(m_alerts->shown().front().request.messageText.contains(integration.openWithEntryPath()));
    EXPECT_EQ(m_sandbox.readFile(QStringLiteral("data/applications/com.tavelin.pixeno.QuickAction.desktop")),
        "[Desktop Entry]\n");

    m_sandbox.remove(QStringLiteral("data/applications/com.tavelin.pixeno.QuickAction.desktop"));
    QTest::mouseClick(page->integrationButton(), Qt::LeftButton);
    EXPECT_EQ(integration.state(), FileManagerIntegration::State::installed);
    EXPECT_EQ(alertTitles().back(), AppText::textLumvaneIsInYourFileManager());
}
