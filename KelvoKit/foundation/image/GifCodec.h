// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>

#include <opencv2/core.hpp>

#include <QByteArray>

// GIF reading and writing with giflib.
namespace GifCodec
{

// The first frame drawn on the logical screen: RGBA when the frame has
// transparent pixels or leaves part of the screen uncovered (that part is
// transparent), RGB otherwise. Only the records up to the first frame are
// read. None when the data is damaged or incomplete, has no frame, or a
// frame larger than maxPixels.
std::optional<cv::Mat> decodeFirstFrame(const QByteArray& data, qint64 maxPixels);

// One frame with a palette from PaletteQuantizer; pixels with alpha below
// 128 become the transparent entry. pixels: CV_8UC1, CV_8UC3 (RGB) or
// CV_8UC4 (RGBA). None when giflib fails or a side exceeds 65535.
std::optional<QByteArray> encode(const cv::Mat& pixels);

} // namespace GifCodec
