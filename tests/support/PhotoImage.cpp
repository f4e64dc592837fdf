// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/PhotoImage.h"

#include <cmath>

#include <opencv2/imgproc.hpp>

namespace PhotoImage
{

// Paints a synthetic picture in layers and converts between OpenCV's interleaved pixels and the
// planar tensor layout. make lays down a gradient, draws shapes and lines over it, adds a fine
// pattern and clamps the result. All random values come from one generator in sequence, so
// changing a draw alters everything drawn after it. toTensor and fromTensor use the same index
// arithmetic and undo each other.
cv::Mat make(int width, int height, unsigned seed)
{
    cv::Mat image(height, width, CV_32FC3);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const float u = static_cast<float>(x) / static_cast<float>(width);
            const float v = static_cast<float>(y) / static_cast<float>(height);
            image.at<cv::Vec3f>(y, x) = cv::Vec3f(0.2F + 0.5F * u, 0.3F + 0.4F * v, 0.6F - 0.3F * u * v);
        }
    }
    cv::RNG rng(seed);
    // Even rounds draw a disc with size as its radius, odd ones a flat rectangle. Shapes may reach
    // past the border, where OpenCV clips them.
    for (int i = 0; i < 12; ++i) {
        const cv::Point centre(rng.uniform(0, width), rng.uniform(0, height));
        const cv::Scalar colour(rng.uniform(0.0, 1.0), rng.uniform(0.0, 1.0), rng.uniform(0.0, 1.0));
        // The upper bound is exclusive: width 64 gives 5 to 17. For tiny widths the draw can be 1,
        // which std::max lifts to 2.
        const int size = std::max(2, rng.uniform(width / 16 + 1, width / 4 + 2));
        if (i % 2 == 0)
            cv::circle(image, centre, size, colour, cv::FILLED, cv::LINE_AA);
        else
            cv::rectangle(image, cv::Rect(centre.x, centre.y, size, size / 2 + 1), colour, cv::FILLED);
    }
    for (int i = 0; i < 6; ++i) {
        const cv::Point from(rng.uniform(0, width), rng.uniform(0, height));
        const cv::Point to(rng.uniform(0, width), rng.uniform(0, height));
        cv::line(image, from, to, cv::Scalar::all(rng.uniform(0.0, 1.0)), 1, cv::LINE_AA);
    }
    // Added after the shapes so that their flat areas get texture too, by at most 0.04 either way
    // and equally in all three channels.
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const float grain = 0.04F * std::sin(static_cast<float>(x) * 1.7F) * std::cos(static_cast<float>(y) * 1.3F);
            image.at<cv::Vec3f>(y, x) += cv::Vec3f(grain, grain, grain);
        }
    }
    // Must come last, since the pattern can push values near 0 or 1 out of range.
    cv::min(cv::max(image, 0.0), 1.0, image);
    return image;
}

Tensor toTensor(const cv::Mat& image)
{
    Tensor tensor({ 1, 3, image.rows, image.cols });
    // The number of values in one channel, and so the distance between the channels of a pixel. In
    // an image 4 wide and 2 high it is 8, and the pixel at x = 1, y = 1 has its values at 5, 13
    // and 21.
    const std::size_t plane = static_cast<std::size_t>(image.rows) * static_cast<std::size_t>(image.cols);
    for (int y = 0; y < image.rows; ++y) {
        for (int x = 0; x < image.cols; ++x) {
            const cv::Vec3f pixel = image.at<cv::Vec3f>(y, x);
            const std::size_t at = static_cast<std::size_t>(y) * static_cast<std::size_t>(image.cols) + x;
            for (int c = 0; c < 3; ++c)
                tensor.data()[c * plane + at] = pixel[c];
        }
    }
    return tensor;
}

cv::Mat fromTensor(const Tensor& tensor)
{
    // Rows and columns come from the last two dimensions. Only the first image of a batch is read,
    // and it must have three channels.
    const int rows = tensor.shape()[2];
    const int cols = tensor.shape()[3];
    const std::size_t plane = static_cast<std::size_t>(rows) * static_cast<std::size_t>(cols);
    cv::Mat image(rows, cols, CV_32FC3);
    for (int y = 0; y < rows; ++y) {
        for (int x = 0; x < cols; ++x) {
            const std::size_t at = static_cast<std::size_t>(y) * static_cast<std::size_t>(cols) + x;
            image.at<cv::Vec3f>(y, x)
                = cv::Vec3f(tensor.data()[at], tensor.data()[plane + at], tensor.data()[2 * plane + at]);
        }
    }
    return image;
}

} // namespace PhotoImage
