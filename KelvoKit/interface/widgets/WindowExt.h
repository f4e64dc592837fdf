// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>

class QSplitter;
class QWidget;

// Helpers on top-level windows. Coordinates are the window system's: the
// origin at the top left, y growing downward. Main thread.
namespace WindowExt
{

// The child of the window that is, or inherits, the class named
// "NSTitlebarContainerView", and that child's child of the class
// "NSTitlebarView". Title bars drawn by the window manager are no widgets,
// so both are normally absent.
QWidget* titlebarContainerView(QWidget* window);
QWidget* titlebarView(QWidget* window);
// The first splitter among the window's descendants: its children, then, for
// each child in order, that child's children followed by their descendants.
QSplitter* splitView(QWidget* window);

// Gives the content area the size while the top edge stays in place.
void setFrameSize(QWidget* window, QSize size, bool display, bool animated);
// Places the frame (title bar included) at origin with the size.
void setFrameSize(QWidget* window, QPoint origin, QSize target, bool display, bool animated);
// The top-left corner that puts a frame of that size in the middle of the
// available rectangle (a screen's area without panels, in the coordinates of
// the whole desktop, so a second screen's rectangle does not start at 0, 0).
QPoint centeredOrigin(const QRect& available, QSize frame);
// Moves the frame (title bar included) to the middle of its screen's
// available area; nothing when the window is on no screen.
void moveToCenter(QWidget* window);
// Puts the window's top-left corner at the rectangle's and returns the
// rectangle of the same size at the next cascade point, one title-bar height
// further right and down.
QRect cascadeRect(QWidget* window, QRect from);

// Whether the window is kept above other windows.
bool isFloating(const QWidget* window);
// Keeps the window above other windows (true) or makes it a normal window.
// Changing it hides a window, so a shown window is shown again where it was.
void setFloating(QWidget* window, bool floating);

} // namespace WindowExt
