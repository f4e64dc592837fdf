// SPDX-License-Identifier: GPL-3.0-or-later
#include "TextView.h"

#include <algorithm>
#include <cmath>

#include <QEvent>
#include <QFontMetricsF>
#include <QPainter>
#include <QResizeEvent>
#include <QTextLayout>

namespace
{

// A size hint never asks for more than this many average characters in one
// line, so a long text does not widen its window.
constexpr int hintCharacters = 80;

} // namespace

// Lays out and paints plain wrapped text whose height follows its width. Line counts, truncation,
// heights and painting go through layOut(), which caches nothing and so uses the present text,
// font and direction. Changes that can alter the needed height call updateGeometry(), so that the
// parent layout asks again.
TextView::TextView(const QString& text, QWidget* parent)
    : QWidget(parent)
    , m_text(text)
{
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

TextView::~TextView() = default;

void TextView::setText(const QString& text)
{
    if (text == m_text)
        return;
    m_text = text;
    updateGeometry();
    update();
}

void TextView::setLineLimit(std::optional<int> limit)
{
    // A limit of 0 or less becomes 1. paintEvent() relies on this: a truncated layout has at least
    // one line to cut.
    if (limit)
        limit = std::max(1, *limit);
    if (limit == m_lineLimit)
        return;
    m_lineLimit = limit;
    updateGeometry();
    update();
}

void TextView::setLineSpacing(double spacing)
{
    if (spacing == m_lineSpacing)
        return;
    m_lineSpacing = spacing;
    updateGeometry();
    update();
}

QString TextView::layoutText() const
{
    QString text = m_text;
    // QTextLayout breaks lines at a line separator, not at '\n'. One character replaces one, so
    // offsets stay the same.
    text.replace(QLatin1Char('\n'), QChar::LineSeparator);
    return text;
}

TextView::Lines TextView::layOut(int width) const
{
    Lines lines;
    const QString text = layoutText();
    QTextLayout layout(text, font());
    QTextOption option(Qt::AlignLeading);
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    option.setTextDirection(layoutDirection());
    layout.setTextOption(option);
    layout.beginLayout();
    double top = 0;
    for (;;) {
        QTextLine line = layout.createLine();
        if (!line.isValid())
            break;
        // Checked after createLine(), because a valid line beyond the limit is what proves that
        // the text goes on: with a limit of 3, a fourth line sets truncated and is not stored.
        if (m_lineLimit && static_cast<int>(lines.shown.size()) == *m_lineLimit) {
            lines.truncated = true;
            break;
        }
        line.setLineWidth(std::max(1, width));
        // Spacing goes between lines only: two lines of 16 with a spacing of 4 have tops 0 and 20
        // and a total height of 36.
        if (!lines.shown.empty())
            top += m_lineSpacing;
        lines.shown.push_back({ line.textStart(), line.textLength(), top, line.height() });
        top += line.height();
    }
    layout.endLayout();
    lines.height = top;
    return lines;
}

int TextView::lineCount(int width) const { return static_cast<int>(layOut(width).shown.size()); }

bool TextView::isTruncated(int width) const { return layOut(width).truncated; }

int TextView::heightForWidth(int width) const
{
    // Layouts ask with the width of the whole cell, also of a view that
    // cannot be that wide.
    width = std::clamp(width, minimumWidth(), std::max(minimumWidth(), maximumWidth()));
    // Rounded up, so a fractional height does not cut the last line.
    return static_cast<int>(std::ceil(layOut(width).height));
}

// The widest paragraph unwrapped, capped at 80 average characters: at 7 pixels each, a paragraph
// of 900 gives 560.
int TextView::naturalWidth() const
{
    const QFontMetricsF metrics(font());
    double widest = 0;
    for (const QString& paragraph : m_text.split(QLatin1Char('\n')))
        widest = std::max(widest, metrics.horizontalAdvance(paragraph));
    return static_cast<int>(std::ceil(std::min(widest, metrics.averageCharWidth() * hintCharacters)));
}

QSize TextView::sizeHint() const
{
    const int hintWidth = naturalWidth();
    // Laid out already: as tall as the lines at the width the view has, so a
    // layout that keeps the height fixed gives exactly that.
    const int width = testAttribute(Qt::WA_Resized) ? this->width() : hintWidth;
    // A width of 0 falls back to the hint width; wrapping at one pixel would ask for a huge
    // height.
    return { hintWidth, heightForWidth(width > 0 ? width : hintWidth) };
}

QSize TextView::minimumSizeHint() const
{
    const QFontMetricsF metrics(font());
    // Room for one wide letter and the ellipsis.
    const int width = static_cast<int>(std::ceil(metrics.horizontalAdvance(QStringLiteral("W…"))));
    return { width, heightForWidth(std::max(width, this->width())) };
}

void TextView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setPen(palette().color(foregroundRole()));
    painter.setFont(font());
    const Lines lines = layOut(width());
    const QString text = layoutText();
    QTextLayout layout(text, font());
    QTextOption option(Qt::AlignLeading);
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    option.setTextDirection(layoutDirection());
    layout.setTextOption(option);
    layout.beginLayout();
    // Lines holds positions, not drawable lines, so the layout is built again. Text, options and
    // width must match those in layOut(), or the breaks would differ and entry i would no longer
    // belong to line i.
    for (size_t i = 0; i < lines.shown.size(); ++i) {
        QTextLine line = layout.createLine();
        line.setLineWidth(std::max(1, width()));
        line.setPosition(QPointF(0, lines.shown[i].top));
    }
    layout.endLayout();
    // When truncated, the last line is left out here, as it is drawn elided below.
    const size_t plain = lines.truncated ? lines.shown.size() - 1 : lines.shown.size();
    for (size_t i = 0; i < plain; ++i)
        layout.lineAt(static_cast<int>(i)).draw(&painter, QPointF());
    if (lines.truncated) {
        // The rest of the text on the last line, cut with an ellipsis.
        const Line& last = lines.shown.back();
        // Takes everything from the last line's start, not just that line, so the text is too long
        // for the width or runs on into later paragraphs; separators become spaces to keep it on
        // one line.
        QString rest = text.mid(last.start);
        rest.replace(QChar::LineSeparator, QLatin1Char(' '));
        const QString elided = QFontMetricsF(font()).elidedText(rest, Qt::ElideRight, width());
        painter.drawText(QRectF(0, last.top, width(), last.height), Qt::AlignLeading | Qt::AlignTop, elided);
    }
}

void TextView::changeEvent(QEvent* event)
{
    // A new font changes line heights and breaks, and a new direction can change the layout too,
    // so the size is asked for again.
    if (event->type() == QEvent::FontChange || event->type() == QEvent::LayoutDirectionChange)
        updateGeometry();
    QWidget::changeEvent(event);
}

void TextView::resizeEvent(QResizeEvent* event)
{
    // The height the lines need follows the width: let the layout ask again.
    if (event->size().width() != event->oldSize().width())
        updateGeometry();
    QWidget::resizeEvent(event);
}
