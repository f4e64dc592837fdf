// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <QLabel>
#include <QScreen>
#include <QSplitter>
#include <QWidget>

#include "interface/WindowExt.h"
#include "support/SandboxTest.h"

class WindowExtTest : public SandboxTest
{
};

TEST_F(WindowExtTest, ResizingKeepsTheTopEdge)
{
    QWidget window;
    window.setGeometry(40, 300, 400, 200);
    window.show();
    for (const QSize size : { QSize(500, 350), QSize(200, 100) }) {
        WindowExt::setFrameSize(&window, size, true, false);
        EXPECT_EQ(window.geometry().top(), 300);
        EXPECT_EQ(window.size(), size);
    }
    WindowExt::setFrameSize(&window, QPoint(10, 20), QSize(300, 250), false, false);
    EXPECT_EQ(window.frameGeometry(), QRect(10, 20, 300, 250));
}

TEST_F(WindowExtTest, CentringAndCascading)
{
    QWidget window;
    window.resize(200, 100);
    window.show();
    WindowExt::moveToCenter(&window);
    const QRect available = window.screen()->availableGeometry();
    EXPECT_EQ(window.frameGeometry().topLeft(),
        QPoint((available.width() - window.frameGeometry().width()) / 2,
            (available.height() - window.frameGeometry().height()) / 2));

    const QRect next = WindowExt::cascadeRect(&window, QRect(30, 40, 200, 100));
    EXPECT_EQ(window.frameGeometry().topLeft(), QPoint(30, 40));
    EXPECT_EQ(next.size(), QSize(200, 100));
    EXPECT_GT(next.left(), 30);
    EXPECT_GT(next.top(), 40);
}

TEST_F(WindowExtTest, LookupsFindTheFirstSplitterAndNoTitleBarWidgets)
{
    // Each child's whole subtree is searched before the next child's
    // children: the deep splitter under the first child wins over the one
    // directly under the second.
    QWidget window;
    auto* first = new QWidget(&window);
    auto* second = new QWidget(&window);
    auto* middle = new QWidget(first);
    auto* deep = new QSplitter(middle);
    new QSplitter(second);
    EXPECT_EQ(WindowExt::splitView(&window), deep);

    QWidget plain;
    new QLabel(&plain);
    EXPECT_EQ(WindowExt::splitView(&plain), nullptr);
    EXPECT_EQ(WindowExt::titlebarContainerView(&plain), nullptr);
    EXPECT_EQ(WindowExt::titlebarView(&plain), nullptr);
}
