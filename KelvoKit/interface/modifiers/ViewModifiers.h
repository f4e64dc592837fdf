// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <functional>

#include <QCursor>
#include <QLinearGradient>
#include <QList>
#include <QPainterPath>
#include <QSizeF>
#include <QString>
#include <QStringList>

#include "interface/theme/Color.h"
#include "interface/modifiers/ConditionalBuilders.h"
#include "interface/modifiers/EdgeBorder.h"

class FormLabelRow;
class PlaceholderStack;
class QAbstractItemView;
class QLabel;
class QVariantAnimation;
class QWidget;

// Decorations, interaction helpers and measurement that any widget can
// take. Each decorator attaches to the widget it is given (a painted layer,
// an event filter, both owned by the widget) and returns that widget, so
// calls chain; the operations that compose views return the new container,
// which owns the view. Colours are resolved at every paint, so theme
// colours follow a theme change. Main thread.
namespace ViewModifiers
{

// --- Decorations ---

// A rounded rectangle over the widget's whole rectangle, both corner radii
// the radius (clamped to half the shorter side), antialiased.
QPainterPath roundedRectPath(const QRectF& rect, double cornerRadius);
// Fills the rounded rectangle with the colour behind the widget's content.
QWidget* sysRoundBG(QWidget* view, double cornerRadius, const Color& color);
// Strokes the rounded rectangle over the widget: the line centred on the
// outline, flat caps, miter joins, miter limit 10, no dash. The half inside
// lies over the widget's content; the half outside is drawn around the
// widget once it lies in a parent (RoundBorderLayer), and is not seen while
// the widget is a window of its own.
QWidget* sysRoundBorder(QWidget* view, double cornerRadius, const Color& color, double lineWidth);
// Three stacked shadows of the colour around the widget's silhouette, each
// of blur radius radius / 3, without offset (see GlowLayer). Shown while the
// widget lies in a parent, also one it gets later (a layout taking it).
QWidget* glow(QWidget* view, const Color& color, double radius);
// EdgeBorder bars of the width on the edges, filled with the colour over
// the widget; mirrored in a right-to-left widget.
QWidget* border(QWidget* view, double width, const QList<EdgeBorder::Edge>& edges, const Color& color);
// On all four edges: leading, trailing, top, bottom.
QWidget* border(QWidget* view, double width, const Color& color);
// Rows on alternating backgrounds, inset from the view's edges.
QAbstractItemView* alternatesListBackground(QAbstractItemView* view);

// The three gradient backgrounds, for a colour c:
//  1: plain grey, and over it [c blended 40 % toward white, c] from the top
//     left corner to the bottom right one, filling the widget;
//  2: [c, c blended 12 % toward white] from bottom to top;
//  3: [c, c.lighter(0.2)] from bottom to top.
// The gradient of each variant for the rectangle, with the colours of now.
QLinearGradient linearGradient(int variant, const NSColor& color, const QRectF& rect);
QWidget* backgroundLinearGradient(QWidget* view, const NSColor& color);
QWidget* backgroundLinearGradient(QWidget* view, const Color& color);
QWidget* backgroundLinearGradientV2(QWidget* view, const NSColor& color);
QWidget* backgroundLinearGradientV2(QWidget* view, const Color& color);
QWidget* backgroundLinearGradientV3(QWidget* view, const NSColor& color);
QWidget* backgroundLinearGradientV3(QWidget* view, const Color& color);

// The view over its placeholder (see PlaceholderStack): the placeholder is
// shown when the flag is true and otherwise keeps its place invisibly.
PlaceholderStack* placeholder(QWidget* view, bool when, Qt::Alignment alignment, QWidget* placeholderView);
// The placeholder a label of the text, verbatim, in white.
PlaceholderStack* placeholder(QWidget* view, const QString& text, bool when, Qt::Alignment alignment);

// The three diagnostic lines of overlayDebug for a rectangle: 50 "-", the
// rectangle's debug description, an empty line.
QStringList debugLines(const QRectF& rect);
// Prints debugLines of the widget's local rectangle (DiagnosticPrint) each
// time it is laid out anew (resized); draws nothing.
QWidget* overlayDebug(QWidget* view);

// --- Interaction ---

// The whole rectangle takes clicks and hover, transparent parts included:
// no mask, not transparent to the mouse.
QWidget* easyClick(QWidget* view);
// The cursor while the pointer is over the widget; leaving restores the one
// below.
QWidget* cursor(QWidget* view, const QCursor& cursor);
// callback(true) when the pointer enters the widget, callback(false) when
// it leaves; only while the widget's window is active (MouseInsideModifier).
QWidget* whenHovered(QWidget* view, std::function<void(bool)> callback);
// The action on the widget's first show only (OnAppearOnce).
QWidget* onAppearOnce(QWidget* view, std::function<void()> action);
// The completion posted to the main queue each time the animation's value
// reaches its end value (AnimationCompletionObserverModifier), its last
// frame counting as the end value itself; a value set
// without running the animation is the animation's own business. The
// animation owns the observer.
QVariantAnimation* onAnimationCompleted(QVariantAnimation* animation, std::function<void()> completion);
// onChange with the subtree's size whenever it changes (SizeReader).
QWidget* readSize(QWidget* view, std::function<void(QSizeF)> onChange);
// A form row of the label and the view (FormLabelRow); rows under one
// parent line up their views.
FormLabelRow* formLabel(QWidget* view, QWidget* label);
// The label's text fitted to the height (FitSystemFont).
QLabel* fitSystemFont(QLabel* label, int lineLimit, double containerHeight);

} // namespace ViewModifiers
