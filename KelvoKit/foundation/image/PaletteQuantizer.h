// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <vector>

#include <opencv2/core.hpp>

// Reduces an image to a palette for indexed formats (GIF).
//
// An image with no more distinct colours than allowed keeps them exactly.
// Otherwise the palette comes from median cut over a 15-bit colour
// histogram (boxes split at the weighted median of their longest side, the
// box with the most pixels times range first), each entry the mean of its
// box, and every pixel maps to its nearest entry.
class PaletteQuantizer final
{
public:
    struct Result {
        std::vector<cv::Vec3b> palette; // RGB
        cv::Mat indices; // CV_8UC1, one palette index per pixel
        int transparentIndex = -1; // the entry for transparent pixels, or -1
    };

    PaletteQuantizer() = delete;

    // pixels: CV_8UC1, CV_8UC3 (RGB) or CV_8UC4 (RGBA; alpha below 128 is
    // transparent and gets an entry of its own). maxColours: 2 to 256.
    static Result quantize(const cv::Mat& pixels, int maxColours = 256);
};
