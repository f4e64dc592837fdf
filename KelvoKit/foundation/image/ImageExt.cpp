// SPDX-License-Identifier: GPL-3.0-or-later
#include "ImageExt.h"

#include <cmath>
#include <vector>

#include <opencv2/imgproc.hpp>

#include "foundation/image/ImageIO.h"
#include "foundation/image/Resampling.h"

namespace ImageExt
{

// Turns, mirrors, resizes and masks bitmaps through OpenCV. The rotation functions all reduce to
// the orientation cases of the first function, and scaling goes through Resampling. Source pixels
// are not written: a changed result gets its own buffer, and an unchanged one may share the
// source's.
cv::Mat applyingOrientation(const cv::Mat& pixels, int orientation)
{
    cv::Mat out;
    switch (orientation) {
    case 2:
        cv::flip(pixels, out, 1);
        return out;
    case 3:
        cv::rotate(pixels, out, cv::ROTATE_180);
        return out;
    case 4:
        cv::flip(pixels, out, 0);
        return out;
    case 5:
        cv::transpose(pixels, out);
        return out;
    case 6:
        cv::rotate(pixels, out, cv::ROTATE_90_CLOCKWISE);
        return out;
    case 7:
        // A clockwise turn followed by a top-bottom flip mirrors across the other diagonal, so the
        // top-left pixel ends up at the bottom right.
        cv::rotate(pixels, out, cv::ROTATE_90_CLOCKWISE);
        cv::flip(out, out, 0);
        return out;
    case 8:
        cv::rotate(pixels, out, cv::ROTATE_90_COUNTERCLOCKWISE);
        return out;
    default:
        return pixels;
    }
}

Image applyingOrientation(const Image& image, int orientation)
{
    if (!image.hasPixels())
        return image;
    // The point size is reset to the pixel size even for an orientation that changes nothing.
    return Image(applyingOrientation(image.pixels(), orientation));
}

std::optional<Image> resize(const Image& image, QSizeF size)
{
    // The checks come before the int conversions, which are undefined for NaN or huge values, and
    // the product is taken in double so it cannot overflow an int. A size of 3.9 x 2.2 gives 3 x 2
    // pixels.
    if (!image.hasPixels() || !std::isfinite(size.width()) || !std::isfinite(size.height()) || size.width() < 1.0
        || size.height() < 1.0 || std::trunc(size.width()) * std::trunc(size.height()) > double(ImageIO::maxPixelCount))
        return std::nullopt;
    const cv::Size pixels(int(size.width()), int(size.height()));
    return Image(Resampling::resize(image.pixels(), pixels, Resampling::Filter::high));
}

Image adjustForMonochrome(const Image& image)
{
    if (image.channels() != 1)
        return image;
    cv::Mat rgb;
    cv::cvtColor(image.pixels(), rgb, cv::COLOR_GRAY2RGB);
    return Image(rgb);
}

Image masked(const Image& image, const Image& by)
{
    if (!image.hasPixels() || !by.hasPixels())
        return image;
    // Coverage: the mask's luminance, premultiplied by its own alpha.
    cv::Mat coverage;
    const cv::Mat& mask = by.pixels();
    if (mask.channels() == 1) {
        // This only shares the mask's buffer, so coverage must not be written in this branch; the
        // multiply below works on the separate buffer cvtColor made.
        coverage = mask;
    } else {
        cv::cvtColor(mask, coverage, mask.channels() == 4 ? cv::COLOR_RGBA2GRAY : cv::COLOR_RGB2GRAY);
        if (mask.channels() == 4) {
            cv::Mat alpha;
            cv::extractChannel(mask, alpha, 3);
            cv::multiply(coverage, alpha, coverage, 1.0 / 255.0);
        }
    }
    const double scale = double(image.pixels().rows) / double(mask.rows);
    // A 50 x 100 mask on an image 400 wide and 200 high has scale 2 and becomes 100 wide. The
    // minimum of 1 keeps a very narrow mask from rounding to an empty size.
    const int scaledWidth = std::max(1, int(std::lround(mask.cols * scale)));
    cv::Mat scaled
        = Resampling::resize(coverage, cv::Size(scaledWidth, image.pixels().rows), Resampling::Filter::lanczos);
    // Starting from zero makes columns beyond the scaled mask transparent, 300 of them in that
    // example; a mask wider than the image is cut at the right.
    cv::Mat full(image.pixels().size(), CV_8UC1, cv::Scalar(0));
    const int covered = std::min(scaledWidth, full.cols);
    scaled(cv::Rect(0, 0, covered, full.rows)).copyTo(full(cv::Rect(0, 0, covered, full.rows)));

    cv::Mat rgba;
    std::vector<cv::Mat> planes;
    cv::split(Resampling::toRgba(image.pixels()), planes);
    // Dividing by 255 keeps the product in byte range: alpha 128 under coverage 128 becomes 64.
    // split made separate planes, so the image's shared pixels stay untouched.
    cv::multiply(planes[3], full, planes[3], 1.0 / 255.0);
    cv::merge(planes, rgba);
    return Image(rgba);
}

Image rotateImageRight(const Image& image, bool mirror)
{
    // Mirroring has to come before the turn. Together they equal a transpose, the same result
    // rotateImageLeft gives with mirror set.
    return applyingOrientation(mirror ? applyingOrientation(image, 4) : image, 6);
}

Image rotateImageLeft(const Image& image, bool mirror)
{
    return applyingOrientation(mirror ? applyingOrientation(image, 2) : image, 8);
}

Image rotateImage180(const Image& image) { return applyingOrientation(image, 3); }

} // namespace ImageExt
