// SPDX-License-Identifier: GPL-3.0-or-later
#include "DevIcons.h"

#include <algorithm>
#include <cmath>

#include "foundation/identity/KelvoKit.h"
#include "interface/symbols/CodePoint.h"

// Resolves the code to a character while the members are initialised, then shows it in the icon
// font.
DevIcons::DevIcons(const QString& code, double fontSize, QWidget* parent)
    : QLabel(parent)
    , m_code(code)
    , m_sChar(CodePoint::fromHex(code).value_or(QString()))
    , m_fontSize(fontSize)
{
    KelvoKit::registerFonts();
    QFont devicons(QStringLiteral("DevOpicons"));
    // setPixelSize needs a positive value: a size of 0.4 rounds to 0 and is raised to 1.
    devicons.setPixelSize(std::max(1, int(std::lround(fontSize))));
    setFont(devicons);
    setTextFormat(Qt::PlainText);
    setText(m_sChar);
}
