// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>

class Image;

// The resolution an image carries (its pixel size against its point size)
// and how the encoders record it in their data.
namespace ImageDensity
{

struct Resolution {
    double dpiX = 72.0;
    double dpiY = 72.0;

    bool isDefault() const;
};

// Dots per inch = pixels x 72 / points; 72 when the point size is not usable.
Resolution of(const Image& image);

// PNG data with a pHYs chunk for the resolution after its header chunk; the
// data unchanged when it does not start with one.
QByteArray withPngResolution(const QByteArray& png, Resolution resolution);
// JPEG data whose JFIF segment records the resolution in dots per inch; the
// data unchanged when it does not start with a JFIF segment.
QByteArray withJpegResolution(const QByteArray& jpeg, Resolution resolution);

} // namespace ImageDensity
