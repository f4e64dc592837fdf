// SPDX-License-Identifier: GPL-3.0-or-later
#include "views/TableCellStyle.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPalette>

namespace
{

// The opacity of tertiary values over the text colour: fainter than the
// row's text, yet at least 4.5:1 against the rows of either look. On a
// selected row, over the selection's strong colour, they stay nearly as
// strong as the row's text.
constexpr float tertiaryOpacity = 0.65F;
constexpr float selectedTertiaryOpacity = 0.85F;

} // namespace

namespace TableCellStyle
{

QColor textColor(const QPalette& palette, bool selected)
{
    return palette.color(selected ? QPalette::HighlightedText : QPalette::Text);
}

QColor tertiaryColor(const QPalette& palette, bool selected)
{
    QColor color = textColor(palette, selected);
    color.setAlphaF(color.alphaF() * (selected ? selectedTertiaryOpacity : tertiaryOpacity));
    return color;
}

void drawText(QPainter& painter, const QRect& rect, const QString& text, const QFont& font, const QColor& color)
{
    if (rect.width() <= 0 || text.isEmpty())
        return;
    const QFontMetrics metrics(font);
    painter.save();
    painter.setFont(font);
    painter.setPen(color);
    painter.drawText(rect,
        Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
        metrics.elidedText(text, Qt::ElideRight, rect.width()));
    painter.restore();
}

bool isElided(const QString& text, const QFont& font, int width)
{
    return QFontMetrics(font).horizontalAdvance(text) > width;
}

} // namespace TableCellStyle
