// SPDX-License-Identifier: GPL-3.0-or-later
#include "SymbolIconEngine.h"

#include <QGuiApplication>
#include <QPainter>
#include <QPalette>
#include <QPixmap>

#include "interface/symbols/Symbols.h"

// Drawing for an icon ends in one path: pixmap() calls scaledPixmap() at scale 1, which opens a
// painter on a transparent pixmap and hands it to paint(). There colorFor() picks the colour by
// mode, so a pixmap shows the palette of the moment it was made.
SymbolIconEngine::SymbolIconEngine(QString name, std::optional<Color> color)
    : m_name(std::move(name))
    , m_color(std::move(color))
{
}

QColor SymbolIconEngine::colorFor(QIcon::Mode mode) const
{
    const QPalette palette = QGuiApplication::palette();
    if (mode == QIcon::Disabled)
        return palette.color(QPalette::Disabled, QPalette::WindowText);
    if (mode == QIcon::Selected)
        return palette.color(QPalette::Active, QPalette::HighlightedText);
    // Reached for Normal and Active only: a given colour does not show on disabled or selected
    // icons.
    return m_color ? m_color->toQColor() : palette.color(QPalette::Active, QPalette::WindowText);
}

void SymbolIconEngine::paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State)
{
    Symbols::paint(*painter, rect, m_name, colorFor(mode));
}

QPixmap SymbolIconEngine::pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state)
{
    return scaledPixmap(size, mode, state, 1.0);
}

QPixmap SymbolIconEngine::scaledPixmap(const QSize& size, QIcon::Mode mode, QIcon::State state, qreal scale)
{
    QPixmap pixmap(size * scale);
    pixmap.fill(Qt::transparent);
    // An empty size gives a null pixmap, on which a painter cannot begin.
    if (pixmap.isNull())
        return pixmap;
    // The painter then works in logical units: size 16 x 16 at scale 2 is 32 x 32 pixels, yet
    // paint() still gets a 16 x 16 rectangle.
    pixmap.setDevicePixelRatio(scale);
    QPainter painter(&pixmap);
    paint(&painter, QRect(QPoint(0, 0), size), mode, state);
    return pixmap;
}

QIconEngine* SymbolIconEngine::clone() const { return new SymbolIconEngine(m_name, m_color); }

QString SymbolIconEngine::key() const { return QStringLiteral("lumvane-symbol"); }
