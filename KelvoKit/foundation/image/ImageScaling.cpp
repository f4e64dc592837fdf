// SPDX-License-Identifier: GPL-3.0-or-later
// The resizing, cropping, filling and fitting members of Image. Sizes are
// points unless a comment says pixels; geometry given "from the bottom" is in
// the drawing coordinates these operations were defined in (origin at the
// lower-left corner) and is turned into rows from the top here.
#include "Image.h"

#include <algorithm>
#include <cmath>

#include "foundation/image/ImageIO.h"
#include "foundation/image/Resampling.h"

namespace
{

// Makes resized, cropped and fitted copies of an image's pixels, leaving the image itself
// unchanged. Most paths turn a size in points into whole pixels, resample with the high filter and
// wrap the result in a new Image, while cropping() cuts the existing pixels without resampling.
// crop() and cropToSize() both begin with resizeMaintainingAspectRatio(), which covers the target
// size. scaled() instead draws the picture on a transparent canvas through place(), and
// scaledFit() calls it with a square.
cv::Mat transparentCanvas(cv::Size size) { return { size, CV_8UC4, cv::Scalar::all(0) }; }

// Copies `picture` onto `canvas` with its top-left corner at `origin`, clipped to the canvas.
void place(const cv::Mat& picture, cv::Mat& canvas, cv::Point origin)
{
    // In canvas coordinates: a 200 x 100 picture at (-50, 0) on a 100 x 100 canvas gives the
    // target (0, 0, 100, 100).
    const cv::Rect target = cv::Rect(origin, picture.size()) & cv::Rect(cv::Point(0, 0), canvas.size());
    if (target.empty())
        return;
    // Subtracting origin gives the same area in picture coordinates, starting at column 50 in that
    // example. Both views need the same size and type, or copyTo() would allocate a new matrix
    // instead of writing into the canvas.
    picture(cv::Rect(target.tl() - origin, target.size())).copyTo(canvas(target));
}

} // namespace

std::optional<Image> Image::resizeBestSquareCrop() const
{
    // The square lies at the top-left corner, not the centre: 300 x 200 gives 200 x 200 at (0, 0).
    const QSizeF real = sizeReal();
    const double side = real.height() > real.width() ? real.width() : real.height();
    return cropping(QRectF(0.0, 0.0, side, side));
}

Image Image::cropping(QRectF to) const
{
    const QRectF rect = to.normalized();
    Image empty = withSize(to.size());
    // NaN and infinity must stop here, because converting them to int below is undefined.
    if (!hasPixels() || !std::isfinite(rect.x()) || !std::isfinite(rect.y()) || !std::isfinite(rect.width())
        || !std::isfinite(rect.height()))
        return empty;
    // The rectangle is widened to whole pixels, then clipped to the bitmap (pixels, rows from the top).
    const double left = std::max(std::floor(rect.left()), 0.0);
    const double top = std::max(std::floor(rect.top()), 0.0);
    // An x range of 10.2 to 20.5 becomes left 10 and right 21, so columns 10 to 20 are kept.
    const double right = std::min(std::ceil(rect.right()), double(m_pixels.cols));
    const double bottom = std::min(std::ceil(rect.bottom()), double(m_pixels.rows));
    if (right <= left || bottom <= top)
        return empty;
    const cv::Rect cut(int(left), int(top), int(right - left), int(bottom - top));
    // m_pixels(cut) is only a view into this image's memory; clone() gives the result its own
    // pixels.
    return Image(m_pixels(cut).clone());
}

std::optional<Image> Image::resizeMaintainingAspectRatio(QSizeF withSize) const
{
    const double rw = withSize.width() / m_size.width();
    const double rh = withSize.height() / m_size.height();
    // The larger ratio makes the result cover the requested size: 400 x 200 for 100 x 100 has
    // ratios 0.25 and 0.5, so it becomes 200 x 100.
    const double ratio = rh < rw ? rw : rh;
    return resize(QSizeF(std::floor(m_size.width() * ratio), std::floor(m_size.height() * ratio)));
}

