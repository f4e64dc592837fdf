// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <QKeyEvent>
#include <QTest>
#include <QWindow>

#include "pipeline/KeyDownMonitor.h"
#include "support/KeyWindow.h"

TEST(KeyDownMonitor, SeesEachPressOnceAndMaySwallowIt)
{
    KeyWindow window;
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));

    QList<int> monitored;
    auto monitor = std::make_unique<KeyDownMonitor>([&](QKeyEvent* event) -> QKeyEvent* {
        monitored << event->key();
        return event->key() == Qt::Key_Delete ? nullptr : event;
    });

    QTest::keyClick(&window, Qt::Key_A);
    QTest::keyClick(&window, Qt::Key_Delete);
    QTest::keyClick(&window, Qt::Key_B);
    EXPECT_EQ(monitored, QList<int>({ Qt::Key_A, Qt::Key_Delete, Qt::Key_B }));
    EXPECT_EQ(window.pressed, QList<int>({ Qt::Key_A, Qt::Key_B }));

    // A key event handed straight to an object that is not a window is not
    // a key press of the program.
    QObject plain;
    QKeyEvent direct(QEvent::KeyPress, Qt::Key_C, Qt::NoModifier);
    QCoreApplication::sendEvent(&plain, &direct);
    EXPECT_EQ(monitored.size(), 3);

    monitor.reset();
    QTest::keyClick(&window, Qt::Key_Delete);
    EXPECT_EQ(monitored.size(), 3);
    EXPECT_EQ(window.pressed.last(), Qt::Key_Delete);
}
