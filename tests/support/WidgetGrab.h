// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QColor>
#include <QImage>
#include <QRect>
#include <QString>

class QWidget;

// Reading colours out of a widget's grab.
namespace WidgetGrab
{

// The widget as drawn now, at one device pixel per pixel, in ARGB32.
QImage grab(QWidget& widget);
// Whether two colours differ by at most tolerance in every channel (alpha
// included).
bool near(const QColor& a, const QColor& b, int tolerance = 8);
// The pixels of the rectangle (the whole image when empty) within tolerance
// of the colour.
int count(const QImage& image, const QColor& color, int tolerance = 8, QRect area = {});
// Saves the grab as <name>.png in the folder named by LUMVANE_SHOT_DIR, so a
// developer can look at it; nothing when the variable is not set.
void keepShot(QWidget& widget, const QString& name);

} // namespace WidgetGrab
