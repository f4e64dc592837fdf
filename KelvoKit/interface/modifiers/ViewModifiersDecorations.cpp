// SPDX-License-Identifier: GPL-3.0-or-later
#include "ViewModifiers.h"

#include <algorithm>

#include <QAbstractItemView>
#include <QDebug>
#include <QLabel>
#include <QPainter>

#include "foundation/system/DiagnosticPrint.h"
#include "interface/modifiers/EventHook.h"
#include "interface/modifiers/GlowLayer.h"
#include "interface/modifiers/PaintedBackground.h"
#include "interface/modifiers/PaintedOverlay.h"
#include "interface/widgets/PlaceholderStack.h"
#include "interface/modifiers/RoundBorderLayer.h"

namespace
{

// Room the inset list keeps around its rows.
constexpr int insetListMargin = 8;
// Number of dashes in the rule that debugLines() puts before each rectangle.
constexpr int debugRuleLength = 50;

// Shared painter for the three gradient backgrounds. The callback keeps its own copy of the colour
// and resolves it at every paint, so a colour that depends on the theme is worked out anew each
// time.
QWidget* gradientBackground(QWidget* view, int variant, const Color& color)
{
    new PaintedBackground(view, [variant, color](QPainter& painter, const QRect& rect) {
        const NSColor value = color.nsColor().resolvedColor();
        // Variant 1 lays an opaque mid grey down first. Where the gradient's colour is
        // translucent, this grey shows through instead of whatever lies behind the view.
        if (variant == 1)
            painter.fillRect(rect, NSColor(0.5, 0.5, 0.5, 1.0).toQColor());
        painter.fillRect(rect, ViewModifiers::linearGradient(variant, value, rect));
    });
    return view;
}

} // namespace

