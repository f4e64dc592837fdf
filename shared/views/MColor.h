// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "interface/theme/Color.h"

// The colours several windows share. Each is made once, on first use, and
// resolved by the theme ("color_scheme_light") every time it is painted,
// so a theme change shows at the next repaint. Main thread.
class MColor final
{
public:
    MColor() = delete;

    // The tint of borders around pictures and of the status line: black at
    // 10 % in the light theme, at 30 % in the dark one.
    static const Color& borderColor();
    // The system's green and yellow of each theme, for status symbols.
    static const Color& systemGreen();
    static const Color& systemYellow();
};