std::optional<Image> Image::crop(QSizeF size) const
{
    const std::optional<Image> filled = resizeMaintainingAspectRatio(size);
    const auto target = Resampling::roundedSize(size.width(), size.height(), ImageIO::maxPixelCount);
    if (!filled || !target)
        return std::nullopt;
    const double x = std::floor((filled->width() - size.width()) * 0.5);
    const double y = std::floor((filled->height() - size.height()) * 0.5); // from the bottom
    // With a filled height of 105 and a wanted height of 100, y is 2 and top is 3: the odd row is
    // taken off the top.
    const double top = filled->height() - y - size.height();
    const cv::Mat& pixels = filled->pixels();
    const cv::Rect source = cv::Rect(int(std::lround(x)), int(std::lround(top)), target->width, target->height)
        & cv::Rect(0, 0, pixels.cols, pixels.rows);
    if (source.empty())
        return std::nullopt;
    cv::Mat cut = pixels(source).clone();
    // Rounding and clipping can leave the cut a little off the target, so it is brought to the
    // exact pixel size.
    if (cut.size() != *target)
        cut = Resampling::resize(cut, *target, Resampling::Filter::high);
    return Image(cut, size);
}

std::optional<Image> Image::cropToSize(QSizeF toSize) const
{
    const std::optional<Image> filled = resizeMaintainingAspectRatio(toSize);
    if (!filled)
        return std::nullopt;
    // The second resize sets both sides to toSize; no part of the picture is cut away here.
    return filled->resize(toSize);
}

Image Image::resizeImage(double width, double height) const
{
    const QSizeF size(width, height);
    const auto pixels = Resampling::roundedSize(width, height, ImageIO::maxPixelCount);
    if (!pixels)
        return withSize(size);
    if (!hasPixels())
        return Image(transparentCanvas(*pixels), size);
    // The pixels go in as stored, while resized() and scaled() convert them to RGBA first.
    return Image(Resampling::resize(m_pixels, *pixels, Resampling::Filter::high), size);
}

Image Image::resizeImageV2(double width, double height) const { return resizeImage(width, height); }

std::optional<Image> Image::resized(QSizeF to) const
{
    if (!std::isfinite(to.width()) || !std::isfinite(to.height()) || to.width() < 1.0 || to.height() < 1.0)
        return std::nullopt;
    // Pixels are truncated but the point size stays as asked: 99.9 gives 99 pixels and 99.9
    // points.
    const double w = std::trunc(to.width());
    const double h = std::trunc(to.height());
    // The product is taken in double, so it cannot overflow an int. As both sides are at least 1,
    // passing this test also means each fits an int.
    if (w * h > double(ImageIO::maxPixelCount))
        return std::nullopt;
    const cv::Size pixels { int(w), int(h) };
    if (!hasPixels())
        return Image(transparentCanvas(pixels), to);
    return Image(Resampling::resize(Resampling::toRgba(m_pixels), pixels, Resampling::Filter::high), to);
}

Image Image::scaled(QSizeF to, ScalingMode scalingMode) const
{
    const auto canvasSize = Resampling::roundedSize(to.width(), to.height(), ImageIO::maxPixelCount);
    if (!canvasSize)
        return {};
    const double rw = to.width() / m_size.width();
    const double rh = to.height() / m_size.height();
    // For 400 x 200 on 100 x 100, aspectFill takes 0.5 and draws 200 x 100 from x = -50, cutting
    // the sides. Otherwise the ratio is 0.25 and 100 x 50 is drawn with 25 empty rows above and
    // below.
    const double ratio = scalingMode == ScalingMode::aspectFill ? (rw <= rh ? rh : rw) : (rh < rw ? rh : rw);
    const double drawnWidth = m_size.width() * ratio;
    const double drawnHeight = m_size.height() * ratio;
    const double originX = (to.width() - drawnWidth) * 0.5;
    const double originY = (to.height() - drawnHeight) * 0.5; // from the bottom

    cv::Mat canvas = transparentCanvas(*canvasSize);
    const auto drawn = Resampling::roundedSize(drawnWidth, drawnHeight, ImageIO::maxPixelCount);
    // Without pixels or a usable drawn size the canvas stays fully transparent.
    if (hasPixels() && drawn) {
        const cv::Mat picture = Resampling::resize(Resampling::toRgba(m_pixels), *drawn, Resampling::Filter::high);
        const double top = to.height() - originY - drawnHeight;
        place(picture, canvas, cv::Point(int(std::lround(originX)), int(std::lround(top))));
    }
    return Image(canvas);
}

Image Image::scaledFit() const
{
    // The longer side makes the square, so nothing shrinks: 400 x 200 is drawn at ratio 1 on 400 x
    // 400, with 100 transparent rows above and below.
    const double side = m_size.width() <= m_size.height() ? m_size.height() : m_size.width();
    return scaled(QSizeF(side, side), ScalingMode::aspectFit);
}
