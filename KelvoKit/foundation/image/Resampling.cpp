// SPDX-License-Identifier: GPL-3.0-or-later
#include "Resampling.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include <opencv2/imgproc.hpp>

namespace
{

// Scales, blurs and flattens 8-bit images, taking straight-alpha RGBA through a premultiplied
// float form so that filters weigh colour by its alpha. resize looks for an alpha below 255 and
// makes the float round trip only when there is one. blurClippedEdges makes it for every input,
// because its blur mixes in a transparent surround. flattenOverBlack stops halfway and keeps the
// premultiplied colours. No state is shared between calls, but toRgba and flattenOverBlack can
// return a matrix that shares the caller's pixel buffer.
bool hasTransparency(const cv::Mat& pixels)
{
    if (pixels.channels() != 4)
        return false;
    cv::Mat alpha;
    cv::extractChannel(pixels, alpha, 3);
    double minAlpha = 255.0;
    cv::minMaxLoc(alpha, &minAlpha);
    return minAlpha < 255.0;
}

// RGBA 8-bit to premultiplied float (colours 0..255 x alpha 0..1, alpha 0..1).
cv::Mat premultiplied(const cv::Mat& rgba)
{
    cv::Mat f;
    rgba.convertTo(f, CV_32FC4);
    std::vector<cv::Mat> planes;
    cv::split(f, planes);
    // Alpha is scaled before the loop multiplies by it: a colour of 200 at alpha 128 becomes 200 x
    // 0.502, about 100.4.
    planes[3] *= 1.0 / 255.0;
    for (int c = 0; c < 3; ++c)
        planes[c] = planes[c].mul(planes[3]);
    cv::merge(planes, f);
    return f;
}

// Back from premultiplied float; opaque sets alpha to 255 whatever it was.
cv::Mat unpremultiplied(const cv::Mat& f, bool opaque)
{
    std::vector<cv::Mat> planes;
    cv::split(f, planes);
    // Lanczos and cubic kernels have negative weights, so a filtered alpha can fall below 0; it is
    // clamped before it serves as a divisor.
    cv::Mat alpha = cv::max(planes[3], 0.0);
    cv::Mat safe = cv::max(alpha, 1e-6);
    const cv::Mat visible = alpha > 1e-6;
    for (int c = 0; c < 3; ++c) {
        cv::Mat colour;
        cv::divide(planes[c], safe, colour);
        // Where alpha is at most 1e-6 the division used the floor and not the real alpha, so the
        // quotient means nothing and becomes black.
        colour.setTo(0, ~visible);
        planes[c] = colour;
    }
    planes[3] = opaque ? cv::Mat(alpha.size(), CV_32F, cv::Scalar(255.0)) : cv::Mat(alpha * 255.0);
    cv::Mat merged;
    cv::merge(planes, merged);
    cv::Mat out;
    // The conversion rounds and saturates, so filter overshoot such as 260 ends at 255 and does
    // not wrap.
    merged.convertTo(out, CV_8UC4);
    return out;
}

void resizeOnce(const cv::Mat& src, cv::Mat& dst, cv::Size size, Resampling::Filter filter)
{
    // Both sides must be no larger than before: 100x100 to 50x200 counts as enlarging and gets the
    // cubic filter.
    const bool shrinking = size.width <= src.cols && size.height <= src.rows;
    if (filter == Resampling::Filter::high) {
        cv::resize(src, dst, size, 0, 0, shrinking ? cv::INTER_AREA : cv::INTER_CUBIC);
        return;
    }
    if (src.cols > size.width * 2 || src.rows > size.height * 2) {
        // Each side is capped at twice its target and never enlarged: 1000x300 to 100x200 goes
        // through 200x300, and Lanczos does the rest.
        const cv::Size reduced(std::min(src.cols, size.width * 2), std::min(src.rows, size.height * 2));
        cv::Mat area;
        cv::resize(src, area, reduced, 0, 0, cv::INTER_AREA);
        cv::resize(area, dst, size, 0, 0, cv::INTER_LANCZOS4);
        return;
    }
    cv::resize(src, dst, size, 0, 0, cv::INTER_LANCZOS4);
}

} // namespace

namespace Resampling
{

std::optional<cv::Size> roundedSize(double width, double height, int64_t maxPixels)
{
    if (!std::isfinite(width) || !std::isfinite(height))
        return std::nullopt;
    const double w = std::round(width);
    const double h = std::round(height);
    // The product is taken in double, so it cannot overflow an integer. With both sides at least
    // 1, neither exceeds maxPixels, and the casts below stay in range as long as maxPixels fits an
    // int.
    if (w < 1.0 || h < 1.0 || w * h > double(maxPixels))
        return std::nullopt;
    return cv::Size(int(w), int(h));
}

cv::Mat resize(const cv::Mat& pixels, cv::Size size, Filter filter)
{
    cv::Mat out;
    if (!hasTransparency(pixels)) {
        resizeOnce(pixels, out, size, filter);
        return out;
    }
    cv::Mat scaled;
    resizeOnce(premultiplied(pixels), scaled, size, filter);
    return unpremultiplied(scaled, false);
}

cv::Mat toRgba(const cv::Mat& pixels)
{
    if (pixels.channels() == 4)
        return pixels;
    cv::Mat rgba;
    cv::cvtColor(pixels, rgba, pixels.channels() == 1 ? cv::COLOR_GRAY2RGBA : cv::COLOR_RGB2RGBA);
    return rgba;
}

cv::Mat blurClippedEdges(const cv::Mat& pixels, double sigma)
{
    cv::Mat blurred;
    // The zero size lets OpenCV derive the kernel from sigma, and the constant border is zero in
    // all four channels. Near an edge colour and alpha therefore shrink together: 200 at half
    // weight gives 100 with alpha 0.5, and dividing restores 200.
    cv::GaussianBlur(premultiplied(toRgba(pixels)), blurred, cv::Size(0, 0), sigma, sigma, cv::BORDER_CONSTANT);
    cv::Mat opaque = unpremultiplied(blurred, true);
    if (pixels.channels() == 4)
        return opaque;
    cv::Mat out;
    cv::cvtColor(opaque, out, pixels.channels() == 1 ? cv::COLOR_RGBA2GRAY : cv::COLOR_RGBA2RGB);
    return out;
}

cv::Mat flattenOverBlack(const cv::Mat& pixels)
{
    if (pixels.channels() != 4)
        return pixels;
    // Over black the background adds nothing, so the premultiplied colour is already the composite
    // and alpha can simply be dropped.
    cv::Mat f = premultiplied(pixels);
    cv::Mat rgb;
    cv::cvtColor(f, rgb, cv::COLOR_RGBA2RGB);
    cv::Mat out;
    rgb.convertTo(out, CV_8UC3);
    return out;
}

} // namespace Resampling
