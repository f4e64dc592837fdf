// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <cstdlib>

#include <QLabel>
#include <QScreen>
#include <QSplitter>
#include <QWidget>

#include "interface/widgets/WindowExt.h"
#include "support/SandboxTest.h"

// Checks how windows are resized, centred and cascaded, and how widgets are looked up inside them.
// The centring arithmetic is tested apart from any window, with plain rectangles, so it can cover
// screens the test machine lacks; a real window then goes through the same move. That table test
// uses TEST under another suite name, because GoogleTest does not allow TEST and TEST_F in one
// suite.
class WindowExtTest : public SandboxTest
{
};

TEST_F(WindowExtTest, ResizingKeepsTheTopEdge)
{
    QWidget window;
    window.setGeometry(40, 300, 400, 200);
    window.show();
    // Growing and then shrinking covers both directions; the second step starts from 500 by 350
    // and must still leave the top at 300.
    for (const QSize size : { QSize(500, 350), QSize(200, 100) }) {
        WindowExt::setFrameSize(&window, size, true, false);
        EXPECT_EQ(window.geometry().top(), 300);
        EXPECT_EQ(window.size(), size);
    }
    WindowExt::setFrameSize(&window, QPoint(10, 20), QSize(300, 250), false, false);
    EXPECT_EQ(window.frameGeometry(), QRect(10, 20, 300, 250));
}

TEST(WindowExt, CentringUsesTheAvailableAreaWhereverTheScreenIs)
{
    struct Case {
        const char* name;
        QRect available;
        QSize frame;
        QPoint origin;
    };
    // Half the free space is added to the area's origin. Under the top panel, y = 32 + (1048 -
    // 600) / 2 = 256. With an odd remainder the half is dropped from the margin: x = -1280 + (1216
    // - 401) / 2 = -1280 + 407 = -873.
    const Case cases[] = {
        { "first screen, no panel", QRect(0, 0, 1920, 1080), QSize(800, 600), QPoint(560, 240) },
        { "under a top panel", QRect(0, 32, 1920, 1048), QSize(800, 600), QPoint(560, 256) },
        { "second screen to the right", QRect(1920, 0, 1280, 1024), QSize(800, 600), QPoint(2160, 212) },
        { "screen to the left and above, side panel",
            QRect(-1280, -824, 1216, 1024),
            QSize(401, 301),
            QPoint(-873, -463) },
        { "frame as large as the area", QRect(100, 50, 640, 480), QSize(640, 480), QPoint(100, 50) },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QPoint origin = WindowExt::centeredOrigin(c.available, c.frame);
        EXPECT_EQ(origin, c.origin);
        // The same margin on either side, give or take the odd pixel.
        const QRect placed(origin, c.frame);
        // right() is left + width - 1 for both rectangles, so the 1 cancels out. The side panel
        // case has 407 on the left and 408 on the right.
        EXPECT_LE(std::abs((placed.left() - c.available.left()) - (c.available.right() - placed.right())), 1);
        EXPECT_LE(std::abs((placed.top() - c.available.top()) - (c.available.bottom() - placed.bottom())), 1);
    }
}

// Run twice by ctest: on the default offscreen screen and on one whose origin
// is far from 0, 0 (tests/fixtures/offscreen-screen-at-offset.json).
TEST_F(WindowExtTest, CentringAndCascading)
{
    QWidget window;
    window.resize(200, 100);
    window.show();
    // Starts from the corner, so a centred frame can only result from the call that follows.
    window.move(window.screen()->availableGeometry().topLeft());
    WindowExt::moveToCenter(&window);
    const QRect available = window.screen()->availableGeometry();
    const QRect frame = window.frameGeometry();
    EXPECT_TRUE(available.contains(frame)) << "frame " << frame.x() << "," << frame.y();
    EXPECT_LE(std::abs(frame.center().x() - available.center().x()), 1);
    EXPECT_LE(std::abs(frame.center().y() - available.center().y()), 1);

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

    // A window without a match gives null from each lookup, so callers must check before use.
    QWidget plain;
    new QLabel(&plain);
    EXPECT_EQ(WindowExt::splitView(&plain), nullptr);
    EXPECT_EQ(WindowExt::titlebarContainerView(&plain), nullptr);
    EXPECT_EQ(WindowExt::titlebarView(&plain), nullptr);
}
