// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>

#include <QSize>

class QIODevice;

// The file formats the image reader knows.
enum class ImageFormat {
    png,
    jpeg,
    tiff,
    bmp,
    gif,
    webp,
    avif,
};

// What an image file's header says, read without decoding any pixels.
struct ImageHeader final {
    ImageFormat format = ImageFormat::png;
    // Width and height as stored, before the orientation is applied (the
    // logical screen of a GIF, the canvas of a WebP, the 'ispe' size of an AVIF).
    QSize pixelSize;
    // Dots per inch; 72 when the file records none.
    double dpiX = 72.0;
    double dpiY = 72.0;
    // The EXIF orientation (1 to 8) the file records; 1 when it records none.
    // An AVIF's rotation and mirror boxes are given as the same numbers.
    int orientation = 1;
    // What one pixel of the decoder's full-size buffer holds: the samples
    // (1 to 4) and the bits of each sample (8, 16, 32 or 64). An upper
    // bound where the file leaves it open (a palette may carry alpha).
    int channels = 4;
    int bitsPerSample = 8;

    // The width and height of the decoded image, the orientation applied:
    // the sides swapped for a quarter turn (orientations 5 to 8).
    QSize orientedPixelSize() const;

    // The format the data's signature names, read from its first bytes; none
    // for anything else. The device's position afterwards is unspecified.
    static std::optional<ImageFormat> sniff(QIODevice& device);

    // Reads the header from a random-access device (a file or a buffer),
    // recognising the format by its signature, never by a name. None when the
    // data is not an image in one of the formats above or its header is
    // damaged. Where a format lets a tag appear twice (TIFF), the first one
    // counts, as it does for the decoder. The device's position afterwards is
    // unspecified. Thread-safe.
    static std::optional<ImageHeader> read(QIODevice& device);
};
