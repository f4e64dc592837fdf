// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <opencv2/core.hpp>

#include <QByteArray>

// Windows bitmap encoding: 24-bit for grey and RGB pixels, 32-bit with an
// alpha mask (a version 4 info header) for RGBA, so that alpha survives.
namespace BmpWriter
{

// pixels: CV_8UC1, CV_8UC3 (RGB) or CV_8UC4 (RGBA).
QByteArray encode(const cv::Mat& pixels, double dpiX, double dpiY);

} // namespace BmpWriter
