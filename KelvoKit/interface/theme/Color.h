// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QColor>
#include <QLinearGradient>
#include <QString>

#include "foundation/image/NSColor.h"

// The colour views paint with: an NSColor, often a theme colour that picks
// its light or dark variant when it is painted. Views keep Color values and
// call toQColor() in their paint code, so a theme change shows at the next
// repaint without rebuilding anything. Main thread, as views are.
class Color final
{
public:
    // Opaque black.
    Color() = default;
    explicit Color(NSColor color);
    // Hexadecimal text, trimmed of everything but letters and digits at both
    // ends and scanned as hexadecimal digits up to the first other character
    // (0 when there are none). By the trimmed length: 3 digits RGB (each
    // digit doubled), 6 RRGGBB, 8 AARRGGBB (alpha first); any other length
    // gives red 1/255, green 1/255, blue 0 at opacity 1/255.
    explicit Color(const QString& hex);
    // Theme colours of two variants (see NSColor::theme). A text variant is
    // turned into a colour by NSColor::hex with alpha 1 once, here.
    Color(const NSColor& light, const NSColor& dark);
    Color(const QString& light, const NSColor& dark);
    Color(const NSColor& light, const QString& dark);
    Color(const QString& light, const QString& dark);
    // The theme colour of two colours: lightSC while "color_scheme_light" is
    // true, darkSC otherwise, chosen at every paint.
    Color(const Color& lightSC, const Color& darkSC);

    // The kit's background colour of selectors: #cccccc in the light theme,
    // black in the dark one. Made on first use; setMSysBG replaces it for the
    // whole program.
    static Color MSysBG();
    static void setMSysBG(const Color& color);
    // The background of controls (text fields, lists): the Base colour of
    // the application palette at the moment it is painted, which is the
    // light or dark palette the theme has put in place.
    static Color controlBackgroundColor();
    // Red, green and blue each uniform over 0 to 1 inclusive; opaque. A new
    // colour on every call.
    static Color random();

    const NSColor& nsColor() const { return m_color; }
    // The colour of this moment, for painting.
    QColor toQColor() const { return m_color.toQColor(); }
    // Two stops from bottom to top: the colour, then the colour blended 12 %
    // toward white. The gradient spans the painted shape's bounding box.
    QLinearGradient linearGradient() const;

    friend bool operator==(const Color& a, const Color& b) { return a.m_color == b.m_color; }

private:
    NSColor m_color;
};
