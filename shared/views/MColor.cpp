// SPDX-License-Identifier: GPL-3.0-or-later
#include "views/MColor.h"

// Builds each shared colour from a light and a dark value, in that order, inside a function-local
// static, so the returned references stay valid between calls.
const Color& MColor::borderColor()
{
    static const Color color(NSColor::black().alpha(0.1), NSColor::black().alpha(0.3));
    return color;
}

const Color& MColor::systemGreen()
{
    static const Color color(QStringLiteral("#34C759"), QStringLiteral("#30D158"));
    return color;
}

const Color& MColor::systemYellow()
{
    static const Color color(QStringLiteral("#FFCC00"), QStringLiteral("#FFD60A"));
    return color;
}
