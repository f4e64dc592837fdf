// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/WidgetGrab.h"

#include <cstdlib>

#include <QDir>
#include <QPixmap>
#include <QWidget>

namespace WidgetGrab
{

// The fixed format gives callers the same pixel layout whatever format the pixmap uses.
QImage grab(QWidget& widget) { return widget.grab().toImage().convertToFormat(QImage::Format_ARGB32); }

// The limit is inclusive: with a tolerance of 8, channel values 100 and 108 match, 100 and 109 do
// not.
bool near(const QColor& a, const QColor& b, int tolerance)
{
    return std::abs(a.red() - b.red()) <= tolerance && std::abs(a.green() - b.green()) <= tolerance
        && std::abs(a.blue() - b.blue()) <= tolerance && std::abs(a.alpha() - b.alpha()) <= tolerance;
}

int count(const QImage& image, const QColor& color, int tolerance, QRect area)
{
    // Clipping keeps pixelColor() inside the image; an area wholly outside leaves an empty box and
    // a count of 0.
    const QRect box = area.isEmpty() ? image.rect() : area.intersected(image.rect());
    int found = 0;
    // QRect's bottom() and right() are the last pixels inside, hence <=: a box of height 10 at top
    // 0 ends at 9.
    for (int y = box.top(); y <= box.bottom(); ++y) {
        for (int x = box.left(); x <= box.right(); ++x) {
            if (near(image.pixelColor(x, y), color, tolerance))
                ++found;
        }
    }
    return found;
}

void keepShot(QWidget& widget, const QString& name)
{
    const QString folder = qEnvironmentVariable("LUMVANE_SHOT_DIR");
    // mkpath() also succeeds when the folder already exists, so several shots can share it.
    if (!folder.isEmpty() && QDir().mkpath(folder))
        widget.grab().save(folder + QLatin1Char('/') + name + QStringLiteral(".png"));
}

} // namespace WidgetGrab
