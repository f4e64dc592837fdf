// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <functional>
#include <optional>

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include "app/AppDelegate.h"
#include "app/MainWindow.h"
#include "foundation/system/SettingsStore.h"
#include "interface/dialogs/MessageBoxAlertPresenter.h"
#include "settings/Keys.h"
#include "support/SandboxTest.h"
#include "support/XServer.h"
#include "views/MWinKit.h"
#include "views/PrefWin.h"

// The program's alerts as the window manager stacks them: whatever asks, the
// alert is the topmost window, belongs to the window that asked and sits
// centred on it, the stay-on-top windows of the program included.
class AlertStackingTest : public SandboxTest
{
protected:
    void SetUp() override
    {
        SandboxTest::SetUp();
        Alerts::setPresenter(std::make_shared<MessageBoxAlertPresenter>());
    }

    // Where the window manager put an alert.
    struct Seen {
        bool topmost = false;
        std::optional<WId> transientFor;
        QRect frame;
        QList<WId> stacking;
    };

    // Runs ask (which raises an alert, at once or on a later turn of the
    // event loop) and waits, inside the alert's own event loop, until the
    // window manager has stacked the box; then answers it with its last
    // button. Nothing when no alert came.
    static std::optional<Seen> whenShown(const std::function<void()>& ask, const QString& shotName)
    {
        std::optional<Seen> seen;
        QElapsedTimer since;
        QTimer poll;
        poll.setInterval(20);
        QObject::connect(&poll, &QTimer::timeout, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box || !box->isVisible() || seen)
                return;
            const WId id = box->windowHandle()->winId();
            const QList<WId> stacking = XServer::stacking();
            if (!stacking.contains(id))
                return;
            if (!since.isValid())
                since.start();
            // Stacked, then raised: given a moment to reach the top.
            const bool topmost = stacking.constLast() == id;
            if (!topmost && since.elapsed() < 3000)
                return;
            seen = Seen { topmost, XServer::transientFor(id), box->frameGeometry(), stacking };
            // Every window drawn before the picture is taken.
            if (QTest::qWaitForWindowExposed(box)) {
                for (QWidget* shown : QApplication::topLevelWidgets()) {
                    if (shown->isVisible())
                        shown->repaint();
                }
            }
            XServer::keepScreenShot(shotName);
            box->buttons().constLast()->click();
        });
        poll.start();
        ask();
        waitUntil([&seen] { return seen.has_value(); }, 15000);
        // The box is answered and gone before the next case.
        waitUntil([] { return !QApplication::activeModalWidget(); }, 5000);
        return seen;
    }

    static SettingsStore& settings() { return SettingsStore::standard(); }

    static void expectOnTopOf(const std::optional<Seen>& seen, QWidget* owner)
    {
        ASSERT_TRUE(seen);
        EXPECT_TRUE(seen->topmost) << "stacking, bottom to top: " << stackingText(seen->stacking).toStdString();
        EXPECT_EQ(seen->transientFor, std::optional<WId>(owner->windowHandle()->winId()));
        const QPoint offset = seen->frame.center() - owner->frameGeometry().center();
        EXPECT_LE(offset.manhattanLength(), 40)
            << "alert centred " << offset.x() << ", " << offset.y() << " away from its window's centre";
    }

    // The stacking for a failure message: ids, and which window each is.
    static QString stackingText(const QList<WId>& stacking)
    {
        QStringList ids;
        for (const WId id : stacking) {
            QString name;
            const QWidgetList widgets = QApplication::topLevelWidgets();
            for (const QWidget* widget : widgets) {
                if (widget->windowHandle() && widget->windowHandle()->winId() == id) {
                    name = widget->objectName() + QLatin1Char('/')
                        + QString::fromLatin1(widget->metaObject()->className());
                }
            }
            ids << QStringLiteral("0x") + QString::number(id, 16) + QLatin1Char(' ') + name;
        }
        return ids.join(QStringLiteral(", "));
    }

    // Raised and activated as the program does it (the window manager may
    // raise it or not).
    static void bringToFront(QWidget* window)
    {
        window->raise();
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    }
};

// With the default settings both windows stay on top; an alert from the
// program's menu, one from the preferences window and one from its
// file-manager page (which lowers its window first) are above them. With
// Stay on Top off, an alert is above both windows, whichever asks.
TEST_F(AlertStackingTest, AlertsAreTheTopmostWindow)
{
    ASSERT_TRUE(settings().get(Keys::appFloating));
    AppDelegate delegate(settings());
    delegate.start();
    MainWindow* window = delegate.window();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    ASSERT_TRUE(window->isFloating());

    // The program menu's "clear the saved output folders" and its notice.
    {
        SCOPED_TRACE("program menu, stay on top");
        bringToFront(window);
        auto* clean = window->findChild<QAction*>(QStringLiteral("cleanOutputHistoryItem"));
        ASSERT_NE(clean, nullptr);
        expectOnTopOf(whenShown([clean] { clean->trigger(); }, QStringLiteral("alert-from-menu")), window);
    }

    // The general page's Clean, from the floating preferences window.
    MWinKit::showPrefWin(nullptr, QStringLiteral("prefGenerate"));
    PrefWin* preferences = MWinKit::prefWin();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(preferences));
    ASSERT_TRUE(preferences->isFloating());
    {
        SCOPED_TRACE("preferences window, stay on top");
        bringToFront(preferences);
        auto* clean = preferences->findChild<QPushButton*>(QStringLiteral("cleanButton"));
        ASSERT_NE(clean, nullptr);
        expectOnTopOf(whenShown([clean] { clean->click(); }, QStringLiteral("alert-from-preferences")), preferences);
    }

    // The file-manager page lowers its window first, then asks.
    {
        SCOPED_TRACE("file-manager page");
        MWinKit::selectTab(QStringLiteral("prefFinder"));
        bringToFront(preferences);
        auto* integrate = preferences->findChild<QPushButton*>(QStringLiteral("integrationButton"));
        ASSERT_NE(integrate, nullptr);
        expectOnTopOf(whenShown([integrate] { integrate->click(); }, QStringLiteral("alert-from-file-manager-page")),
            preferences);
        EXPECT_FALSE(preferences->isFloating());
    }

    // Stay on Top off: neither window covers an alert, whichever of them
    // is in front and asks.
    settings().set(Keys::appFloating, false);
    ASSERT_FALSE(window->isFloating());
    preferences->move(window->frameGeometry().center() - QPoint(preferences->width() / 2, 60));
    MWinKit::selectTab(QStringLiteral("prefGenerate"));
    {
        SCOPED_TRACE("preferences window, stay on top off");
        bringToFront(preferences);
        auto* clean = preferences->findChild<QPushButton*>(QStringLiteral("cleanButton"));
        expectOnTopOf(
            whenShown([clean] { clean->click(); }, QStringLiteral("alert-preferences-not-on-top")), preferences);
    }
    {
        SCOPED_TRACE("program menu, stay on top off, preferences window open");
        // Brought to the front by the window manager, as a click on it does.
        XServer::activate(window->windowHandle()->winId());
        ASSERT_TRUE(QTest::qWaitForWindowActive(window));
        auto* clean = window->findChild<QAction*>(QStringLiteral("cleanOutputHistoryItem"));
        expectOnTopOf(whenShown([clean] { clean->trigger(); }, QStringLiteral("alert-menu-not-on-top")), window);
    }
}
