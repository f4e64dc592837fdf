// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>

class Image;
class Url;

// WebP writing with libwebp.
class WebPWriter final
{
public:
    WebPWriter() = delete;

    // Whether the URL names a WebP file: its path extension, in any case, is "webp".
    static bool isWebPURL(const Url& url);

    // WebP data of the image for one of libwebp's presets (0 default,
    // 1 picture, 2 photo, 3 drawing, 4 icon, 5 text) and a quality from 0 to
    // 100 (lossy). Alpha is kept. Throws ImageError with a text for users when
    // the preset is unknown, the image has no pixels or is too large for WebP
    // (16383 pixels a side), or the encoder fails.
    static QByteArray webpData(const Image& image, int preset, float quality);
};
