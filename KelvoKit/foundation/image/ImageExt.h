// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>

#include <opencv2/core.hpp>

#include <QSizeF>

#include "foundation/image/Image.h"

// Operations on an image's bitmap: its pixels at their own size, with the
// point size of every result equal to its pixel size. Stateless; any thread.
namespace ImageExt
{

// The pixels as a viewer shows a file with that EXIF orientation (1 to 8):
// 2 mirrored left-right, 3 turned 180 degrees, 4 mirrored top-bottom,
// 5 transposed, 6 turned 90 degrees clockwise, 7 transversed, 8 turned 90
// degrees anticlockwise. Other values leave the pixels unchanged.
cv::Mat applyingOrientation(const cv::Mat& pixels, int orientation);
// The same for an image.
Image applyingOrientation(const Image& image, int orientation);

// The bitmap redrawn at trunc(size) pixels with high-quality interpolation,
// keeping its pixel layout; none when either side is below 1 or there are
// no pixels.
std::optional<Image> resize(const Image& image, QSizeF size);

// A grey bitmap redrawn as RGB without alpha; any other image itself.
Image adjustForMonochrome(const Image& image);

// The image shown through a mask: the mask's luminance (times its alpha)
// becomes coverage, the mask is scaled uniformly (Lanczos) to the image's
// height and laid from the left edge; where it does not reach, the result is
// transparent. The result is RGBA with the image's colours and alpha x
// coverage. The image itself when either has no pixels.
Image masked(const Image& image, const Image& by);

// Orientation changes of an image:
// right: turned 90 degrees clockwise; with mirror, first mirrored top-bottom.
Image rotateImageRight(const Image& image, bool mirror);
// left: turned 90 degrees anticlockwise; with mirror, first mirrored left-right.
Image rotateImageLeft(const Image& image, bool mirror);
// A half turn.
Image rotateImage180(const Image& image);

} // namespace ImageExt
