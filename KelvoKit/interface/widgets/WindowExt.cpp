// SPDX-License-Identifier: GPL-3.0-or-later
#include "WindowExt.h"

#include <QPropertyAnimation>
#include <QScreen>
#include <QSplitter>
#include <QWidget>

namespace
{

// Used when the window manager reports no title bar.
constexpr int defaultTitleBarHeight = 22;
constexpr int resizeAnimationMs = 200;

// Looks only at direct children. inherits() compares meta-object class names, so the class needs
// no header here and a subclass matches too. A null parent gives null, which lets titlebarView()
// pass on a missing container unchecked.
QWidget* childOfClass(QWidget* parent, const char* className)
{
    if (!parent)
        return nullptr;
    const QList<QWidget*> children = parent->findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
    for (QWidget* child : children) {
        if (child->inherits(className))
            return child;
    }
    return nullptr;
}

QList<QWidget*> directChildren(QWidget* parent) { return parent->findChildren<QWidget*>(Qt::FindDirectChildrenOnly); }

// For each view in order: its children, then their descendants.
void appendDescendants(const QList<QWidget*>& views, QList<QWidget*>& out)
{
    for (QWidget* view : views) {
        const QList<QWidget*> children = directChildren(view);
        out += children;
        appendDescendants(children, out);
    }
}

// What the window frame adds to the content size; 0 by 0 when the window has no frame.
QSize frameMargins(const QWidget* window) { return window->frameGeometry().size() - window->geometry().size(); }

void applySize(QWidget* window, QSize size, bool display, bool animated)
{
    if (animated) {
        // With no start value set, it runs from the current size. The window is its parent, so
        // closing down the window mid-way also ends the animation.
        auto* animation = new QPropertyAnimation(window, "size", window);
        animation->setDuration(resizeAnimationMs);
        animation->setEndValue(size);
        animation->start(QAbstractAnimation::DeleteWhenStopped);
    } else {
        window->resize(size);
    }
    // Schedules a repaint only; a hidden window stays hidden.
    if (display)
        window->update();
}

} // namespace

namespace WindowExt
{

QWidget* titlebarContainerView(QWidget* window) { return childOfClass(window, "NSTitlebarContainerView"); }

QWidget* titlebarView(QWidget* window) { return childOfClass(titlebarContainerView(window), "NSTitlebarView"); }

QSplitter* splitView(QWidget* window)
{
    if (!window)
        return nullptr;
    const QList<QWidget*> children = directChildren(window);
    QList<QWidget*> descendants = children;
    appendDescendants(children, descendants);
    for (QWidget* view : descendants) {
        if (auto* splitter = qobject_cast<QSplitter*>(view))
            return splitter;
    }
    return nullptr;
}

void setFrameSize(QWidget* window, QSize size, bool display, bool animated)
{
    applySize(window, size, display, animated);
}

// The move happens at once, even when the size is animated. resize() counts the content without
// the frame, so the margins come off first: a target of 800 by 600 with a 30 pixel title bar and
// no borders gives content of 800 by 570.
void setFrameSize(QWidget* window, QPoint origin, QSize target, bool display, bool animated)
{
    window->move(origin);
    applySize(window, target - frameMargins(window), display, animated);
}

// An area at (1920, 0) of 1920 by 1040 and a frame of 800 by 600 give (1920 + 560, 0 + 220) =
// (2480, 220). A frame larger than the area gets a negative offset and overhangs on both sides.
QPoint centeredOrigin(const QRect& available, QSize frame)
{
    return available.topLeft()
        + QPoint((available.width() - frame.width()) / 2, (available.height() - frame.height()) / 2);
}

void moveToCenter(QWidget* window)
{
    const QScreen* screen = window->screen();
    if (!screen)
        return;
    window->move(centeredOrigin(screen->availableGeometry(), window->frameGeometry().size()));
}

QRect cascadeRect(QWidget* window, QRect from)
{
    window->move(from.topLeft());
    // Content top minus frame top is the title bar's height. With 30, a rectangle at (100, 100)
    // returns one at (130, 130); with 0, the default gives (122, 122).
    const int titleBar = window->geometry().top() - window->frameGeometry().top();
    const int step = titleBar > 0 ? titleBar : defaultTitleBarHeight;
    return { from.topLeft() + QPoint(step, step), from.size() };
}

bool isFloating(const QWidget* window) { return window->windowFlags().testFlag(Qt::WindowStaysOnTopHint); }

void setFloating(QWidget* window, bool floating)
{
    if (isFloating(window) == floating)
        return;
    // Read before the flag changes, because setWindowFlag() hides the window. A window that was
    // hidden stays so.
    const bool shown = window->isVisible();
    window->setWindowFlag(Qt::WindowStaysOnTopHint, floating);
    if (shown)
        window->show();
}

} // namespace WindowExt
