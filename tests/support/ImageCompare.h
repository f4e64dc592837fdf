// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <gtest/gtest.h>
#include <opencv2/core.hpp>

// Passes when both matrices have the same size and type and every channel
// value differs by at most `tolerance`; otherwise the message names the
// first differing pixel (x, y) and both values there.
::testing::AssertionResult imagesMatch(const cv::Mat& actual, const cv::Mat& expected, int tolerance = 0);

// The mean absolute difference over all channel values (same size and type),
// for lossy codecs where single pixels may stray further.
double meanAbsoluteDifference(const cv::Mat& a, const cv::Mat& b);

// Generated test pictures, the same for the same arguments.
namespace TestImages
{

// Uniform random values in every channel (CV_8UC<channels>).
cv::Mat noise(int width, int height, int channels, unsigned seed = 7);
// Smooth colour ramps with a little noise: what lossy codecs handle well.
// With 4 channels the alpha rises from left to right.
cv::Mat gradient(int width, int height, int channels, unsigned seed = 7);
// Blocks of `colours` distinct random colours (at most 256); with 4
// channels a quarter of the blocks are fully transparent, the rest opaque.
cv::Mat palette(int width, int height, int channels, int colours, unsigned seed = 7);

} // namespace TestImages
