// SPDX-License-Identifier: GPL-3.0-or-later
#include "TextStyle.h"

#include <QApplication>

namespace
{

// Sizes of the desktop's text styles relative to the body text (13 points).
constexpr double bodySize = 13;
constexpr double titleSize = 22;
constexpr double title2Size = 17;
constexpr double title3Size = 15;
constexpr double footnoteSize = 10;

QFont scaled(double size)
{
    QFont font = QApplication::font();
    if (font.pointSizeF() > 0) {
        font.setPointSizeF(font.pointSizeF() * size / bodySize);
    } else {
        font.setPixelSize(qRound(font.pixelSize() * size / bodySize));
    }
    return font;
}

} // namespace

namespace TextStyle
{

QFont body() { return QApplication::font(); }
QFont title() { return scaled(titleSize); }
QFont title2() { return scaled(title2Size); }
QFont title3() { return scaled(title3Size); }
QFont footnote() { return scaled(footnoteSize); }

} // namespace TextStyle
