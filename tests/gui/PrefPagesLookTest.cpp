// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <QScrollArea>
#include <QTest>

#include "foundation/system/SettingsStore.h"
#include "interface/theme/ThemePalette.h"
#include "settings/Keys.h"
#include "support/SandboxTest.h"
#include "support/WidgetGrab.h"
#include "views/MWinKit.h"
#include "views/PrefTabs.h"
#include "views/PrefView.h"
#include "views/PrefWin.h"

// Puts four of the preferences tabs on show in the shared window, first in the dark and then in
// the light theme, and compares a bare spot of each page with that theme's window colour. The
// theme is changed through the settings store while the window of the first round still exists, so
// the second round also covers a change in place. A grab is only taken once the asked-for page is
// selected, visible and at its full width. The window outlives the test body, so TearDown has to
// delete it.
class PrefPagesLookTest : public SandboxTest
{
protected:
    void TearDown() override
    {
        // Deleting null does nothing, so this also holds when a test ends before a window was
        // made.
        delete MWinKit::prefWin();
        SandboxTest::TearDown();
    }
};

// Each page in the window, light and dark, on the theme's window colour.
// With LUMVANE_SHOT_DIR set, the grabs are kept as pref-<tab>-<theme>.png
// (and the whole scrolling content of the file-manager page).
TEST_F(PrefPagesLookTest, PagesInBothThemes)
{
    const QStringList tabs
        = { PrefTabs::prefGenerate, PrefTabs::prefFinder, PrefTabs::prefMyApps, PrefTabs::prefAbout };
    for (const bool light : { false, true }) {
        SettingsStore::standard().set(Keys::colorSchemeLight, light);
        const QString theme = light ? QStringLiteral("light") : QStringLiteral("dark");
        const QColor window = (light ? ThemePalette::light() : ThemePalette::dark()).color(QPalette::Window);
        for (const QString& tab : tabs) {
            SCOPED_TRACE(QString(tab + QLatin1Char(' ') + theme).toStdString());
            MWinKit::showPrefWin(nullptr, tab);
            PrefWin* win = MWinKit::prefWin();
            ASSERT_TRUE(QTest::qWaitForWindowExposed(win));
            // The page may change only after showPrefWin has returned, so both the page and the
            // selected item are waited for.
            ASSERT_TRUE(waitUntil([&] { return win->prefView()->page() && win->selectedItemIdentifier() == tab; }));
            QWidget* page = win->prefView()->page();
            ASSERT_TRUE(waitUntil([&] { return page->isVisible() && page->width() == PrefWin::contentWidth; }));
            QCoreApplication::processEvents();
            const QImage grab = WidgetGrab::grab(*win);
            // The bottom left corner of the page is bare background.
            const QPoint corner = win->prefView()->mapTo(win, QPoint(3, win->prefView()->height() - 3));
            // The grab covers the whole window, toolbar included, hence the mapping from view to
            // window. In a view 400 high the spot is (3, 397) before mapping.
            EXPECT_TRUE(WidgetGrab::near(grab.pixelColor(corner), window, 3));
            WidgetGrab::keepShot(*win, QStringLiteral("pref-") + tab + QLatin1Char('-') + theme);
            if (tab == PrefTabs::prefFinder) {
                auto* scroll = page->findChild<QScrollArea*>();
                ASSERT_NE(scroll, nullptr);
                // Grabs the widget inside the scroll area, not the viewport, so rows scrolled out
                // of sight are in the picture too.
                WidgetGrab::keepShot(*scroll->widget(), QStringLiteral("pref-prefFinder-content-") + theme);
            }
        }
    }
}
