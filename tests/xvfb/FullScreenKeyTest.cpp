// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <QAction>
#include <QKeySequence>
#include <QProcess>
#include <QScreen>
#include <QTest>

#include "app/AppDelegate.h"
#include "app/MainWindow.h"
#include "foundation/system/SettingsStore.h"
#include "support/SandboxTest.h"
#include "support/XServer.h"

class FullScreenKeyTest : public SandboxTest
{
protected:
    // Presses a key through the X server, as a keyboard does: it goes to
    // the window that has the focus.
    static bool press(const QString& key)
    {
        QProcess xdotool;
        xdotool.start(QStringLiteral("xdotool"), { QStringLiteral("key"), key });
        return xdotool.waitForFinished(10000) && xdotool.exitCode() == 0;
    }
};

// F11 enters and leaves full screen in every session, a plain X session (no
// desktop binding) included; the item shows it and keeps the desktop's own
// binding too.
TEST_F(FullScreenKeyTest, F11EntersAndLeavesFullScreen)
{
    AppDelegate delegate(SettingsStore::standard());
    delegate.start();
    MainWindow* window = delegate.window();
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));

    auto* item = window->findChild<QAction*>(QStringLiteral("fullScreenItem"));
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->shortcut(), QKeySequence(Qt::Key_F11)) << item->shortcut().toString().toStdString();
    for (const QKeySequence& key : QKeySequence::keyBindings(QKeySequence::FullScreen))
        EXPECT_TRUE(item->shortcuts().contains(key)) << key.toString().toStdString();

    // Full screen as the window manager shows it: the whole screen.
    const QRect before = window->geometry();
    ASSERT_TRUE(press(QStringLiteral("F11")));
    EXPECT_TRUE(
        waitUntil([window] { return window->isFullScreen() && window->geometry() == window->screen()->geometry(); }));
    window->repaint();
    XServer::keepScreenShot(QStringLiteral("full-screen"));
    ASSERT_TRUE(press(QStringLiteral("F11")));
    EXPECT_TRUE(waitUntil([window, before] { return !window->isFullScreen() && window->geometry() == before; }));
}
