// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>

#include <QFont>
#include <QIcon>
#include <QString>
#include <QStringList>

#include "interface/theme/Color.h"

class QPainter;
class QRectF;

// The interface's symbols: each symbol name the views use (the names of the
// platform the program's design comes from, "trash", "info.circle") stands
// for one glyph of the bundled Font Awesome font, so symbols look the same
// on every desktop, offscreen and in tests. Main thread.
namespace Symbols
{

inline constexpr char fontFamily[] = "FontAwesome";
// The symbol shown where a picture of the library is missing.
inline constexpr char missingPicture[] = "exclamationmark.icloud";

// The glyph of a symbol name; none for a name the table lacks.
std::optional<char32_t> glyph(const QString& name);
// Every name of the table, sorted.
QStringList names();

// Font Awesome at the pixel size; registers the font on first use.
QFont font(int pixelSize);
// Draws the symbol as large as it fits, centred in the rectangle. Nothing
// for an unknown name.
void paint(QPainter& painter, const QRectF& rect, const QString& name, const QColor& color);
// An icon that draws the symbol at any size: in the colour (resolved when it
// is drawn), or without one in the application palette's text colour of that
// moment (disabled and selected icons in the matching roles), so a theme
// change shows at the next repaint. A null icon for an unknown name.
QIcon icon(const QString& name, std::optional<Color> color = std::nullopt);

} // namespace Symbols
