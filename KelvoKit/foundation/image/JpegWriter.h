// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>

#include <opencv2/core.hpp>

#include "foundation/image/ByteSink.h"
#include "foundation/image/ImageDensity.h"

// JPEG encoding (libjpeg, baseline, 4:2:0 as OpenCV's encoder makes it)
// straight from 8-bit grey, RGB or RGBA rows, handed to a sink as it is
// made, so a large image needs no copy of its own and no buffer of the whole
// file. RGBA is flattened over black row by row (JPEG has no alpha).
namespace JpegWriter
{

// quality: 0..100. The JFIF header records the resolution in dots per inch
// when one is given. False when the pixels are of another type, the encoder
// fails or the sink refused data.
bool write(
    const cv::Mat& pixels, int quality, std::optional<ImageDensity::Resolution> resolution, const ByteSink& sink);

} // namespace JpegWriter
