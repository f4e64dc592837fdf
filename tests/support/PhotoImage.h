// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <opencv2/core/mat.hpp>

#include "inference/Tensor.h"

// Photo-like test images made procedurally with a fixed seed, and their
// conversion to and from the models' tensor layout.
namespace PhotoImage
{

// A width x height RGB image (CV_32FC3, values 0..1) with smooth gradients,
// hard-edged shapes and fine texture, the same for the same arguments.
cv::Mat make(int width, int height, unsigned seed = 7);

// [1, 3, H, W] from a CV_32FC3 image, and back.
Tensor toTensor(const cv::Mat& image);
cv::Mat fromTensor(const Tensor& tensor);

} // namespace PhotoImage
