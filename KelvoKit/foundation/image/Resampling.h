// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <optional>

#include <opencv2/core.hpp>

// The pixel work behind the image's scaling and blurring. Inputs are 8-bit
// grey, RGB or RGBA (straight alpha); outputs keep the layout. RGBA with
// any transparency is filtered with premultiplied alpha, so transparent
// pixels never bleed their colour into visible ones.
namespace Resampling
{

enum class Filter {
    // Lanczos (a = 4), preceded by an area reduction when shrinking by more
    // than 2, so that strong reductions do not alias.
    lanczos,
    // Area averaging when shrinking, bicubic when enlarging.
    high,
};

// The pixel size for a width and height, each rounded to the nearest whole
// pixel; none when either is not finite or rounds below 1, or when the area
// would exceed maxPixels.
std::optional<cv::Size> roundedSize(double width, double height, int64_t maxPixels);

// pixels resized to size (both sides at least 1).
cv::Mat resize(const cv::Mat& pixels, cv::Size size, Filter filter);

// Gaussian blur with standard deviation sigma > 0 over the image surrounded
// by transparency, then unpremultiplied and made opaque: near the borders
// the colours keep their strength. Alpha of the result is 255.
cv::Mat blurClippedEdges(const cv::Mat& pixels, double sigma);

// The pixels as RGBA, grey and RGB made opaque; RGBA itself.
cv::Mat toRgba(const cv::Mat& pixels);

// Colours multiplied by alpha (composited over black), alpha dropped; grey
// and RGB pass unchanged.
cv::Mat flattenOverBlack(const cv::Mat& pixels);

} // namespace Resampling
