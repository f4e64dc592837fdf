// SPDX-License-Identifier: GPL-3.0-or-later
#include "FitSystemFont.h"

#include <cmath>

#include <QEvent>
#include <QFontDatabase>
#include <QLabel>
#include <QTextLayout>

namespace
{

// Finds a label's font size by trial layouts: fits() wraps the text at a given width and checks
// the result against the width, height and line limit, fittedPointSize() narrows the scale with
// it, and refit() puts the outcome on the label. The constructor and each resize of the label lead
// to refit(). The height stays fixed, so a resize matters through the width.
bool fits(const QString& text, QFont font, double pointSize, double width, double height, int lineLimit)
{
    font.setPointSizeF(pointSize);
    QTextLayout layout(text, font);
    QTextOption option;
    option.setWrapMode(QTextOption::WordWrap);
    layout.setTextOption(option);
    layout.beginLayout();
    int lines = 0;
    double bottom = 0;
    bool wide = false;
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(width);
        line.setPosition(QPointF(0, bottom));
        bottom += line.height();
        // Word wrap does not break inside a word, so a word longer than the line sticks out; only
        // the natural width shows that.
        wide = wide || line.naturalTextWidth() > width;
        ++lines;
    }
    layout.endLayout();
    return !wide && bottom <= height && (lineLimit < 1 || lines <= lineLimit);
}

} // namespace

FitSystemFont::FitSystemFont(QLabel* label, int lineLimit, double containerHeight)
    : QObject(label)
    , m_label(label)
    , m_lineLimit(lineLimit)
    , m_containerHeight(containerHeight)
{
    label->setFixedHeight(int(std::lround(containerHeight)));
    // With Ignored, the size hint of the text has no say in the width; otherwise each new font
    // would change the width it was fitted to.
    label->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    label->setAlignment(Qt::AlignCenter);
    label->setWordWrap(lineLimit != 1);
    label->installEventFilter(this);
    refit();
}

double FitSystemFont::fittedPointSize(
    const QString& text, const QFont& font, double width, double height, int lineLimit)
{
    double low = minimumScaleFactor;
    double high = 1.0;
    if (fits(text, font, startPointSize, width, height, lineLimit))
        return startPointSize;
    // Each round halves the range, so 40 rounds leave about 1e-12 of it. low moves only to scales
    // that fit, which is why it is the one returned.
    for (int i = 0; i < 40; ++i) {
        const double middle = (low + high) / 2.0;
        if (fits(text, font, startPointSize * middle, width, height, lineLimit)) {
            low = middle;
        } else {
            high = middle;
        }
    }
    return startPointSize * low;
}

bool FitSystemFont::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_label && event->type() == QEvent::Resize)
        refit();
    return QObject::eventFilter(watched, event);
}

void FitSystemFont::refit()
{
    QFont font = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
    font.setWeight(QFont::Normal);
    font.setPointSizeF(fittedPointSize(m_label->text(), font, m_label->width(), m_containerHeight, m_lineLimit));
    if (font != m_label->font())
        m_label->setFont(font);
}
