// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QColor>

class QFont;
class QPainter;
class QPalette;
class QRect;
class QString;

// The text look of the task table's cells, resolved from the palette at
// each paint so a theme change shows at the next repaint. Main thread.
namespace TableCellStyle
{

// The text colour of a cell: the palette's text, or its highlighted text in
// a selected row.
QColor textColor(const QPalette& palette, bool selected);
// The faint colour of secondary values (size, dimensions, the eye symbol);
// less faint in a selected row, where it stands on the selection colour.
QColor tertiaryColor(const QPalette& palette, bool selected);
// One line of text at the leading edge of rect, centred vertically, cut
// short with an ellipsis when it does not fit.
void drawText(QPainter& painter, const QRect& rect, const QString& text, const QFont& font, const QColor& color);
// Whether drawText cuts the text short in a rectangle that wide.
bool isElided(const QString& text, const QFont& font, int width);

} // namespace TableCellStyle
