// SPDX-License-Identifier: GPL-3.0-or-later
// The filter members of Image: scaling, blurring, inversion, masking and the
// scaled savers. Sizes here are pixels.
#include "Image.h"

#include <cmath>
#include <vector>

#include <opencv2/imgproc.hpp>

#include "foundation/system/DiagnosticPrint.h"
#include "foundation/image/ImageError.h"
#include "foundation/image/ImageExt.h"
#include "foundation/image/ImageIO.h"
#include "foundation/image/Resampling.h"

namespace
{

// Scales, blurs, inverts and masks an image's pixels and saves scaled copies. The filters return a
// new image and leave their source unchanged; a resize that yields no usable size gives the source
// back. Both savers share one helper that scales, encodes and writes in that order and turns an
// ImageError into a diagnostic line, so callers get no result to check. The inversion flips the
// first three of four channels and leaves the fourth, alpha, alone.
cv::Mat inverted(const cv::Mat& pixels)
{
    cv::Mat out;
    if (pixels.channels() != 4) {
        cv::bitwise_not(pixels, out);
        return out;
    }
    std::vector<cv::Mat> planes;
    cv::split(pixels, planes);
    for (int c = 0; c < 3; ++c)
        cv::bitwise_not(planes[size_t(c)], planes[size_t(c)]);
    cv::merge(planes, out);
    return out;
}

// Scales the image by `scale` and writes it in `type`; failures print
// `warning` followed by the reason.
void saveScaled(const Image& image,
    const Url& url,
    float scale,
    ImageFileType type,
    double compressionFactor,
    const QString& warning)
{
    try {
        if (!image.hasPixels())
            throw ImageError(QStringLiteral("The image has no pixels."));
        const cv::Mat& pixels = image.pixels();
        // At scale 0.5, 801 × 600 pixels ask for 400.5 × 300, which the helper rounds to whole
        // pixels within the limit.
        const auto size = Resampling::roundedSize(
            double(pixels.cols) * double(scale), double(pixels.rows) * double(scale), ImageIO::maxPixelCount);
        if (!size)
            throw ImageError(QStringLiteral("The image has no pixels at the scale %1.").arg(double(scale)));
        // An unchanged size reuses the image itself, which avoids a needless resampling.
        const Image scaled
            = *size == pixels.size() ? image : Image(Resampling::resize(pixels, *size, Resampling::Filter::high));
        const std::optional<QByteArray> data = ImageIO::encode(scaled, type, compressionFactor);
        if (!data)
            throw ImageError(QStringLiteral("The image couldn’t be encoded."));
        ImageIO::writeAtomically(*data, url);
    } catch (const ImageError& error) {
        DiagnosticPrint::line(warning + error.message());
    }
}

} // namespace

Image Image::resize(double width, double height) const
{
    if (!hasPixels())
        return *this;
    const double scale = height / m_pixels.rows;
    // The two factors cancel out to exactly width by height: 400 × 200 to 100 × 100 gives scale
    // 0.5 and aspect ratio 0.5, so 100 × 100.
    const double aspectRatio = width / (m_pixels.cols * scale);
    const auto size
        = Resampling::roundedSize(m_pixels.cols * scale * aspectRatio, m_pixels.rows * scale, ImageIO::maxPixelCount);
    // The negated comparisons also turn away NaN, which a plain "<= 0" would let through.
    if (!size || !(scale > 0.0) || !(aspectRatio > 0.0))
        return *this;
    return Image(Resampling::resize(m_pixels, *size, Resampling::Filter::lanczos));
}

Image Image::resizeCut(double width, double height) const
{
    if (!hasPixels())
        return *this;
    const double sx = width / m_pixels.cols;
    const double sy = height / m_pixels.rows;
    // The larger factor makes the result cover the box: 400 × 200 for 100 × 100 takes 0.5 and
    // gives 200 × 100. Nothing is cropped here.
    const double scale = sx <= sy ? sy : sx;
    const auto size = Resampling::roundedSize(m_pixels.cols * scale, m_pixels.rows * scale, ImageIO::maxPixelCount);
    if (!size || !(scale > 0.0))
        return *this;
    return Image(Resampling::resize(m_pixels, *size, Resampling::Filter::lanczos));
}

std::optional<Image> Image::blurredImageWithClippedEdges(double inputRadius) const
{
    if (!hasPixels())
        return std::nullopt;
    if (!std::isfinite(inputRadius) || inputRadius <= 0.0)
        return *this;
    return Image(Resampling::blurClippedEdges(m_pixels, inputRadius));
}

std::optional<Image> Image::invertMask() const
{
    if (!hasPixels())
        return std::nullopt;
    return Image(inverted(m_pixels));
}

void Image::saveToPNG(const Url& pngFileURL, float scale, float /*quality*/) const
{
    // The PNG path ignores quality, so a constant stands in for it.
    saveScaled(*this, pngFileURL, scale, ImageFileType::png, 1.0, QStringLiteral("[warning] write png file failed. "));
}

void Image::saveToJPG(const Url& jpgFileURL, float scale, float quality) const
{
    saveScaled(*this,
        jpgFileURL,
        scale,
        ImageFileType::jpeg,
        double(quality),
        QStringLiteral("[warning] write jpg file failed. "));
}

std::optional<Image> Image::invertedImage() const
{
    if (!hasPixels())
        return std::nullopt;
    // Passing m_size on keeps the image's size, and with it the resolution; invertMask passes
    // pixels alone.
    return Image(inverted(m_pixels), m_size);
}

Image Image::maskImage(const Image& withMask) const
{
    const std::optional<Image> mask = withMask.asCGImage();
    const std::optional<Image> bitmap = asCGImage();
    if (!mask || !bitmap)
        return *this;
    return fromCIImage(ImageExt::masked(*bitmap, *mask));
}
