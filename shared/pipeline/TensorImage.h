// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>

#include <opencv2/core.hpp>

#include "inference/Tensor.h"

// The range of a model output's values that maps onto 0..255: 0..1 for image
// outputs, -1..1 for the pencil models' raw arrays.
struct ValueRange {
    float min = 0.0F;
    float max = 1.0F;
};

// Conversions between 8-bit pixels and the models' NCHW float tensors.
// Stateless; any thread.
namespace TensorImage
{

// True for the shape of an image: [1, C, H, W] with C one or three.
bool isImage(const Tensor& tensor);

// [1, 3, H, W] with values 0..1 from CV_8UC3 pixels.
Tensor fromRgb(const cv::Mat& rgb);

// The pixels of a [1, C, H, W] tensor inside region (in tensor pixels), its
// values mapped linearly from range onto 0..255, clamped and rounded: one
// channel gives CV_8UC1 (grey), three CV_8UC3 (RGB). None for any other
// shape or channel count, or a region outside the tensor.
std::optional<cv::Mat> toPixels(const Tensor& tensor, cv::Rect region, ValueRange range);
// The same for the whole tensor.
std::optional<cv::Mat> toPixels(const Tensor& tensor, ValueRange range);

} // namespace TensorImage
