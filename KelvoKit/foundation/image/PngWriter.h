// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>

#include <opencv2/core.hpp>

#include "foundation/image/ByteSink.h"
#include "foundation/image/ImageDensity.h"

// PNG encoding straight from 8-bit grey, RGB or RGBA rows, in bands of rows
// compressed on all cores and handed to a sink in order, so a large image
// needs no copy of its own and no buffer of the whole file. Every row uses
// the Sub filter and zlib's fastest level with run-length matching, as
// OpenCV's encoder does by default, so files are as large as OpenCV's.
namespace PngWriter
{

// pixels: CV_8UC1, CV_8UC3 (RGB) or CV_8UC4 (RGBA). A pHYs chunk records the
// resolution when one is given. False when the pixels are of another type or
// the sink refused data. Runs bands on OpenCV's thread pool; the sink is
// called on the calling thread.
bool write(const cv::Mat& pixels, std::optional<ImageDensity::Resolution> resolution, const ByteSink& sink);

} // namespace PngWriter
