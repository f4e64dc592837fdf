// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>

#include <QByteArray>
#include <QSize>

// The layout of a TIFF image as libtiff, the library under the TIFF decoder,
// reads it from the first directory: the size and sample layout the decoder
// will make its full-size buffer for. Reads the directory only, never the
// pixels; libtiff's messages are kept quiet. Thread-safe.
namespace TiffProbe
{

struct Layout {
    QSize pixelSize;
    int samplesPerPixel = 1;
    int bitsPerSample = 1;
};

// None when libtiff refuses the data.
std::optional<Layout> read(const QByteArray& data);

} // namespace TiffProbe
