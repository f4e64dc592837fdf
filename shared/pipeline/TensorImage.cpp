// SPDX-License-Identifier: GPL-3.0-or-later
#include "pipeline/TensorImage.h"

#include <cstddef>

namespace TensorImage
{

bool isImage(const Tensor& tensor)
{
    const std::vector<int>& shape = tensor.shape();
    // The size test comes first because it guards the indexing after it.
    return shape.size() == 4 && shape[0] == 1 && (shape[1] == 1 || shape[1] == 3);
}

Tensor fromRgb(const cv::Mat& rgb)
{
    // The loop below reads three bytes per pixel, so any other type throws cv::Exception here.
    CV_Assert(rgb.type() == CV_8UC3);
    Tensor tensor({ 1, 3, rgb.rows, rgb.cols });
    const std::size_t plane = static_cast<std::size_t>(rgb.rows) * static_cast<std::size_t>(rgb.cols);
    float* red = tensor.data();
    float* green = red + plane;
    float* blue = green + plane;
    std::size_t i = 0;
    for (int y = 0; y < rgb.rows; ++y) {
        // Rows are found through ptr() because a cv::Mat may have gaps between them; i runs on
        // without gaps, as the planes have none.
        const auto* row = rgb.ptr<cv::Vec3b>(y);
        for (int x = 0; x < rgb.cols; ++x, ++i) {
            red[i] = static_cast<float>(row[x][0]) / 255.0F;
            green[i] = static_cast<float>(row[x][1]) / 255.0F;
            blue[i] = static_cast<float>(row[x][2]) / 255.0F;
        }
    }
    return tensor;
}

std::optional<cv::Mat> toPixels(const Tensor& tensor, cv::Rect region, ValueRange range)
{
    if (!isImage(tensor))
        return std::nullopt;
    const int channels = tensor.shape()[1];
    const int height = tensor.shape()[2];
    const int width = tensor.shape()[3];
    // The intersection equals region only when region lies wholly inside: x 90 with width 20 in a
    // tensor 100 wide is cut to width 10 and refused.
    if (region.empty() || (region & cv::Rect(0, 0, width, height)) != region)
        return std::nullopt;
    // For -1..1 the scale is 127.5, so a value of 0 becomes 127.5 and is stored as 128. The
    // range's ends must differ, or this divides by zero.
    const float scale = 255.0F / (range.max - range.min);
    const std::size_t plane = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
    cv::Mat pixels(region.size(), CV_8UC(channels));
    for (int y = 0; y < region.height; ++y) {
        auto* out = pixels.ptr<uchar>(y);
        // Offset of the region's first value of this row within one plane, counted in full tensor
        // rows.
        const std::size_t rowStart = static_cast<std::size_t>(region.y + y) * static_cast<std::size_t>(width)
            + static_cast<std::size_t>(region.x);
        for (int c = 0; c < channels; ++c) {
            const float* in = tensor.data() + static_cast<std::size_t>(c) * plane + rowStart;
            // Gathers the separate planes into interleaved pixels; saturate_cast rounds and
            // clamps, so with range 0..1 a value of 1.2 gives 255.
            for (int x = 0; x < region.width; ++x)
                out[x * channels + c] = cv::saturate_cast<uchar>((in[x] - range.min) * scale);
        }
    }
    return pixels;
}

std::optional<cv::Mat> toPixels(const Tensor& tensor, ValueRange range)
{
    if (!isImage(tensor))
        return std::nullopt;
    return toPixels(tensor, cv::Rect(0, 0, tensor.shape()[3], tensor.shape()[2]), range);
}

} // namespace TensorImage