namespace ViewModifiers
{

// Limits the radius to half the shorter side, so opposite corners never overlap: a 100 x 20 rect
// with radius 30 gets 10, and a negative radius gives square corners. The rect must not have a
// negative side, because std::clamp needs its upper bound to be no less than 0.
QPainterPath roundedRectPath(const QRectF& rect, double cornerRadius)
{
    const double radius = std::clamp(cornerRadius, 0.0, std::min(rect.width(), rect.height()) / 2.0);
    QPainterPath path;
    path.addRoundedRect(rect, radius, radius);
    return path;
}

QWidget* sysRoundBG(QWidget* view, double cornerRadius, const Color& color)
{
    new PaintedBackground(view, [cornerRadius, color](QPainter& painter, const QRect& rect) {
        painter.setRenderHint(QPainter::Antialiasing);
        painter.fillPath(roundedRectPath(rect, cornerRadius), color.toQColor());
    });
    return view;
}

QWidget* sysRoundBorder(QWidget* view, double cornerRadius, const Color& color, double lineWidth)
{
    // The half inside, over the widget's content; the half around it.
    new PaintedOverlay(view, [cornerRadius, color, lineWidth](QPainter& painter, const QRect& rect) {
        painter.setRenderHint(QPainter::Antialiasing);
        // The overlay and the RoundBorderLayer below get the same radius, colour and width. Change
        // them together, or the two halves of the stroke no longer meet along the edge.
        painter.setPen(RoundBorderLayer::pen(color, lineWidth));
        painter.setBrush(Qt::NoBrush);
        painter.drawPath(roundedRectPath(rect, cornerRadius));
    });
    new RoundBorderLayer(view, cornerRadius, color, lineWidth);
    return view;
}

QWidget* glow(QWidget* view, const Color& color, double radius)
{
    new GlowLayer(view, color, radius);
    return view;
}

QWidget* border(QWidget* view, double width, const QList<EdgeBorder::Edge>& edges, const Color& color)
{
    const EdgeBorder shape(width, edges);
    // The layout direction is read at every paint, so a later switch takes effect at the next one.
    // The view is held as a plain pointer and must still exist whenever the callback runs.
    new PaintedOverlay(view, [shape, color, view](QPainter& painter, const QRect& rect) {
        if (view->layoutDirection() == Qt::RightToLeft) {
            // Maps x to width - x, so leading edges land on the right: in a rect 100 wide, x = 3
            // becomes 97. This holds for a rect that starts at x = 0.
            painter.translate(rect.width(), 0);
            painter.scale(-1, 1);
        }
        painter.fillPath(shape.path(rect), color.toQColor());
    });
    return view;
}

QWidget* border(QWidget* view, double width, const Color& color)
{
    using Edge = EdgeBorder::Edge;
    return border(view, width, { Edge::leading, Edge::trailing, Edge::top, Edge::bottom }, color);
}

QAbstractItemView* alternatesListBackground(QAbstractItemView* view)
{
    view->setAlternatingRowColors(true);
    view->setFrameShape(QFrame::NoFrame);
    view->setContentsMargins(insetListMargin, insetListMargin, insetListMargin, insetListMargin);
    return view;
}

QLinearGradient linearGradient(int variant, const NSColor& color, const QRectF& rect)
{
    const NSColor white = NSColor::white();
    QLinearGradient gradient;
    // Variant 1 runs diagonally, from a whitened colour at the top left to the plain colour at the
    // bottom right.
    if (variant == 1) {
        gradient.setStart(rect.topLeft());
        gradient.setFinalStop(rect.bottomRight());
        gradient.setColorAt(0, color.blended(0.4, white).toQColor());
        gradient.setColorAt(1, color.toQColor());
        return gradient;
    }
    // The other variants run straight up, since both ends share the same x: in a rect 40 high at
    // the origin, the plain colour is at y = 40 and the brighter one at y = 0.
    gradient.setStart(rect.left(), rect.bottom());
    gradient.setFinalStop(rect.left(), rect.top());
    gradient.setColorAt(0, color.toQColor());
    // Only variant 2 blends with white; every other value that gets here, 3 included, uses
    // lighter().
    gradient.setColorAt(1, (variant == 2 ? color.blended(0.12, white) : color.lighter(0.2)).toQColor());
    return gradient;
}

QWidget* backgroundLinearGradient(QWidget* view, const NSColor& color)
{
    return gradientBackground(view, 1, Color(color));
}
// The Color overloads take nsColor() once, at the call; resolvedColor() still runs at every paint
// in gradientBackground().
QWidget* backgroundLinearGradient(QWidget* view, const Color& color)
{
    return backgroundLinearGradient(view, color.nsColor());
}
QWidget* backgroundLinearGradientV2(QWidget* view, const NSColor& color)
{
    return gradientBackground(view, 2, Color(color));
}
QWidget* backgroundLinearGradientV2(QWidget* view, const Color& color)
{
    return backgroundLinearGradientV2(view, color.nsColor());
}
QWidget* backgroundLinearGradientV3(QWidget* view, const NSColor& color)
{
    return gradientBackground(view, 3, Color(color));
}
QWidget* backgroundLinearGradientV3(QWidget* view, const Color& color)
{
    return backgroundLinearGradientV3(view, color.nsColor());
}

PlaceholderStack* placeholder(QWidget* view, bool when, Qt::Alignment alignment, QWidget* placeholderView)
{
    return new PlaceholderStack(view, placeholderView, when, alignment);
}

PlaceholderStack* placeholder(QWidget* view, const QString& text, bool when, Qt::Alignment alignment)
{
    auto* label = new QLabel(text);
    // QLabel guesses the format by default, so without this a text such as "<b>x</b>" would be
    // shown as bold markup rather than literally.
    label->setTextFormat(Qt::PlainText);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, Qt::white);
    label->setPalette(palette);
    return placeholder(view, when, alignment, label);
}

QStringList debugLines(const QRectF& rect)
{
    QString description;
    // The temporary QDebug is destroyed at the end of this statement, which flushes its output, so
    // description is complete on the next line. A 320 x 48 rect at the origin reads "QRectF(0,0
    // 320x48)".
    QDebug(&description).nospace() << rect;
    return { QString(debugRuleLength, QLatin1Char('-')), description, QString() };
}

QWidget* overlayDebug(QWidget* view)
{
    // QWidget already has its new geometry when the resize event arrives, so rect() gives the new
    // size.
    new EventHook(view, QEvent::Resize, [view](QEvent*) {
        const QStringList lines = debugLines(QRectF(view->rect()));
        for (const QString& line : lines)
            DiagnosticPrint::line(line);
    });
    return view;
}

} // namespace ViewModifiers
