// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

#include "foundation/image/NSColor.h"

// One glyph of the icon fonts as FileIcons draws it for a file type.
struct FileIconGlyph {
    // The one character to draw.
    QString glyph;
    // The font family: "file-icons", "FontAwesome", "mfixx", "DevOpicons",
    // "octicons" or a family the theme names.
    QString family;
    // The requested size divided by the family's divisor, in pixels.
    double size = 0.0;
    NSColor color;
};
