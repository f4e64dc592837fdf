// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QPalette>

// The program's two looks: a light and a dark palette on the Fusion style,
// the same on every desktop. Main thread.
class ThemePalette final
{
public:
    ThemePalette() = delete;

    static QPalette light();
    static QPalette dark();
    static QPalette forScheme(bool isLight) { return isLight ? light() : dark(); }

    // Puts the Fusion style (once) and the palette of that scheme in place
    // for the whole application: every top-level window, open or opened
    // later, and its widgets have it when this returns; Qt repaints them on
    // the next turn of the event loop. Before the first change the desktop's
    // own palette is kept for SystemAppearance. Needs the QApplication.
    static void applyToApplication(bool isLight);
    // Whether the application palette is now the light one.
    static bool isApplicationLight();
};
